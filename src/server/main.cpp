// orbex-db: creates the module's database and fills it with a demo plant.
//
//   orbex-db create --db FILE | --pg CONNINFO
//   orbex-db seed   --db FILE | --pg CONNINFO [--labels N] [--seed S] [--block-history N] [--last-day YYYY-MM-DD|today]
//   orbex-db check  --db FILE    (SQLite's integrity check of every page)
//
// Every failure is one line on stderr and a non-zero exit code.

#include "Schema.h"
#include "Seed.h"
#include "Session.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>
#include <QLocale>
#include <cstdio>
#include <optional>
#include <sqlite3.h>
#include <unistd.h>

using namespace orbex;

namespace {

// Goes to stderr after the error message and "; ", so it has to stay free of line breaks to keep
// the report on one line.
const char *const usage = "usage: orbex-db create|seed --db FILE | --pg CONNINFO [--labels N] [--seed S] [--block-history N] [--last-day YYYY-MM-DD|today]; "
                          "orbex-db check --db FILE";

// A failure the user can fix: its message is the whole report, with the
// usage on the same line when the command line itself was wrong.
struct UsageError {
    QString message;
    // Also picks the exit code in main: 2 when true, 1 when false.
    bool withUsage = false;
};

// What parse returns. By then exactly one of file and conninfo is non-empty, and the functions
// below tell SQLite from PostgreSQL by testing file alone.
struct Options {
    QString command;
    QString file;
    QString conninfo;
    qint64 labels = 1000;
    quint32 seed = server::SeedOptions().seed;
    int blockHistory = 1;
    QDate lastDay = server::SeedOptions().lastDay;
};

// Converts an option's value, with both bounds included. With --labels 500 the range is 1000 to
// 1000000, so it throws "--labels must be a whole number from 1,000 to 1,000,000, not '500'".
qint64 number(const QString &option, const QString &text, qint64 lo, qint64 hi)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // An empty text, trailing letters or a value too large for 64 bits clear ok and give 0. Since
    // 0 is a valid --seed, the range test alone would let such text through.
    if (!ok || value < lo || value > hi)
        throw UsageError{QStringLiteral("%1 must be a whole number from %2 to %3, not '%4'")
                             .arg(option, QLocale(QLocale::English).toString(lo),
                                  QLocale(QLocale::English).toString(hi), text),
                         true};
    return value;
}

// Throws UsageError at the first mistake, before any database is touched. When an option is
// repeated, its last value wins.
Options parse(const QStringList &args)
{
    Options o;
    if (args.size() < 2)
        throw UsageError{QStringLiteral("a command is required (create, seed or check)"), true};
    o.command = args[1];
    if (o.command != QLatin1String("create") && o.command != QLatin1String("seed") && o.command != QLatin1String("check"))
        throw UsageError{QStringLiteral("unknown command '%1'").arg(o.command), true};
    for (int i = 2; i < args.size(); ++i) {
        const QString &a = args[i];
        // The four seed options count as known only for the seed command, so "create --labels
        // 2000" is refused rather than silently ignored.
        const bool known = a == QLatin1String("--db") || a == QLatin1String("--pg")
                           || (o.command == QLatin1String("seed")
                               && (a == QLatin1String("--labels") || a == QLatin1String("--seed")
                                   || a == QLatin1String("--block-history") || a == QLatin1String("--last-day")));
        if (!known)
            throw UsageError{QStringLiteral("unknown option '%1' for %2").arg(a, o.command), true};
        if (i + 1 >= args.size())
            throw UsageError{QStringLiteral("%1 needs a value").arg(a), true};
        // Stepping i here makes the loop's next turn land on the following option instead of on
        // this value.
        const QString value = args[++i];
        if (a == QLatin1String("--db"))
            o.file = value;
        else if (a == QLatin1String("--pg"))
            o.conninfo = value;
        else if (a == QLatin1String("--labels"))
            o.labels = number(a, value, 1000, 1000000);
        else if (a == QLatin1String("--block-history"))
            o.blockHistory = int(number(a, value, 1, 10));
        else if (a == QLatin1String("--last-day")) {
            // An impossible date such as 2023-02-30 comes back as an invalid QDate, which the next
            // test turns into an error.
            o.lastDay = value == QLatin1String("today") ? QDate::currentDate() : QDate::fromString(value, Qt::ISODate);
            if (!o.lastDay.isValid())
                throw UsageError{QStringLiteral("--last-day must be a date (YYYY-MM-DD) or 'today', not '%1'").arg(value),
                                 true};
        }
        else
            o.seed = quint32(number(a, value, 0, 4294967295LL));
    }
    // The two tests are equal both when neither option was given and when both were, so one
    // comparison covers both mistakes. An empty value counts as not given.
    if (o.file.isEmpty() == o.conninfo.isEmpty())
        throw UsageError{QStringLiteral("give exactly one of --db FILE and --pg CONNINFO"), true};
    if (o.command == QLatin1String("check") && o.file.isEmpty())
        throw UsageError{QStringLiteral("check reads a SQLite file (--db FILE); a PostgreSQL server checks its own pages"),
                         true};
    return o;
}

