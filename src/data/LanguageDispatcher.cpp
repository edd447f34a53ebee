/*
 * Holds the active language as a position in languages(), counted from 1, and signals real changes
 * only.
 */
#include "data/LanguageDispatcher.h"

namespace orbex {

LanguageDispatcher::LanguageDispatcher(QObject *parent) : QObject(parent) {}

QStringList LanguageDispatcher::languages() const
{
    return {QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")};
}

void LanguageDispatcher::setActiveLanguage(int language)
{
    if (language < 1 || language > languages().size())
        language = 1;
    if (language == m_active)
        return;
    // Stored before the signal, so slots calling activeLanguage() see the new language.
    m_active = language;
    emit languageChanged(language);
}

} // namespace orbex
