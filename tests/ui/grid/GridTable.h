#pragma once

// The grid tests' data: a scratch database of the test's engine holding one
// table with its rows, and a query over it.

#include "support/Engines.h"

#include "db/Database.h"
#include "db/Query.h"

#include <memory>

namespace orbex::test {

class GridTableTest : public EngineTest {
protected:
    template <size_t N>
    void fillTable(const char *create, const char *const (&rows)[N], const QString &select)
    {
        scratch = std::make_unique<ScratchDatabase>(engine());
        db = scratch->connect();
        db->executeDirect(QString::fromUtf8(create));
        for (const char *row : rows)
            db->executeDirect(QString::fromUtf8(row));
        query = std::make_unique<db::Query>(db.get());
        query->setText(select);
    }

    void TearDown() override
    {
        query.reset();
        db.reset();
        scratch.reset();
    }

    std::unique_ptr<ScratchDatabase> scratch;
    std::unique_ptr<db::Database> db;
    std::unique_ptr<db::Query> query;
};

} // namespace orbex::test
