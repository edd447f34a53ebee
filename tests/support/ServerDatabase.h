#pragma once

// For tests above the database layer: a scratch database with the schema
// (and, when asked, the demo plant), one-value statements and the host's
// session rows.

#include "server/Schema.h"
#include "server/Seed.h"
#include "server/Session.h"
#include "support/DatabaseTemplates.h"
#include "support/Engines.h"
#include "db/Database.h"
#include "db/Query.h"

#include <QFile>
#include <QVariant>
#include <functional>
#include <memory>

namespace orbex::test {

// Fills an empty database with the schema and, when labels > 0, the demo
// plant of that many labels and that seed.
inline void makePlant(db::Database &database, qint64 labels, quint32 seed)
{
    server::createSchema(database);
    if (labels > 0) {
        server::SeedOptions options;
        options.labels = labels;
        options.seed = seed;
        server::seed(database, options);
    }
}

// The template of makePlant, named after the schema's text and the seed's
// options. Installs the session set-up, which the template's login needs too.
inline DatabaseRecipe plantRecipe(qint64 labels, quint32 seed)
{
    server::installSessionSetup();
    static const QByteArray schema = [] {
        QByteArray text;
        for (const char *file : {":/server/routines_postgres.sql", ":/server/schema.sql", ":/server/data.sql"}) {
            QFile resource(QString::fromLatin1(file));
            if (resource.open(QIODevice::ReadOnly))
                text += resource.readAll() + '\n';
        }
        return text;
    }();
    return {schema + "labels " + QByteArray::number(labels) + " seed " + QByteArray::number(seed),
            [labels, seed](db::Database &database) { makePlant(database, labels, seed); }};
}

// A fresh database on one engine, logged in with the session set-up of the
// database side, optionally with the schema and the demo plant: a copy of the
// run's template of them (DatabaseTemplates.h), not made again per test. A
// test that checks the making itself starts empty (withSchema false) and
// calls makePlant.
struct ServerDatabase {
    // `connectionName` names the test's own connection; tests that run the
    // module beside it choose one other than the module's "Data_Base".
    explicit ServerDatabase(db::Engine engine, bool withSchema = true, qint64 labels = 0, quint32 seed = 20261215,
                            const QString &connectionName = QStringLiteral("Data_Base"))
        : scratch(engine, withSchema ? plantRecipe(labels, seed) : DatabaseRecipe{})
    {
        server::installSessionSetup();
        db = scratch.connect(connectionName);
    }
    std::unique_ptr<db::Database> another(const QString &name) const { return scratch.connect(name); }

    ScratchDatabase scratch;
    std::unique_ptr<db::Database> db;
};

// The first column of the first row (null when there is no row); `bind`
// sets the parameters.
inline QVariant scalar(db::Database &database, const QString &sql,
                       const std::function<void(db::Query &)> &bind = {})
{
    db::Query query(&database);
    query.setText(sql);
    if (bind)
        bind(query);
    query.open();
    return query.isEmpty() ? QVariant() : query.value(0, 0);
}

inline qint64 count(db::Database &database, const QString &sql)
{
    return scalar(database, sql).toLongLong();
}

// A parameter row the host leaves for the module in the session table.
inline void addSessionRow(db::Database &database, const QString &name, const QString &value, int order)
{
    db::Query insert(&database);
    insert.setText(QStringLiteral("INSERT INTO orbex_session (name, c_value, n_value) VALUES (:N, :V, :O)"));
    insert.param(QStringLiteral("N")).setAsString(name);
    insert.param(QStringLiteral("V")).setAsString(value);
    insert.param(QStringLiteral("O")).setAsInteger(order);
    insert.execSql();
}

// An engine test on a fresh database with the schema, reached through the
// test's own connection "Test" (the module's is "Data_Base").
class SchemaEngineTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        server = std::make_unique<ServerDatabase>(engine(), true, 0, 20261215, QStringLiteral("Test"));
    }
    void TearDown() override { server.reset(); }

    db::Database &testDb() { return *server->db; }

    std::unique_ptr<ServerDatabase> server;
};

} // namespace orbex::test
