#include "support/DatabaseTemplates.h"

#include "support/Engines.h"
#include "db/Database.h"
#include "db/DatabaseError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <memory>

namespace orbex::test {

namespace {

// The folder of the templates: the run's, or this process's own, which goes
// (with the PostgreSQL templates it made) when the process ends.
struct TemplateFolder {
    QString path = qEnvironmentVariable("QC_TEST_TEMPLATES");
    std::unique_ptr<QTemporaryDir> own;
    QStringList ownPostgres;

    TemplateFolder()
    {
        if (path.isEmpty()) {
            own = std::make_unique<QTemporaryDir>();
            path = own->path();
        } else {
            QDir().mkpath(path);
        }
    }
    ~TemplateFolder()
    {
        for (const QString &name : std::as_const(ownPostgres)) {
            try {
                postgresAdmin(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
            } catch (const std::exception &) {
                // the server is gone already
            }
        }
    }
};

TemplateFolder &folder()
{
    static TemplateFolder folder;
    return folder;
}

// Named after what made it and the folder of the run, so that another run on
// a cluster that outlives it never takes a template of an older schema.
QString templateName(db::Engine engine, const QByteArray &identity, const QString &folderPath)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(engine == db::Engine::SQLite ? "sqlite\n" : "postgresql\n");
    hash.addData(folderPath.toUtf8() + '\n');
    hash.addData(identity);
    return QStringLiteral("qct_") + QString::fromLatin1(hash.result().toHex().left(24));
}

void fill(const QStringList &loginParams, const DatabaseRecipe &recipe)
{
    db::Database database(QStringLiteral("Template"));
    database.setParams(loginParams);
    database.open();
    recipe.make(database);
    database.close();
}

void removeSqliteFiles(const QString &path)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

// Made under another name, then renamed into place.
void makeSqlite(const QString &path, const DatabaseRecipe &recipe)
{
    const QString part = path + QStringLiteral(".part");
    removeSqliteFiles(part);
    try {
        fill({QStringLiteral("ENGINE=SQLITE"), QStringLiteral("DATABASE NAME=") + part}, recipe);
        // Closing the only connection folded the write-ahead log into the file,
        // which alone is copied.
        if (QFile::exists(part + QStringLiteral("-wal")))
            throw db::DatabaseError(QStringLiteral("the template %1 kept its write-ahead log").arg(part));
        if (!QFile::rename(part, path))
            throw db::DatabaseError(QStringLiteral("cannot put the template %1 into place").arg(path));
    } catch (...) {
        removeSqliteFiles(part);
        throw;
    }
}

// Made under another name, renamed once complete (a database being copied
// or renamed may have no session, so the maker's is closed first), then
// marked in the folder.
void makePostgres(const QString &name, const QString &mark, const DatabaseRecipe &recipe)
{
    const QString part = name + QStringLiteral("_part");
    const auto drop = [](const QString &database) {
        postgresAdmin(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(database));
    };
    // Left by a process that died before marking it.
    drop(part);
    drop(name);
    postgresAdmin(QStringLiteral("CREATE DATABASE \"%1\"").arg(part));
    try {
        fill({QStringLiteral("ENGINE=POSTGRESQL"), QStringLiteral("CONNINFO=") + postgresConninfo(part)}, recipe);
        postgresAdmin(QStringLiteral("ALTER DATABASE \"%1\" RENAME TO \"%2\"").arg(part, name));
    } catch (...) {
        try {
            drop(part);
        } catch (const std::exception &) {
        }
        throw;
    }
    QFile file(mark);
    if (!file.open(QIODevice::WriteOnly))
        throw db::DatabaseError(QStringLiteral("cannot mark the template %1 made").arg(name));
}

} // namespace

QString databaseTemplate(db::Engine engine, const DatabaseRecipe &recipe)
{
    TemplateFolder &templates = folder();
    const QDir dir(templates.path);
    const bool sqlite = engine == db::Engine::SQLite;
    const QString name = templateName(engine, recipe.identity, templates.path);
    const QString made = dir.filePath(name + (sqlite ? QStringLiteral(".db") : QStringLiteral(".made")));
    const QString result = sqlite ? made : name;
    if (QFile::exists(made))
        return result;

    QLockFile lock(dir.filePath(name + QStringLiteral(".lock")));
    // A long seed is no sign of a dead maker: only a lock whose process is
    // gone counts as stale.
    lock.setStaleLockTime(0);
    if (!lock.lock())
        throw db::DatabaseError(QStringLiteral("cannot lock the template %1").arg(name));
    if (QFile::exists(made))
        return result;   // made by another process while this one waited
    if (sqlite) {
        makeSqlite(made, recipe);
    } else {
        makePostgres(name, made, recipe);
        if (templates.own)
            templates.ownPostgres << name;
    }
    return result;
}

} // namespace orbex::test
