#pragma once

// The SQL text of the search dialogs, as pure functions of text.
//
// A dialog's statement is laid out one item per line:
//
//   SELECT * FROM (
//   <the caller's statement>
//   ) PESQUISA
//   /* Clausula WHERE */
//   [WHERE <column expression> <predicate>]
//   /* Clausula ORDER BY */
//   [ORDER BY "<column>"]
//
// The caller's statement becomes a derived table, so its output column names
// are the names the dialog filters and sorts by. The search replaces the WHERE
// section and the title click the ORDER BY section, each leaving the other as
// it stands. The typed value is never written into the text: the WHERE line
// names a bound parameter.

#include "db/Types.h"

#include <QString>
#include <QStringList>

namespace orbex::lookup {

inline const QString WhereMarker = QStringLiteral("/* Clausula WHERE */");
inline const QString OrderByMarker = QStringLiteral("/* Clausula ORDER BY */");

// A name between double quotes, inner double quotes doubled.
QString quoteIdentifier(const QString &name);

// A ROWID column (in any case) is carried by the statement but never shown
// nor offered for searching.
bool isRowId(const QString &fieldName);

// The name of the search parameter: `base`, or `base` with a number, so that
// it is none of the parameters the caller's statement carries.
QString freeParamName(const QString &statement, const QString &base = QStringLiteral("PESQUISA"));

// The dialog's lines for a caller's statement (a final ';' of it left off);
// a non-empty `orderField` (trimmed) fills the ORDER BY section.
QStringList searchLayout(const QString &statement, const QString &orderField = {});

// The WHERE section replaced by `whereLine` (an empty one leaves the section
// without a condition). A sort chosen earlier stays.
QStringList replaceWhere(QStringList lines, const QString &whereLine);

// The ORDER BY section replaced by ORDER BY the quoted `field`. A filter
// chosen earlier stays.
QStringList replaceOrderBy(QStringList lines, const QString &field);

// The search's case choice: "&Maiúsculas", "Mi&núsculas", "&Idêntico".
enum class LetterCase { Upper, Lower, AsTyped };

// The typed text as the case choice sends it (letters a-z / A-Z only).
QString caseValue(const QString &typed, LetterCase letterCase);

// What follows the column in the WHERE line, and the value bound to it.
struct Predicate {
    QString text;    // e.g. "LIKE :PESQUISA ESCAPE '\'"
    QString value;   // e.g. "%ABC%"
};

// The operators of the search bar, by name: "Contendo", "Iniciado",
// "Finalizado" (LIKE with the escape '\', the value wrapped in "%" and its
// backslashes doubled, so that only "%" and "_" are wildcards), "=", "<",
// "<=", ">", ">=", "<>" (the operator itself, the value as it is). The value
// is trimmed. An unknown name throws std::invalid_argument.
Predicate predicate(const QString &operador, const QString &valor, const QString &paramName);
bool isLikeOperator(const QString &operador);

// The column side of the WHERE line. Text columns (and columns of unknown
// type) take the case choice: Upper("col"), Lower("col") or "col". Numbers
// and dates have no letters: LIKE reads their text form through
// CAST(... AS VARCHAR); the comparisons take numbers as
// CAST(... AS NUMERIC), so that both engines convert the bound text to a
// number, and dates as they are.
QString columnExpression(const QString &column, db::FieldType type, LetterCase letterCase, bool likeOperator);

// The WHERE line of a search.
QString whereLine(const QString &columnExpression, const Predicate &predicate);

// --- the title click of the oldest dialog (OrdenaGridPorColuna)

// A statement's text cut at its first "where" and first "order by" (found
// without regard to case). `text` ends with a line break.
struct SqlParts {
    QString head;       // the text before the first of the two
    QString filter;     // what follows "where ", when there is one
    QString order;      // what follows "order by ", when there is one
    bool hasFilter = false;
    bool hasOrder = false;
};
SqlParts splitWhereOrder(const QString &text);

// The statement sorted by `field`: ascending, or descending when it is already
// sorted ascending on that column. `text` is the current text, lines joined,
// ending with a line break.
QString sortedByColumn(const QString &text, const QString &field);

} // namespace orbex::lookup
