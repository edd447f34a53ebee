// orbex-db: each failure is one line on stderr and a non-zero exit code.

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The return in orbexDb fills these fields by position, so their order matters: out and err share
// a type, and swapping them would still compile.
struct ToolRun {
    int exitCode = -1;
    QString out, err;
};

// Runs the tool that sits beside the test executable and blocks until it ends. A crash comes back
// as exit code -1, which keeps it apart from the positive codes of a reported failure.
ToolRun orbexDb(const QStringList &arguments)
{
    QProcess process;
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orbex-db"), arguments);
    // The limit is in milliseconds: two minutes instead of Qt's default 30 seconds. Both streams
    // are read after this wait, so a finished run's output is whole.
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

bool oneLine(const QString &text)
{
    // The single newline must also be the last character. "orbex-db: a\n" passes, while "orbex-db:
    // a\nb\n" has two newlines and fails, as does empty text.
    return text.endsWith(QLatin1Char('\n')) && text.count(QLatin1Char('\n')) == 1 && text.startsWith(QLatin1String("orbex-db: "));
}

TEST(OrbexDb, CreatesOnceAndSeedsAFreshFile)
{
    QTemporaryDir dir;
    const QString created = dir.filePath(QStringLiteral("created.db"));
    const ToolRun first = orbexDb({QStringLiteral("create"), QStringLiteral("--db"), created});
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    // The same command on the file just made must be refused, with "not empty" given as the
    // reason.
    const ToolRun again = orbexDb({QStringLiteral("create"), QStringLiteral("--db"), created});
    EXPECT_NE(again.exitCode, 0);
    EXPECT_TRUE(oneLine(again.err) && again.err.contains(QLatin1String("not empty"))) << again.err.toStdString();

    const QString seeded = dir.filePath(QStringLiteral("seeded.db"));
    const ToolRun seed = orbexDb({QStringLiteral("seed"), QStringLiteral("--db"), seeded, QStringLiteral("--labels"),
                              QStringLiteral("1000"), QStringLiteral("--seed"), QStringLiteral("3")});
    EXPECT_EQ(seed.exitCode, 0) << seed.err.toStdString();
    EXPECT_TRUE(seed.out.contains(QLatin1String("seeded 1000 labels"))) << seed.out.toStdString();
    const ToolRun twice = orbexDb({QStringLiteral("seed"), QStringLiteral("--db"), seeded});
    EXPECT_NE(twice.exitCode, 0);
    EXPECT_TRUE(oneLine(twice.err)) << twice.err.toStdString();
}

// check: SQLite's integrity check says what it found; a page broken on disk
// then reaches the user, met in use, as a message naming the file.
TEST(OrbexDb, ChecksEveryPageAndABrokenPageIsToldNamingTheFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plant.db"));
    // An assertion rather than an expectation, since every later step needs this seeded file.
    ASSERT_EQ(orbexDb({QStringLiteral("seed"), QStringLiteral("--db"), file}).exitCode, 0);
    const ToolRun whole = orbexDb({QStringLiteral("check"), QStringLiteral("--db"), file});
    EXPECT_EQ(whole.exitCode, 0) << whole.err.toStdString();
    // Compares the whole of standard output, so even one extra line fails the test.
    EXPECT_EQ(whole.out, file + QStringLiteral(": íntegro (nenhum problema encontrado)\n"));

    // The labels' first page overwritten, as a failing disk leaves it.
    qint64 page = 0, pageSize = 0;
    {
        // The enclosing block destroys the query and then the database before the file's bytes are
        // overwritten below.
        orbex::db::Database database(QStringLiteral("Plant file"));
        database.setParams({QStringLiteral("ENGINE=SQLITE"), QStringLiteral("DATABASE NAME=") + file});
        orbex::db::Query q(&database);
        // SQLite keeps the number of each table's root page in sqlite_master.
        q.setText(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'LOTE_ENTRADA'"));
        q.open();
        page = q.value(0, 0).toLongLong();
        q.setText(QStringLiteral("PRAGMA page_size"));
        q.open();
        pageSize = q.value(0, 0).toLongLong();
    }
    QFile out(file);
    // ReadWrite keeps the existing content; WriteOnly alone would truncate the file and leave no
    // database around the broken page.
    ASSERT_TRUE(out.open(QIODevice::ReadWrite));
    // SQLite numbers pages from 1, so page 5 with a page size of 4096 starts at byte 16384.
    ASSERT_TRUE(out.seek((page - 1) * pageSize));
    // Exactly one page is written, leaving its neighbours as they were.
    out.write(QByteArray(int(pageSize), '\xA5'));
    out.close();

    const ToolRun broken = orbexDb({QStringLiteral("check"), QStringLiteral("--db"), file});
    EXPECT_EQ(broken.exitCode, 1);
    // What it found: the problems listed, or, when the check cannot read on, why.
    EXPECT_TRUE(broken.out.startsWith(file + QStringLiteral(": danificado, "))
                || broken.err.startsWith(QStringLiteral("orbex-db: ") + file + QStringLiteral(" está danificado")))
        << broken.out.toStdString() << broken.err.toStdString();

    // A new connection, opened after the damage, meets the broken page through the library instead
    // of the tool.
    orbex::db::Database database(QStringLiteral("Plant file"));
    database.setParams({QStringLiteral("ENGINE=SQLITE"), QStringLiteral("DATABASE NAME=") + file});
    orbex::db::Query labels(&database);
    labels.setText(QStringLiteral("SELECT COUNT(*) FROM LOTE_ENTRADA WHERE ID_LOTE_ENTRADA > 0"));
    try {
        labels.open();
        // Reached only when open() returns without throwing.
        ADD_FAILURE() << "the broken page went unnoticed";
    } catch (const orbex::db::DatabaseError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("O arquivo de banco de dados %1 está danificado").arg(file)))
            << e.message().toStdString();
    }
}

