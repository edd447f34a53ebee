/*
 * Turns an INI file into sections in file order and looks single values up in them. readIniFile
 * decodes the whole file at once, then builds the list line by line, each key going to the section
 * opened last.
 */
#include "data/IniFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace orbex {

namespace {

QString decode(const QByteArray &bytes)
{
    // Latin-1 accepts any byte, so UTF-8 must be tried first: the lone byte E3 of a Latin-1 "não"
    // fails as UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    // A byte order mark left here would hide the '[' of the first line.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

QList<IniSection> readIniFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<IniSection> sections;
    const QStringList lines = decode(file.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            sections.append({line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines without '=', with an empty key, or ahead of the first section.
        if (eq <= 0 || sections.isEmpty())
            continue;
        // Only the first '=' divides: "A=B=C" stores "B=C" under "A". A repeated key keeps its
        // last value.
        sections.last().values.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return sections;
}

std::optional<QString> iniValue(const QList<IniSection> &sections, const QString &section, const QString &key)
{
    for (const IniSection &s : sections) {
        if (s.name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        for (auto it = s.values.cbegin(); it != s.values.cend(); ++it) {
            if (it.key().compare(key, Qt::CaseInsensitive) == 0)
                return it.value();
        }
        // A later section of the same name is not searched.
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace orbex
