#include "data/DataModuleLibrary.h"

#include "data/SessionParams.h"
#include "data/TranslationFile.h"
#include "db/Database.h"
#include "db/Query.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>

namespace orbex {

namespace {
TDataModule_Library *g_instance = nullptr;
}

TDataModule_Library *DataModule_Library() { return g_instance; }
void setDataModule_Library(TDataModule_Library *instance) { g_instance = instance; }

TDataModule_Library::TDataModule_Library(QObject *parent)
    : QObject(parent), m_database(std::make_unique<db::Database>(QStringLiteral("Data_Base")))
{
    // The session set-up belongs to a login of the connection's own; an
    // adopted handle already carries the host's.
    m_database->setAfterConnect([this] { Database1AfterConnect(); });
    // The host's session logged in again has lost what the host set on it:
    // the current company is the one the host handed over.
    m_database->setAfterReconnect([this] { SetEmpresa(sessionDefaultCompany(m_database->params())); });
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library()
{
    if (g_instance == this)
        g_instance = nullptr;
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    for (const auto &translator : m_qtTranslators)
        QCoreApplication::removeTranslator(translator.get());
    try {
        m_database->close();   // releases an adopted handle, leaving the host's session open
    } catch (const std::exception &) {
        // nothing left to report to at teardown
    }
}

QString TDataModule_Library::translationFilePath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("traducaodevexpress.ini"));
}

void TDataModule_Library::DataModuleCreate()
{
    // Without the file Qt's standard texts stay as they are; that is no error.
    m_translator = loadTranslationFile(translationFilePath());
    connect(&m_languages, &LanguageDispatcher::languageChanged, this, &TDataModule_Library::installTranslations);
    installTranslations(m_languages.activeLanguage());
}

void TDataModule_Library::installTranslations(int language)
{
    for (const auto &translator : m_qtTranslators)
        QCoreApplication::removeTranslator(translator.get());
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    m_qtTranslators = loadQtTranslations(language);
    for (const auto &translator : m_qtTranslators)
        QCoreApplication::installTranslator(translator.get());
    // The plant's own file is asked first.
    if (m_translator)
        QCoreApplication::installTranslator(m_translator.get());
}

void TDataModule_Library::Database1AfterConnect()
{
    db::Query query(m_database.get());
    if (m_database->engine() == db::Engine::PostgreSQL) {
        // SQLite has no roles. PostgreSQL's SET ROLE takes no password: being
        // a member of the role is what allows it.
        query.setText(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = 'orbex_user'"));
        query.open();
        const bool roleExists = !query.isEmpty();
        query.close();
        if (roleExists)
            m_database->executeDirect(QStringLiteral("SET ROLE orbex_user"));
    }
    query.setText(QStringLiteral("SELECT set_nls_parameters()"));
    query.open();
    query.close();
    SetEmpresa(sessionDefaultCompany(m_database->params()));
}

void TDataModule_Library::SetEmpresa(double codigoEmpresa)
{
    db::Query query(m_database.get());
    query.setText(QStringLiteral("SELECT set_empresa(:empresa)"));
    query.param(QStringLiteral("empresa")).setAsNumber(codigoEmpresa);
    query.open();
}

QString TDataModule_Library::rolePassword()
{
    return qEnvironmentVariable("QC_ROLE_PASSWORD");
}

} // namespace orbex
