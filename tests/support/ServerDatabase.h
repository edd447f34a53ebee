#pragma once

// For tests above the database layer: a scratch database with the schema
// (and, when asked, the demo plant), one-value statements and the host's
// session rows.

#include "server/Schema.h"
#include "server/Seed.h"
#include "server/Session.h"
#include "support/Engines.h"
#include "db/Database.h"
#include "db/Query.h"

#include <QVariant>
#include <functional>
#include <memory>

namespace orbex::test {

// A fresh database on one engine, logged in with the session set-up of the
// database side, optionally with the schema and the demo plant.
struct ServerDatabase {
    // `connectionName` names the test's own connection; tests that run the
    // module beside it choose one other than the module's "Data_Base".
    explicit ServerDatabase(db::Engine engine, bool withSchema = true, qint64 labels = 0, quint32 seed = 20261215,
                            const QString &connectionName = QStringLiteral("Data_Base"))
        : scratch(engine)
    {
        server::installSessionSetup();
        db = scratch.connect(connectionName);
        if (withSchema)
            server::createSchema(*db);
        if (labels > 0) {
            server::SeedOptions options;
            options.labels = labels;
            options.seed = seed;
            server::seed(*db, options);
        }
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
