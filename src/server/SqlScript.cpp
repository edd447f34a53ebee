/*
 * Turns a schema script into the list of statements one engine can run. splitSqlScript cuts the
 * text and removes comments; translateSchema then takes each statement, drops what is marked for
 * the other engine, and replaces the macros. Markers are recognised only at the start of a
 * statement or line, so the splitting and trimming have to come first.
 */
#include "SqlScript.h"

#include "db/SqlText.h"

#include <QRegularExpression>

namespace orbex::server {

QStringList splitSqlScript(const QString &script)
{
    QStringList statements;
    QString current;
    const qsizetype n = script.size();
    qsizetype i = 0;
    auto flush = [&] {
        const QString s = current.trimmed();
        if (!s.isEmpty())
            statements << s;
        current.clear();
    };
    while (i < n) {
        // An end beyond i means a quote, comment or dollar-quoted body starts here; it is passed
        // over whole, so semicolons inside it do not split.
        if (const qsizetype end = db::skipUnscanned(script, i); end > i) {
            // Quotes and bodies stay as written; comments go (a block comment
            // leaves a blank), so that an engine marker opens its statement.
            if (script[i] == u'/')
                current += u' ';
            else if (script[i] != u'-')
                current += QStringView(script).mid(i, end - i);
            i = end;
        } else if (script[i] == u';') {
            flush();
            ++i;
        } else {
            current += script[i++];
        }
    }
    // The last statement may lack its semicolon.
    flush();
    return statements;
}

namespace {

// A statement's lines marked {SQLITE} or {POSTGRES}: kept, unmarked, on that engine only.
QString engineLines(const QString &statement, bool pg)
{
    // Looks from the second line on, as translateSchema has already removed a marker that opens
    // the statement.
    if (!statement.contains(QLatin1String("\n{")))
        return statement;
    // An indented marker does not match; its line is kept and the brace check in translateSchema
    // then throws.
    static const QRegularExpression marked(QStringLiteral("^\\{(SQLITE|POSTGRES)\\}"));
    QStringList kept;
    for (const QString &line : statement.split(u'\n')) {
        const auto m = marked.match(line);
        if (!m.hasMatch())
            kept << line;
        else if ((m.captured(1) == QLatin1String("POSTGRES")) == pg)
            kept << line.mid(m.capturedLength());
    }
    return kept.join(u'\n');
}

} // namespace

QStringList translateSchema(const QString &script, db::Engine engine)
{
    const bool pg = engine == db::Engine::PostgreSQL;
    static const QRegularExpression only(QStringLiteral("^\\{(SQLITE|POSTGRES)\\}\\s*"));
    static const QRegularExpression sequence(QStringLiteral("^\\{SEQUENCE\\s+([A-Za-z0-9_]+)\\}$"));
    static const QRegularExpression num(QStringLiteral("\\{NUM\\((\\d+),(\\d+)\\)\\}"));
    QStringList out;
    for (QString s : splitSqlScript(script)) {
        if (const auto m = only.match(s); m.hasMatch()) {
            if ((m.captured(1) == QLatin1String("POSTGRES")) != pg)
                continue;
            s = s.mid(m.capturedLength());
        }
        s = engineLines(s, pg);
        // Must be the whole statement. The name is upper-cased because next_id looks it up that
        // way on SQLite; starting from 0, its first call returns 1.
        if (const auto m = sequence.match(s); m.hasMatch()) {
            const QString name = m.captured(1).toUpper();
            out << (pg ? QStringLiteral("CREATE SEQUENCE %1").arg(name)
                       : QStringLiteral("INSERT INTO ORBEX_SEQUENCE (NAME, LAST_VALUE) VALUES ('%1', 0)").arg(name));
            continue;
        }
        s.replace(QLatin1String("{PK}"), pg ? QLatin1String("bigint NOT NULL PRIMARY KEY")
                                            : QLatin1String("INTEGER PRIMARY KEY"));
        s.replace(QLatin1String("{ID}"), pg ? QLatin1String("bigint") : QLatin1String("INTEGER"));
        s.replace(QLatin1String("{FLAG}"), pg ? QLatin1String("smallint") : QLatin1String("INTEGER"));
        s.replace(QLatin1String("{DATE}"), pg ? QLatin1String("timestamp(0)") : QLatin1String("TIMESTAMP"));
        // {NUM(15,3)} becomes numeric(15,3) on PostgreSQL and REAL on SQLite, where the precision
        // is dropped.
        s.replace(num, pg ? QStringLiteral("numeric(\\1,\\2)") : QStringLiteral("REAL"));
        // Runs after all replacements, so a mistyped macro stops the translation. A literal brace
        // in quoted text or a body is refused too.
        if (s.contains(u'{'))
            throw std::runtime_error("unknown macro in schema statement: " + s.left(80).toStdString());
        out << s;
    }
    return out;
}

} // namespace orbex::server
