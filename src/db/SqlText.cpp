/*
 * Scans SQL text for `:name` parameters without otherwise parsing it, stepping over quotes,
 * comments and dollar-quoted bodies. parseSql cuts the text at the parameters into pieces and
 * records in refs which name stood at each cut. translate() joins the pieces again, putting in the
 * placeholder text that the caller's function supplies.
 */
#include "SqlText.h"

namespace orbex::db {

namespace {

bool isNameChar(QChar c)
{
    return c == QLatin1Char('_') || c.isLetterOrNumber();
}

bool isTagStart(QChar c)
{
    return c == QLatin1Char('_') || c.isLetter();
}

// Index just past a quoted run that starts at `from` with `quote`; a doubled
// quote stays inside. An unterminated run lasts to the end.
qsizetype skipQuoted(const QString &s, qsizetype from, QChar quote)
{
    qsizetype i = from + 1;
    while (i < s.size()) {
        if (s[i] == quote) {
            if (i + 1 < s.size() && s[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return s.size();
}

// For "$tag$" at `from`, the index past the closing "$tag$"; -1 when `from`
// does not open a dollar-quoted body.
qsizetype skipDollarQuoted(const QString &s, qsizetype from)
{
    qsizetype i = from + 1;
    if (i < s.size() && s[i] != QLatin1Char('$')) {
        // A digit cannot start a tag, so `$1` is not taken for an opening quote.
        if (!isTagStart(s[i]))
            return -1;
        while (i < s.size() && isNameChar(s[i]))
            ++i;
        if (i >= s.size() || s[i] != QLatin1Char('$'))
            return -1;
    }
    if (i >= s.size())
        return -1;
    // The tag includes both dollar signs. In `$a$x$a$` it is `$a$`, found again at index 4, so the
    // result is 7. An unclosed body lasts to the end.
    const QString tag = s.mid(from, i - from + 1);
    const qsizetype end = s.indexOf(tag, i + 1);
    return end < 0 ? s.size() : end + tag.size();
}

} // namespace

const QRegularExpression &lineBreak()
{
    // The pair comes first in the pattern, so `\r\n` counts as one break.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    return breaks;
}

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// Returns the index past whatever starts at `i`, or `i` itself when nothing to skip starts there.
// `i` must lie inside the text.
qsizetype skipUnscanned(const QString &s, qsizetype i)
{
    const QChar c = s[i];
    const QChar next = i + 1 < s.size() ? s[i + 1] : QChar();
    if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
        return skipQuoted(s, i, c);
    if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
        qsizetype eol = i + 2;
        while (eol < s.size() && !isLineBreak(s[eol]))
            ++eol;
        // Stops at the line break, leaving it to the caller.
        return eol;
    }
    if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
        const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
        return end < 0 ? s.size() : end + 2;
    }
    if (c == QLatin1Char('$')) {
        const qsizetype end = skipDollarQuoted(s, i);
        return end < 0 ? i : end;
    }
    return i;
}

ParsedSql parseSql(const QString &s)
{
    ParsedSql out;
    QString piece;
    const qsizetype n = s.size();
    qsizetype i = 0;
    auto copyThrough = [&](qsizetype end) {
        piece.append(QStringView(s).mid(i, end - i));
        i = end;
    };
    while (i < n) {
        const QChar c = s[i];
        const QChar next = i + 1 < n ? s[i + 1] : QChar();
        // Tested before the colons, so that `':x'` in quotes stays text.
        if (const qsizetype end = skipUnscanned(s, i); end > i) {
            copyThrough(end);
        } else if (c == QLatin1Char(':') && next == QLatin1Char(':')) {
            piece.append(QLatin1Char(':'));
            i += 2;
        } else if (c == QLatin1Char(':') && isNameChar(next)) {
            qsizetype end = i + 1;
            while (end < n && isNameChar(s[end]))
                ++end;
            const QString name = s.mid(i + 1, end - i - 1);
            qsizetype index = 0;
            // Names match regardless of case, and a repeated one reuses its index: `a=:x and b=:X`
            // gives one name and refs 0, 0.
            while (index < out.names.size() && out.names[index].compare(name, Qt::CaseInsensitive) != 0)
                ++index;
            if (index == out.names.size())
                out.names.append(name);
            out.pieces.push_back(piece);
            piece.clear();
            out.refs.push_back(int(index));
            i = end;
        } else {
            piece.append(c);
            ++i;
        }
    }
    // Added even when empty, so there is one piece more than refs.
    out.pieces.push_back(piece);
    return out;
}

std::string ParsedSql::translate(const std::function<std::string(int)> &placeholder) const
{
    std::string sql;
    for (size_t k = 0; k < pieces.size(); ++k) {
        sql += pieces[k].toStdString();
        // The last piece has no parameter after it. Indexes in refs start at 0, while the callback
        // receives numbers from 1.
        if (k < refs.size())
            sql += placeholder(refs[k] + 1);
    }
    return sql;
}

} // namespace orbex::db
