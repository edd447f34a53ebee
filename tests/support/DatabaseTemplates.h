#pragma once

// Template databases: a database that many tests start from (the schema, the
// demo plant) is made once per test run and copied for each test, instead of
// being made again in every test process.
//
// Templates live in the folder QC_TEST_TEMPLATES names, which `./dev test`
// creates for the run and removes afterwards; the PostgreSQL templates live in
// the run's throwaway cluster. Each ctest test is a process of its own and two
// run at once, so a template is made under a lock file in that folder, named
// after a hash of what made it, and put into place (SQLite: the file renamed;
// PostgreSQL: the database renamed, then a mark written) only once complete:
// a half-made template is never copied, and one left by a crashed process is
// made again. Without QC_TEST_TEMPLATES a process keeps its templates to
// itself and removes them when it ends.

#include "db/Types.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace orbex::db { class Database; }

namespace orbex::test {

struct DatabaseRecipe {
    // Everything that decides the contents (the schema's text, the seed's
    // options): the template's name is a hash of it and of the engine.
    QByteArray identity;
    // Fills an empty database, logged in (session set-up included).
    std::function<void(db::Database &)> make;
};

// The template the recipe makes on the engine, made first when this run has
// none yet: the SQLite file's path, or the PostgreSQL database's name.
QString databaseTemplate(db::Engine engine, const DatabaseRecipe &recipe);

} // namespace orbex::test
