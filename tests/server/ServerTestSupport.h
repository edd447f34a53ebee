#pragma once

// Shared by the database side's tests: a scratch database with the schema
// (and, when asked, the demo plant) and one-value statements.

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
    explicit ServerDatabase(db::Engine engine, bool withSchema = true, qint64 labels = 0, quint32 seed = 20261215)
        : scratch(engine)
    {
        server::installSessionSetup();
        db = scratch.connect();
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

} // namespace orbex::test
