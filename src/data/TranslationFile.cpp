#include "data/TranslationFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace orbex {

namespace {

// The file may come from a Windows workstation: UTF-8 when it decodes as
// such, otherwise Latin-1.
QString decode(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

QList<TranslationSection> readTranslationFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<TranslationSection> sections;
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
        if (eq <= 0 || sections.isEmpty())
            continue;
        sections.last().texts.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return sections;
}

FileTranslator::FileTranslator(TranslationSection section, QObject *parent)
    : QTranslator(parent), m_section(std::move(section))
{
}

QString FileTranslator::translate(const char *, const char *sourceText, const char *, int) const
{
    if (!sourceText)
        return {};
    return m_section.texts.value(QString::fromUtf8(sourceText));
}

std::unique_ptr<FileTranslator> loadTranslationFile(const QString &path)
{
    const QList<TranslationSection> sections = readTranslationFile(path);
    if (sections.isEmpty())
        return nullptr;
    return std::make_unique<FileTranslator>(sections.size() > 1 ? sections.at(1) : sections.first());
}

} // namespace orbex
