#pragma once

// What a typed text may hold, for every field that takes text: at most a
// number of characters, counted as the database's columns count them (an
// emoji is one character, never half of one), and no control character but
// line breaks and Tab in a memo. Typing or pasting past the limit keeps what
// fits - the characters just put before the cursor that do not fit are
// dropped, the rest of the text stays as it was - so what the field shows is
// what is stored.

#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace orbex::ui {

// The text a field keeps of `text`, the cursor just after what was put at
// `cursor` (moved with the text): control characters but "\n" and "\t"
// (when `memo`) and halves of characters dropped, then, past `maxChars`
// characters (0: no limit), the characters before the cursor that do not fit.
QString fitText(const QString &text, int &cursor, int maxChars, bool memo);

// The memo keeps at most maxLength characters; 0 only refuses control
// characters.
void limitLength(QPlainTextEdit *memo, int maxLength);
// The same for a line edit, which takes no line break.
void limitLength(QLineEdit *edit, int maxLength);

// Every field of a form that takes free text: line edits with the limit of
// their maxLength, counted in characters (edits with an input mask or a
// validator of their own - dates, numbers - already take only what fits),
// and memos.
void limitTypedText(QWidget *form);

} // namespace orbex::ui
