/*
 * Supplies the translators for Qt's standard texts: one answering from a section of an INI file,
 * the others from Qt's own catalogue and a small key-name override. Both loaders hand ownership to
 * the caller.
 */
#include "data/TranslationFile.h"

#include <QLibraryInfo>

namespace orbex {

FileTranslator::FileTranslator(TranslationSection section, QObject *parent)
    : QTranslator(parent), m_section(std::move(section))
{
}

QString FileTranslator::translate(const char *, const char *sourceText, const char *, int) const
{
    if (!sourceText)
        return {};
    // A text not in the section gives a null QString, which makes Qt ask the next translator.
    return m_section.values.value(QString::fromUtf8(sourceText));
}

std::unique_ptr<FileTranslator> loadTranslationFile(const QString &path)
{
    const QList<TranslationSection> sections = readIniFile(path);
    if (sections.isEmpty())
        return nullptr;
    // Sections count from 0 in file order, so a file with several uses its second one.
    return std::make_unique<FileTranslator>(sections.size() > 1 ? sections.at(1) : sections.first());
}

namespace {

// Key names in menus and hints as the plant's keyboards label them.
class KeyNames : public QTranslator {
public:
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "QShortcut") == 0 && qstrcmp(sourceText, "Return") == 0)
            return QStringLiteral("Enter");
        return {};
    }
    // A QTranslator with no file loaded calls itself empty; this one has an answer to give.
    bool isEmpty() const override { return false; }
};

} // namespace

std::vector<std::unique_ptr<QTranslator>> loadQtTranslations(int language)
{
    std::vector<std::unique_ptr<QTranslator>> translators;
    const char *name = language == 1 ? "pt_BR" : language == 2 ? "es" : nullptr;
    if (!name)
        return translators;
    auto qt = std::make_unique<QTranslator>();
    // A failed load only leaves the catalogue out; Portuguese still gets the key names.
    if (qt->load(QStringLiteral("qtbase_") + QLatin1String(name), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        translators.push_back(std::move(qt));
    // Added last, so it is asked before the catalogue.
    if (language == 1)
        translators.push_back(std::make_unique<KeyNames>());
    return translators;
}

} // namespace orbex
