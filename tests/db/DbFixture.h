#pragma once

#include "support/Engines.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"

#include <memory>

namespace orbex::test {

// A fresh database on the test's engine with the layer's own login.
class DbFixture : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        scratch = std::make_unique<ScratchDatabase>(engine());
        db = scratch->connect();
    }
    void TearDown() override
    {
        db.reset();
        scratch.reset();
    }

    void exec(const QString &sql) { db->executeDirect(sql); }

    // One value of a one-row statement.
    QVariant scalar(const QString &sql)
    {
        db::Query q(db.get());
        q.setText(sql);
        q.open();
        return q.value(0, 0);
    }

    // Fills table `name` (one numeric(18,0) column `code`) with 1..count.
    void fillNumbers(const QString &table, int count)
    {
        if (isPostgres())
            exec(QStringLiteral("INSERT INTO %1 (code) SELECT n FROM generate_series(1, %2) n").arg(table).arg(count));
        else
            exec(QStringLiteral("WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < %2) "
                                "INSERT INTO %1 (code) SELECT n FROM s")
                     .arg(table)
                     .arg(count));
    }

    std::unique_ptr<ScratchDatabase> scratch;
    std::unique_ptr<db::Database> db;
};

} // namespace orbex::test
