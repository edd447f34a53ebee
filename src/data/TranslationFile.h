#pragma once

// The translation file of Qt's own standard texts ("traducaodevexpress.ini"
// beside the host's executable): INI sections, one per language, each line
// "standard text=translation".

#include "data/IniFile.h"

#include <QTranslator>
#include <memory>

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

} // namespace orbex
