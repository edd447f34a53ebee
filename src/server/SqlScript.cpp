#include "SqlScript.h"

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
        const QChar c = script[i];
        const QChar next = i + 1 < n ? script[i + 1] : QChar();
        if (c == u'-' && next == u'-') {                     // line comment: dropped
            while (i < n && script[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && next == u'*') {                     // block comment: dropped
            const qsizetype end = script.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            current += u' ';
            continue;
        }
        if (c == u'\'' || c == u'"') {                       // quoted text, doubled quote escapes
            qsizetype j = i + 1;
            while (j < n) {
                if (script[j] == c) {
                    if (j + 1 < n && script[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            current += script.mid(i, j + 1 - i);
            i = j + 1;
            continue;
        }
        if (c == u'$') {                                     // $tag$ ... $tag$
            static const QRegularExpression tag(QStringLiteral("\\G\\$[A-Za-z_]*\\$"));
            const auto m = tag.match(script, i);
            if (m.hasMatch()) {
                const QString t = m.captured();
                const qsizetype end = script.indexOf(t, i + t.size());
                const qsizetype stop = end < 0 ? n : end + t.size();
                current += script.mid(i, stop - i);
                i = stop;
                continue;
            }
        }
        if (c == u';') {
            flush();
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    flush();
    return statements;
}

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
        if (const auto m = sequence.match(s); m.hasMatch()) {
            const QString name = m.captured(1).toUpper();
            out << (pg ? QStringLiteral("CREATE SEQUENCE %1").arg(name)
                       : QStringLiteral("INSERT INTO ORBEX_SEQUENCE (NAME, LAST_VALUE) VALUES ('%1', 0)").arg(name));
            continue;
        }
        s.replace(QLatin1String("{PK}"), pg ? QLatin1String("numeric(18,0) NOT NULL PRIMARY KEY")
                                            : QLatin1String("INTEGER PRIMARY KEY"));
        s.replace(QLatin1String("{ID}"), pg ? QLatin1String("numeric(18,0)") : QLatin1String("INTEGER"));
        s.replace(QLatin1String("{FLAG}"), pg ? QLatin1String("numeric(1,0)") : QLatin1String("INTEGER"));
        s.replace(QLatin1String("{DATE}"), pg ? QLatin1String("timestamp(0)") : QLatin1String("TIMESTAMP"));
        s.replace(num, pg ? QStringLiteral("numeric(\\1,\\2)") : QStringLiteral("REAL"));
        if (s.contains(u'{'))
            throw std::runtime_error("unknown macro in schema statement: " + s.left(80).toStdString());
        out << s;
    }
    return out;
}

} // namespace orbex::server