// Opens the database named by the options; the session set-up (server
// routines, private tables) runs on the login.
std::unique_ptr<db::Database> open(const Options &o)
{
    // Has to come before database->open(), because the login is what runs the set-up.
    server::installSessionSetup();
    auto database = std::make_unique<db::Database>();
    if (!o.file.isEmpty())
        database->setParams({QStringLiteral("ENGINE=SQLITE"), QStringLiteral("DATABASE NAME=") + o.file});
    else
        database->setParams({QStringLiteral("ENGINE=POSTGRESQL"), QStringLiteral("CONNINFO=") + o.conninfo});
    try {
        // A failed login is rethrown as a UsageError that names the database. withUsage stays
        // false, so the usage text is left out and the exit code is 1.
        database->open();
    } catch (const db::DatabaseError &e) {
        throw UsageError{QStringLiteral("cannot open %1: %2")
                             .arg(o.file.isEmpty() ? QStringLiteral("the PostgreSQL database") : o.file, e.message())};
    }
    return database;
}

// Names the database in messages. The connection string is not shown, as it can carry a password.
QString where(const Options &o)
{
    return o.file.isEmpty() ? QStringLiteral("the PostgreSQL database") : o.file;
}

int create(const Options &o)
{
    auto database = open(o);
    // Tested before createSchema, so a database that already holds something is refused unchanged.
    if (!server::databaseIsEmpty(*database))
        throw UsageError{QStringLiteral("%1 is not empty; create needs a new or empty database").arg(where(o))};
    server::createSchema(*database);
    std::printf("created the schema in %s\n", qPrintable(where(o)));
    return 0;
}

qint64 labelCount(db::Database &database)
{
    db::Query query(&database);
    query.setText(QStringLiteral("SELECT COUNT(*) AS N FROM LOTE_ENTRADA"));
    query.open();
    // The count is read as a floating-point number, which is exact for whole numbers up to 2^53,
    // far above the 1,000,000 labels that parse allows.
    return qint64(query.asFloat(0, 0));
}

// Works on an empty database, where it creates the schema first, and on one that create has
// already prepared.
int seed(const Options &o)
{
    auto database = open(o);
    if (server::databaseIsEmpty(*database)) {
        server::createSchema(*database);
    } else {
        // A schema without companies counts as unseeded; a single EMPRESA row is enough to refuse.
        db::Query companies(database.get());
        companies.setText(QStringLiteral("SELECT COUNT(*) AS N FROM EMPRESA"));
        companies.open();
        if (companies.asFloat(0, 0) > 0)
            throw UsageError{QStringLiteral("%1 already holds data; seed needs a new database").arg(where(o))};
    }
    // Started after the schema is in place, so the printed time leaves out opening the database
    // and creating its tables.
    QElapsedTimer clock;
    clock.start();
    server::SeedOptions options;
    options.labels = o.labels;
    options.seed = o.seed;
    options.blockHistory = o.blockHistory;
    options.lastDay = o.lastDay;
    // The progress line rewrites itself with a carriage return, which only makes sense on a
    // terminal; redirected output gets none.
    const bool terminal = isatty(fileno(stderr));
    options.progress = [terminal](const char *stage, qint64 done, qint64 total) {
        // Wrapping stage in a QByteArray compares the text, where == on two char pointers would
        // compare addresses.
        if (terminal && QByteArray(stage) == "labels") {
            std::fprintf(stderr, "\rlabels %lld/%lld", static_cast<long long>(done), static_cast<long long>(total));
            if (done == total)
                std::fprintf(stderr, "\n");
        }
    };
    server::seed(*database, options);
    // The number printed is counted in the database after seeding, not copied from --labels.
    std::printf("seeded %lld labels (seed %u) into %s in %.1f s\n", static_cast<long long>(labelCount(*database)),
                o.seed, qPrintable(where(o)), double(clock.elapsed()) / 1000.0);
    return 0;
}

