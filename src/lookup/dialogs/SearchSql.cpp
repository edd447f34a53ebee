#include "lookup/dialogs/SearchSql.h"

#include "data/U_ORBEX.h"
#include "db/SqlText.h"

#include <QRegularExpression>
#include <stdexcept>

namespace orbex::lookup {

namespace {

// The index of the last line that contains `marker`, -1 when none does.
qsizetype lastLineWith(const QStringList &lines, const QString &marker)
{
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (lines.at(i).contains(marker))
            return i;
    return -1;
}

// Text with its final line break (if any) left off.
QString withoutFinalBreak(QString text)
{
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

bool startsComment(const QString &text, qsizetype i)
{
    const QStringView two = QStringView(text).mid(i, 2);
    return two == QLatin1String("--") || two == QLatin1String("/*");
}

// The index of the last character of the statement proper: neither blank nor
// inside a comment (a literal counts by its closing quote). -1 when none.
qsizetype lastSignificant(const QString &text)
{
    qsizetype last = -1;
    for (qsizetype i = 0; i < text.size();) {
        if (const qsizetype end = db::skipUnscanned(text, i); end > i) {
            if (!startsComment(text, i))
                last = end - 1;
            i = end;
        } else {
            if (!text.at(i).isSpace())
                last = i;
            ++i;
        }
    }
    return last;
}

// Whether the text ends inside a -- comment, which would swallow whatever is
// appended on the same line.
bool endsInLineComment(const QString &text)
{
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype end = db::skipUnscanned(text, i);
        if (end <= i) {
            ++i;
        } else if (end >= text.size()) {
            return QStringView(text).mid(i, 2) == QLatin1String("--");
        } else {
            i = end;
        }
    }
    return false;
}

// The caller's statement without a final ';': the statement runs as it is
// elsewhere, but inside the derived table the ';' would end it too soon.
QString withoutFinalSemicolon(const QString &statement)
{
    const qsizetype last = lastSignificant(statement);
    if (last < 0 || statement.at(last) != QLatin1Char(';'))
        return statement;
    return statement.left(last) + statement.mid(last + 1);
}

} // namespace

QString quoteIdentifier(const QString &name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

bool isRowId(const QString &fieldName)
{
    return UpperAscii(fieldName) == QLatin1String("ROWID");
}

QString freeParamName(const QString &statement, const QString &base)
{
    const QStringList taken = db::parseSql(statement).names;
    const auto isTaken = [&](const QString &name) { return taken.contains(name, Qt::CaseInsensitive); };
    QString name = base;
    for (int n = 2; isTaken(name); ++n)
        name = base + QLatin1Char('_') + QString::number(n);
    return name;
}

QStringList searchLayout(const QString &statement, const QString &orderField)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines{QStringLiteral("SELECT * FROM (")};
    lines << withoutFinalSemicolon(statement).split(lineBreak);
    // PostgreSQL wants a name for a derived table.
    lines << QStringLiteral(") PESQUISA") << WhereMarker << OrderByMarker;
    if (!orderField.trimmed().isEmpty())
        lines << QStringLiteral("ORDER BY ") + quoteIdentifier(orderField.trimmed());
    return lines;
}

QStringList replaceWhere(QStringList lines, const QString &whereLine)
{
    qsizetype where = lastLineWith(lines, WhereMarker);
    const qsizetype order = lastLineWith(lines, OrderByMarker);
    if (where < 0) {
        // Not a dialog's layout: the section goes where it belongs, before
        // the sort or at the end.
        where = order >= 0 ? order : lines.size();
    } else if (order > where) {
        lines.remove(where, order - where);
    } else {
        lines.remove(where, lines.size() - where);
    }
    lines.insert(where, WhereMarker);
    if (!whereLine.isEmpty())
        lines.insert(where + 1, whereLine);
    return lines;
}

QStringList replaceOrderBy(QStringList lines, const QString &field)
{
    const qsizetype order = lastLineWith(lines, OrderByMarker);
    if (order >= 0)
        lines.remove(order, lines.size() - order);
    lines << OrderByMarker << QStringLiteral("ORDER BY ") + quoteIdentifier(field);
    return lines;
}

QString caseValue(const QString &typed, LetterCase letterCase)
{
    switch (letterCase) {
    case LetterCase::Upper: return UpperAscii(typed);
    case LetterCase::Lower: return LowerAscii(typed);
    case LetterCase::AsTyped: break;
    }
    return typed;
}

bool isLikeOperator(const QString &operador)
{
    return operador == QLatin1String("Contendo") || operador == QLatin1String("Iniciado")
        || operador == QLatin1String("Finalizado");
}

Predicate predicate(const QString &operador, const QString &valor, const QString &paramName)
{
    const QString value = valor.trimmed();
    const QString param = QLatin1Char(':') + paramName;
    // "%" and "_" are the wildcards and a backslash is a character like any
    // other, on both engines. Left alone, PostgreSQL reads the backslash as
    // LIKE's escape (a typed "C:\" finds nothing, a final "\" fails) and
    // SQLite does not; with the escape named, a doubled backslash is one
    // backslash on both.
    const QString like = QStringLiteral("LIKE ") + param + QStringLiteral(" ESCAPE '\\'");
    QString pattern = value;
    pattern.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    const QString percent = QStringLiteral("%");
    if (operador == QLatin1String("Contendo"))
        return {like, percent + pattern + percent};
    if (operador == QLatin1String("Iniciado"))
        return {like, pattern + percent};
    if (operador == QLatin1String("Finalizado"))
        return {like, percent + pattern};
    static const QStringList comparisons{QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral("<="),
                                         QStringLiteral(">"),  QStringLiteral(">="), QStringLiteral("<>")};
    if (comparisons.contains(operador))
        return {operador + QLatin1Char(' ') + param, value};
    throw std::invalid_argument("unknown search operator: " + operador.toStdString());
}

QString columnExpression(const QString &column, db::FieldType type, LetterCase letterCase, bool likeOperator)
{
    const QString quoted = quoteIdentifier(column);
    const bool text = type == db::FieldType::String || type == db::FieldType::Unknown;
    if (likeOperator && !text)
        return QStringLiteral("CAST(%1 AS VARCHAR)").arg(quoted);
    // A number compares as a number. The CAST makes SQLite convert the bound
    // text as PostgreSQL does: a computed column (say the company list's
    // extra row 0, joined by UNION) has no affinity there, and '12' = 12
    // would be false.
    if (type == db::FieldType::Integer || type == db::FieldType::Float)
        return QStringLiteral("CAST(%1 AS NUMERIC)").arg(quoted);
    if (!text)
        return quoted;
    switch (letterCase) {
    case LetterCase::Upper: return QStringLiteral("Upper(%1)").arg(quoted);
    case LetterCase::Lower: return QStringLiteral("Lower(%1)").arg(quoted);
    case LetterCase::AsTyped: break;
    }
    return quoted;
}

QString whereLine(const QString &columnExpression, const Predicate &predicate)
{
    return QStringLiteral("WHERE ") + columnExpression + QLatin1Char(' ') + predicate.text;
}

SqlParts splitWhereOrder(const QString &text)
{
    const QString lower = text.toLower();
    const qsizetype w = lower.indexOf(QLatin1String("where"));
    const qsizetype o = lower.indexOf(QLatin1String("order by"));
    SqlParts parts;
    parts.hasFilter = w >= 0;
    parts.hasOrder = o >= 0;
    if (parts.hasOrder)
        parts.order = withoutFinalBreak(text.mid(o + 9));
    if (parts.hasFilter) {
        parts.head = text.left(w);
        // The filter runs up to the sort, or to the end of the text.
        parts.filter = parts.hasOrder ? text.mid(w + 6, qMax<qsizetype>(0, o - (w + 6)))
                                      : withoutFinalBreak(text.mid(w + 6));
    } else {
        parts.head = parts.hasOrder ? text.left(o) : text;
    }
    return parts;
}

QString sortedByColumn(const QString &text, const QString &field)
{
    const SqlParts parts = splitWhereOrder(text);
    const QString quoted = quoteIdentifier(field);
    // The blank before the "where"/"order by" written by an earlier click
    // would otherwise pile up, one more at each click.
    QString sorted = parts.head;
    while (sorted.endsWith(QLatin1Char(' ')))
        sorted.chop(1);
    if (parts.hasFilter)
        sorted += QStringLiteral(" where ") + parts.filter.trimmed();
    // A filter whose last line ends in a -- comment would hide the sort.
    if (endsInLineComment(sorted))
        sorted += QLatin1Char('\n');
    // Sorted ascending on this column already (by an earlier click, or by the
    // statement's own bare ORDER BY of it): the next click sorts descending.
    const QString ascending = QStringLiteral(" order by ") + quoted + QStringLiteral(" ASC /* ORDER ASC */");
    const bool descending = text.contains(ascending) || (parts.hasOrder && parts.order.trimmed() == quoted);
    sorted += QStringLiteral(" order by ") + quoted
            + (descending ? QStringLiteral(" DESC /* ORDER DESC */") : QStringLiteral(" ASC /* ORDER ASC */"));
    return sorted;
}

} // namespace orbex::lookup
