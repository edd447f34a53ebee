#include "data/TranslationFile.h"

namespace orbex {

FileTranslator::FileTranslator(TranslationSection section, QObject *parent)
    : QTranslator(parent), m_section(std::move(section))
{
}

QString FileTranslator::translate(const char *, const char *sourceText, const char *, int) const
{
    if (!sourceText)
        return {};
    return m_section.values.value(QString::fromUtf8(sourceText));
}

std::unique_ptr<FileTranslator> loadTranslationFile(const QString &path)
{
    const QList<TranslationSection> sections = readIniFile(path);
    if (sections.isEmpty())
        return nullptr;
    return std::make_unique<FileTranslator>(sections.size() > 1 ? sections.at(1) : sections.first());
}

} // namespace orbex
