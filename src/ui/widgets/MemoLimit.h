#pragma once

// A memo that takes at most a given number of characters: typing or pasting
// past the limit keeps what fits - the characters just put before the cursor
// that do not fit are dropped, the rest of the text stays as it was.

class QPlainTextEdit;

namespace orbex::ui {

void limitLength(QPlainTextEdit *memo, int maxLength);

} // namespace orbex::ui