// Engine messages can span several lines. Each run of white space becomes one space and the ends
// are trimmed, so "a\n  b " becomes "a b".
QString oneLine(QString message)
{
    return message.replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
}

// SQLite's integrity check of every page of the file, read only: prints what
// it found; 0 when the file is whole.
int check(const Options &o)
{
    if (!QFileInfo(o.file).isFile())
        throw UsageError{QStringLiteral("%1: arquivo não encontrado").arg(o.file)};
    sqlite3 *handle = nullptr;
    const int rc = sqlite3_open_v2(o.file.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
    // SQLite can hand back a handle even when opening fails, so the guard is set before rc is
    // tested. It closes the handle on every way out, after the error texts that read from it are
    // built.
    const auto closing = qScopeGuard([&] { sqlite3_close_v2(handle); });
    if (rc != SQLITE_OK)
        throw UsageError{QStringLiteral("%1: não foi possível abrir o arquivo (%2)")
                             .arg(o.file, QString::fromUtf8(sqlite3_errstr(rc)))};
    sqlite3_stmt *statement = nullptr;
    QStringList found;
    // A successful prepare gives SQLITE_OK and enters the loop; a failed one skips it with
    // statement still null, which sqlite3_finalize accepts. The argument stops the check after 100
    // problems.
    int step = sqlite3_prepare_v2(handle, "PRAGMA integrity_check(100)", -1, &statement, nullptr);
    while (step == SQLITE_OK || step == SQLITE_ROW) {
        step = sqlite3_step(statement);
        if (step == SQLITE_ROW)
            found << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    }
    sqlite3_finalize(statement);
    if (step != SQLITE_DONE)   // the check itself cannot read the file: no database, or its first pages broken
        throw UsageError{QStringLiteral("%1 está danificado ou não é um banco de dados: %2")
                             .arg(o.file, QString::fromUtf8(sqlite3_errmsg(handle)))};
    // A whole file yields exactly one row reading "ok"; any other result is a list of problems.
    if (found == QStringList{QStringLiteral("ok")}) {
        std::printf("%s: íntegro (nenhum problema encontrado)\n", qPrintable(o.file));
        return 0;
    }
    std::printf("%s: danificado, %lld problema(s) encontrado(s):\n", qPrintable(o.file), static_cast<long long>(found.size()));
    for (const QString &problem : std::as_const(found))
        std::printf("  %s\n", qPrintable(problem));
    // Damage is a finding, not an exception: the list goes to stdout, and the exit code still
    // tells a script that the file is not whole.
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        const Options options = parse(app.arguments());
        // check goes straight to the SQLite library and skips open(), so no session set-up runs on
        // a file that may be damaged.
        if (options.command == QLatin1String("check"))
            return check(options);
        return options.command == QLatin1String("create") ? create(options) : seed(options);
    } catch (const UsageError &e) {
        std::fprintf(stderr, "orbex-db: %s%s%s\n", qPrintable(oneLine(e.message)), e.withUsage ? "; " : "",
                     e.withUsage ? usage : "");
        return e.withUsage ? 2 : 1;
    } catch (const db::DatabaseError &e) {
        // Caught ahead of std::exception so that the engine's own message() is printed. Both
        // handlers then fall through to the final return of 1.
        std::fprintf(stderr, "orbex-db: %s\n", qPrintable(oneLine(e.message())));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "orbex-db: %s\n", qPrintable(oneLine(QString::fromUtf8(e.what()))));
    }
    return 1;
}
