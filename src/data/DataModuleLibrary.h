#pragma once

#include "data/LanguageDispatcher.h"

#include <QObject>
#include <memory>
#include <vector>

namespace orbex::db { class Database; }

class QTranslator;

namespace orbex {

class FileTranslator;

// The module's data module: the shared connection every statement of the
// module names ("Data_Base"), and the language dispatcher.
class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject *parent = nullptr);   // runs DataModuleCreate
    ~TDataModule_Library() override;

    db::Database *Database1() const { return m_database.get(); }
    LanguageDispatcher &siLangDispatcher_Main() { return m_languages; }

    // Makes the company the session's current company.
    void SetEmpresa(double codigoEmpresa);

    // Password of the role a login of the module's own switches to, from the
    // setting QC_ROLE_PASSWORD (environment, empty by default); never logged
    // or shown. PostgreSQL's SET ROLE asks for membership, not a password, and
    // SQLite has no roles, so neither engine sends it today.
    static QString rolePassword();

    // Where DataModuleCreate looks for the translation of Qt's standard
    // texts: "traducaodevexpress.ini" beside the host's executable.
    static QString translationFilePath();

private:
    void DataModuleCreate();
    void Database1AfterConnect();
    // Qt's own texts in the active language, beneath the translation file.
    void installTranslations(int language);

    std::unique_ptr<db::Database> m_database;
    LanguageDispatcher m_languages;
    std::unique_ptr<FileTranslator> m_translator;   // installed while the data module lives
    std::vector<std::unique_ptr<QTranslator>> m_qtTranslators;
};

// The module-wide instance (null before start-up and after LibExit).
TDataModule_Library *DataModule_Library();
void setDataModule_Library(TDataModule_Library *instance);

} // namespace orbex
