#pragma once

#include "db/Database.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

namespace orbex::db {
// Lets GoogleTest print an engine by name in test listings.
inline void PrintTo(Engine engine, std::ostream *os)
{
    *os << (engine == Engine::SQLite ? "SQLite" : "PostgreSQL");
}
} // namespace orbex::db

namespace orbex::test {

struct DatabaseRecipe;

// A fresh database on one engine, dropped when the object goes: empty, or a
// copy of the template a recipe makes (DatabaseTemplates.h). SQLite: a file
// in a temporary folder. PostgreSQL: a new database created on the server
// named by QC_TEST_PG (a libpq connection string).
class ScratchDatabase {
public:
    explicit ScratchDatabase(db::Engine engine);
    // A recipe without its `make` gives an empty database too.
    ScratchDatabase(db::Engine engine, const DatabaseRecipe &recipe);
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase &) = delete;
    ScratchDatabase &operator=(const ScratchDatabase &) = delete;

    db::Engine engine() const { return m_engine; }
    // Parameter lines for Database::setParams that log in to it.
    QStringList loginParams() const;
    // A Database logged in by itself (session set-up included).
    std::unique_ptr<db::Database> connect(const QString &name = QStringLiteral("Data_Base")) const;

    QString sqlitePath() const { return m_sqlitePath; }
    QString pgConninfo() const { return m_pgConninfo; }

private:
    // `copyOf`: the template's file (SQLite) or database (PostgreSQL); empty
    // for an empty database.
    ScratchDatabase(db::Engine engine, const QString &copyOf);

    db::Engine m_engine;
    QString m_dir;
    QString m_sqlitePath;
    QString m_pgName;
    QString m_pgConninfo;
};

// Runs one statement (CREATE / ALTER / DROP DATABASE) on the database QC_TEST_PG
// names; errors become DatabaseError.
void postgresAdmin(const QString &sql);
// The connection string of database `name` on that server.
QString postgresConninfo(const QString &name);

// True when PostgreSQL tests can run. Without QC_TEST_PG they are skipped,
// unless QC_REQUIRE_PG=1 makes that a failure.
bool postgresAvailable();

// Base fixture for tests parametrised over the two engines. Test names end in
// /SQLite or /PostgreSQL, which is how ctest labels them.
class EngineTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override;
    db::Engine engine() const { return GetParam(); }
    bool isPostgres() const { return GetParam() == db::Engine::PostgreSQL; }
};

std::string engineName(const ::testing::TestParamInfo<db::Engine> &info);

} // namespace orbex::test

#define QC_INSTANTIATE_ENGINES(Fixture)                                                        \
    INSTANTIATE_TEST_SUITE_P(Engines, Fixture,                                                 \
                             ::testing::Values(orbex::db::Engine::SQLite,                      \
                                               orbex::db::Engine::PostgreSQL),                 \
                             orbex::test::engineName)
