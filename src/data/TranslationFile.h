#pragma once

// The translation file of Qt's own standard texts ("traducaodevexpress.ini"
// beside the host's executable): INI sections, one per language, each line
// "standard text=translation".

#include "data/IniFile.h"

#include <QTranslator>
#include <memory>
#include <vector>

namespace orbex {

// A language's section: "standard text" -> translation.
using TranslationSection = IniSection;

// Answers a standard text with its translation from one section, whatever
// the context; texts it does not hold fall through to Qt's own.
class FileTranslator : public QTranslator {
    Q_OBJECT
public:
    explicit FileTranslator(TranslationSection section, QObject *parent = nullptr);
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return m_section.values.isEmpty(); }

private:
    TranslationSection m_section;
};

// The translator for the language at index 1 of the file (the only one when
// it holds one); nullptr when the file is absent or holds no section.
std::unique_ptr<FileTranslator> loadTranslationFile(const QString &path);

// Qt's own texts (its file dialog, its buttons, key names) in the module's
// language - 1 Portuguese, 2 Spanish, 3 English - from the translations Qt
// ships (Debian: qt6-translations-l10n), with the key names as the plant
// reads them ("Enter", not "Return"). In the order to install them: a
// translator installed later is asked first. Empty for English, or when Qt's
// translations are not installed.
std::vector<std::unique_ptr<QTranslator>> loadQtTranslations(int language);

} // namespace orbex
