#pragma once

// Named parameters in an SQL text.
//
// ":NAME" (letters, digits and '_', so ":1" is a name too) is a parameter;
// "::" stands for one literal ':'; a ':' followed by anything else is kept.
// Nothing inside '...' literals, "..." identifiers, $tag$...$tag$ bodies,
// -- line comments or /* */ comments is scanned: such text reaches the
// engine unchanged, colons included. (Filter blocks that are off are
// comments, so their parameters are not parameters.)
//
// The text sent to the engine has each occurrence replaced by the engine's
// placeholder for the name's number; names are numbered from 1 in the order
// of their first occurrence, without regard to case, so a name used several
// times is one parameter.

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

namespace orbex::db {

struct ParsedSql {
    QStringList names;                 // distinct names, spelled as first written
    std::vector<QString> pieces;       // text around the occurrences: pieces.size() == refs.size() + 1
    std::vector<int> refs;             // index into names of each occurrence

    // The engine's text, UTF-8, with placeholder(n) (n from 1) at each occurrence.
    std::string translate(const std::function<std::string(int)> &placeholder) const;
};

ParsedSql parseSql(const QString &text);

// Where a line ends, for the scanner and for a query's lines alike: "\r\n",
// "\n" or a lone "\r" (the engines differ - SQLite ends a -- comment only at
// "\n" - so a query never hands them a lone "\r": its lines are split here).
const QRegularExpression &lineBreak();
bool isLineBreak(QChar c);

// The index just past the '...' literal, "..." identifier, $tag$...$tag$
// body, -- comment (up to its line break) or /* */ comment that starts at
// `from`; `from` itself when none starts there. Such text is never scanned,
// neither for parameters nor for the end of a statement.
qsizetype skipUnscanned(const QString &text, qsizetype from);

} // namespace orbex::db