TEST(OrbexDb, ReportsEachFailureOnOneLine)
{
    QTemporaryDir dir;
    QFile garbage(dir.filePath(QStringLiteral("garbage.db")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, 'x'));
    // Closing flushes the buffered bytes to disk before another process opens the file.
    garbage.close();
    const QString file = dir.filePath(QStringLiteral("x.db"));
    // Several rows share the same x.db and run in order, so each must fail without leaving a
    // database there, or a later row could fail for the wrong reason. The label counts probe both
    // ends: 999 and 1000001 are refused, while 1000 is accepted in the seeding test above.
    const QStringList failures[] = {
        {},
        {QStringLiteral("drop"), QStringLiteral("--db"), file},
        {QStringLiteral("create")},
        {QStringLiteral("create"), QStringLiteral("--db"), file, QStringLiteral("--pg"), QStringLiteral("dbname=x")},
        {QStringLiteral("create"), QStringLiteral("--db")},
        {QStringLiteral("create"), QStringLiteral("--db"), file, QStringLiteral("--labels"), QStringLiteral("1000")},
        {QStringLiteral("seed"), QStringLiteral("--db"), file, QStringLiteral("--labels"), QStringLiteral("999")},
        {QStringLiteral("seed"), QStringLiteral("--db"), file, QStringLiteral("--labels"), QStringLiteral("mil")},
        {QStringLiteral("seed"), QStringLiteral("--db"), file, QStringLiteral("--labels"), QStringLiteral("1000001")},
        {QStringLiteral("create"), QStringLiteral("--db"), garbage.fileName()},
        {QStringLiteral("create"), QStringLiteral("--db"), dir.filePath(QStringLiteral("no/such/folder/x.db"))},
        {QStringLiteral("create"), QStringLiteral("--pg"), QStringLiteral("host=/nonexistent port=1 dbname=x")},
    };
    for (const QStringList &arguments : failures) {
        // Adds the arguments to any failure message, telling which row broke; the first row has
        // none and shows as blank.
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const ToolRun run = orbexDb(arguments);
        // Greater than zero, not merely non-zero, so the -1 of a crash does not pass as a reported
        // failure.
        EXPECT_GT(run.exitCode, 0);
        EXPECT_TRUE(oneLine(run.err)) << run.err.toStdString();
    }
}

} // namespace
