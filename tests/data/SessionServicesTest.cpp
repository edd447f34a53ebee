// The data module's connection and the services that run on it, on both
// engines: session parameters, the login's session set-up, the IN-list,
// company names and lookups by code.
#include "data/DataModuleLibrary.h"
#include "data/ModuleError.h"
#include "data/SessionParams.h"
#include "data/U_ORBEX.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "server/Schema.h"
#include "server/Session.h"
#include "support/Engines.h"
#include "support/ServerDatabase.h"

#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

using orbex::db::Query;
using Binding = std::pair<QString, QVariant>;

// Each test gets a data module of its own, and the services under test run on that module's
// Database1. testDb() is a different session on the same database, so what is private to a session
// can be told apart from what is shared.
class SessionServices : public orbex::test::SchemaEngineTest {
protected:
    void SetUp() override
    {
        SchemaEngineTest::SetUp();
        // A skip or a fatal failure in the base class only returns from its own SetUp, so it has
        // to be checked here before login() uses the server.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The module must exist before login(), which reaches Database1 through it.
        m_dataModule = std::make_unique<orbex::TDataModule_Library>();
        login({QStringLiteral("DEFAULT COMPANY=5")});
    }

    orbex::db::Database &database1() { return *m_dataModule->Database1(); }

    // A login of Database1's own, with these parameters besides the login's.
    void login(const QStringList &extra)
    {
        // The connection is closed first so that open() makes a new session with the new
        // parameters; a test may call this again to log in differently.
        database1().close();
        database1().setParams(server->scratch.loginParams() + extra);
        database1().open();
    }

    static void bind(Query &query, const QList<Binding> &bindings)
    {
        // Only int and double keep their kind. Any other value, a qint64 or a date included, is
        // bound as text, so a test that needs another type must add a branch here.
        for (const auto &[name, value] : bindings) {
            if (value.typeId() == QMetaType::Int)
                query.param(name).setAsInteger(value.toInt());
            else if (value.typeId() == QMetaType::Double)
                query.param(name).setAsFloat(value.toDouble());
            else
                query.param(name).setAsString(value.toString());
        }
    }

    qint64 exec(const QString &sql, const QList<Binding> &bindings = {})
    {
        Query query(&database1());
        query.setText(sql);
        // Binding comes after setText, because the parameters are those named in the text.
        bind(query, bindings);
        return query.execSql();
    }

    // Rows as lists of values.
    QList<QVariantList> rows(const QString &sql, const QList<std::pair<QString, orbex::db::FieldType>> &fields = {})
    {
        Query query(&database1());
        query.setText(sql);
        // SQLite has no date type of its own, so a column to be compared as a date has to be
        // declared, and before the query opens.
        for (const auto &[name, type] : fields)
            query.declareField(name, type);
        query.open();
        QList<QVariantList> result;
        for (int row = 0; row < query.rowCount(); ++row) {
            QVariantList values;
            for (int column = 0; column < query.fieldCount(); ++column)
                values.append(query.value(row, column));
            result.append(values);
        }
        return result;
    }

    // For statements that return at least one row, as COUNT(*) without grouping does; at(0) on an
    // empty result would stop the test program.
    qint64 count(const QString &sql) { return rows(sql).at(0).at(0).toLongLong(); }

    void addSessionRow(const QString &name, const QString &value, int order)
    {
        orbex::test::addSessionRow(database1(), name, value, order);
    }

    void addCompany(int code, const QString &name)
    {
        exec(QStringLiteral("INSERT INTO EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (:C, :N)"),
             {{"C", code}, {"N", name}});
    }

    void TearDown() override
    {
        // The reverse of SetUp: the module goes before the base class takes down what its
        // connection uses.
        m_dataModule.reset();
        SchemaEngineTest::TearDown();
    }

    // Still null when SetUp returned early; reset() in TearDown does nothing then.
    std::unique_ptr<orbex::TDataModule_Library> m_dataModule;
};

TEST_P(SessionServices, LeParametrosSessaoReadsAndConsumesTheModulesRows)
{
    // The third argument, not the order of insertion, decides the place in the result: LANGUAGE
    // has 1 and so comes before DEFAULT COMPANY with 2.
    addSessionRow(QStringLiteral("*BDE*DEFAULT COMPANY"), QStringLiteral("5"), 2);
    addSessionRow(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2"), 1);
    addSessionRow(QStringLiteral("*BDE*CONNINFO"), QStringLiteral("host=a dbname=b"), 3);
    // The marker is removed wherever it occurs in the name, not just at the start: "*BDE*A*BDE*B"
    // becomes "AB".
    addSessionRow(QStringLiteral("*BDE*A*BDE*B"), QStringLiteral("x"), 4);
    addSessionRow(QStringLiteral("HOST*BDE*LANGUAGE"), QStringLiteral("3"), 0);   // marker not at the start
    addSessionRow(QStringLiteral("*bde*LANGUAGE"), QStringLiteral("3"), 0);       // LIKE is case-sensitive

    const QStringList params = orbex::LeParametrosSessao();
    EXPECT_EQ(params, (QStringList{"LANGUAGE=2", "DEFAULT COMPANY=5", "CONNINFO=host=a dbname=b", "AB=x"}));
    EXPECT_EQ(orbex::sessionLanguage(params), 2);
    EXPECT_EQ(orbex::sessionParam(params, QStringLiteral("CONNINFO")), QStringLiteral("host=a dbname=b"));

    // Reading deletes the rows it took. The two whose names do not begin with the exact marker
    // stay, and a second read finds nothing.
    EXPECT_EQ(rows(QStringLiteral("SELECT name FROM orbex_session ORDER BY name")),
              (QList<QVariantList>{{QStringLiteral("*bde*LANGUAGE")}, {QStringLiteral("HOST*BDE*LANGUAGE")}}));
    EXPECT_TRUE(orbex::LeParametrosSessao().isEmpty());
}

TEST_P(SessionServices, OwnLoginSetsTheDefaultCompany)
{
    EXPECT_EQ(orbex::EmpresaAtual(), 5);
    // A value that is no number falls back to company 1, and the new login replaces the 5 of the
    // previous one. SetEmpresa then changes the company within the same session.
    login({QStringLiteral("DEFAULT COMPANY=x")});
    EXPECT_EQ(orbex::EmpresaAtual(), 1);
    m_dataModule->SetEmpresa(9);
    EXPECT_EQ(orbex::EmpresaAtual(), 9);
}

TEST_P(SessionServices, AdoptingAHandleKeepsTheHostsSession)
{
    auto host = server->scratch.connect(QStringLiteral("Host"));
    Query setCompany(host.get());
    setCompany.setText(QStringLiteral("SELECT set_empresa(7)"));
    setCompany.open();

    database1().close();
    // The parameter says 5 and the host's session 7. Reading 7 afterwards shows that adopting does
    // not apply the default company as a login does.
    database1().setParams({QStringLiteral("DEFAULT COMPANY=5")});
    database1().adopt(engine(), host->nativeHandle());
    EXPECT_EQ(orbex::EmpresaAtual(), 7);
    // The handle belongs to host, which is destroyed at the end of this test, while the module
    // lives until TearDown. Database1 has to let go of it first.
    database1().close();
}

TEST_P(SessionServices, DataHoraServidorReadsTheServersClock)
{
    const QDateTime server = orbex::DataHoraServidor();
    // This has to stop the test: secsTo() gives 0 for an invalid time, which would pass the check
    // below.
    ASSERT_TRUE(server.isValid());
    // Ten minutes allow for clocks that differ a little, yet a time zone mistake of an hour, 3600
    // seconds, still fails.
    EXPECT_LT(std::abs(server.secsTo(QDateTime::currentDateTime())), 600);
}

TEST_P(SessionServices, InsereClausulaInChoosesTheColumnByKind)
{
    orbex::InsereClausulaIn(1, 123456789012.0);
    orbex::InsereClausulaIn(1, 0.1);
    orbex::InsereClausulaIn(1, 42);
    orbex::InsereClausulaIn(1, QDate(2024, 2, 29));
    orbex::InsereClausulaIn(1, QDateTime(QDate(2024, 3, 1), QTime(13, 45, 10)));
    orbex::InsereClausulaIn(1, QStringLiteral("Lote 7"));
    // A row under another key, there to show that deleting key 1 leaves it alone.
    orbex::InsereClausulaIn(2, 1.0);

    // The conditions on the other two columns make sure that a number fills NUMERO and nothing
    // else. Three of the six values under key 1 are numbers, and each must come back as exactly
    // the same double.
    const QList<QVariantList> numbers =
        rows(QStringLiteral("SELECT NUMERO FROM CLAUSULA_IN WHERE CHAVE = 1 AND NUMERO IS NOT NULL "
                            "AND CARACTER IS NULL AND DATA IS NULL ORDER BY NUMERO"));
    ASSERT_EQ(numbers.size(), 3);
    EXPECT_EQ(numbers[0][0].toDouble(), 0.1);
    EXPECT_EQ(numbers[1][0].toDouble(), 42);
    EXPECT_EQ(numbers[2][0].toDouble(), 123456789012.0);
    // A date without a time is stored as midnight, so 29 February reads back as 00:00 of that day.
    EXPECT_EQ(rows(QStringLiteral("SELECT DATA FROM CLAUSULA_IN WHERE CHAVE = 1 AND DATA IS NOT NULL "
                                  "AND NUMERO IS NULL ORDER BY DATA"),
                   {{QStringLiteral("DATA"), orbex::db::FieldType::DateTime}}),
              (QList<QVariantList>{{QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
                                   {QDateTime(QDate(2024, 3, 1), QTime(13, 45, 10))}}));
    EXPECT_EQ(rows(QStringLiteral("SELECT CARACTER FROM CLAUSULA_IN WHERE CHAVE = 1 AND CARACTER IS NOT NULL")),
              (QList<QVariantList>{{QStringLiteral("Lote 7")}}));

    // A subquery of the key reads the list, as the block statements do.
    addCompany(42, QStringLiteral("Empresa 42"));
    // The list holds 0.1, 42 and 123456789012, and NULL for the date and text rows. A NULL in an
    // IN list matches nothing, so only company 42 is counted.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM EMPRESA WHERE CODIGO_EMPRESA IN "
                                   "(SELECT NUMERO FROM CLAUSULA_IN WHERE CHAVE = 1)")),
              1);

    orbex::ApagaClausulaIn(1);
    orbex::ApagaClausulaIn(3);   // an empty key is no error
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CLAUSULA_IN WHERE CHAVE = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CLAUSULA_IN WHERE CHAVE = 2")), 1);
}

TEST_P(SessionServices, InsereClausulaInWritesEveryIntegerAndFloatKindAsItsNumber)
{
    // The large unsigned values would come out negative if read as signed: 60000 in 16 bits as
    // -5536, 4000000000 in 32 bits as -294967296. Each expected number is exact in a double, 0.5f
    // included, so equality can be tested.
    const QList<std::pair<QVariant, double>> cases = {
        {QVariant::fromValue<uchar>(7), 7},          {QVariant::fromValue<qint8>(-8), -8},
        {QVariant::fromValue<short>(-300), -300},    {QVariant::fromValue<ushort>(60000), 60000},
        {QVariant::fromValue<uint>(4000000000u), 4e9}, {QVariant::fromValue<long>(-5), -5},
        {QVariant::fromValue<qlonglong>(123456789012), 123456789012.0},
        {QVariant::fromValue<qulonglong>(99), 99},   {QVariant::fromValue<float>(0.5f), 0.5}};
    for (const auto &[value, expected] : cases) {
        SCOPED_TRACE(value.typeName());
        // Empties the key, so that each case finds only its own row.
        orbex::ApagaClausulaIn(1);
        orbex::InsereClausulaIn(1, value);
        const QList<QVariantList> written = rows(QStringLiteral(
            "SELECT NUMERO FROM CLAUSULA_IN WHERE CHAVE = 1 AND CARACTER IS NULL AND DATA IS NULL"));
        ASSERT_EQ(written.size(), 1);
        EXPECT_EQ(written[0][0].toDouble(), expected);
    }
}

TEST_P(SessionServices, InsereClausulaInWritesManyNumbersInOneBatchWholeOrNothing)
{
    // Odd i adds a half: 1000.5, 2000, 3000.5 and so on up to 10000000. The values are distinct,
    // so a lost or repeated row changes one of the totals below.
    std::vector<double> numeros;
    for (int i = 1; i <= 10000; ++i)
        numeros.push_back(i * 1000.0 + 0.5 * (i % 2));
    orbex::InsereClausulaIn(1, numeros);
    const QList<QVariantList> written = rows(QStringLiteral(
        "SELECT COUNT(*), COUNT(DISTINCT NUMERO), MIN(NUMERO), MAX(NUMERO), SUM(NUMERO) FROM CLAUSULA_IN "
        "WHERE CHAVE = 1 AND CARACTER IS NULL AND DATA IS NULL"));
    EXPECT_EQ(written[0][0].toLongLong(), 10000);
    EXPECT_EQ(written[0][1].toLongLong(), 10000);
    EXPECT_EQ(written[0][2].toDouble(), 1000.5);
    EXPECT_EQ(written[0][3].toDouble(), 10000000.0);
    // The sum is 50005000000 for the thousands plus 2500 for the 5000 halves. Starting with 1000.0
    // keeps the product in floating point; as an int it would overflow.
    EXPECT_EQ(written[0][4].toDouble(), 1000.0 * 10000 * 10001 / 2 + 0.5 * 5000);

    // A failure at any row leaves the key as it was; no values run no statement.
    database1().failStatement(QStringLiteral("INSERT INTO CLAUSULA_IN"), QStringLiteral("injected failure"), 7000);
    // Key 2 has no rows before this call, so the zero counted below means that nothing of the
    // failed batch stayed. The total of 10000 shows that key 1 was not touched.
    EXPECT_THROW(orbex::InsereClausulaIn(2, numeros), orbex::db::DatabaseError);
    database1().failStatement(QString(), QStringLiteral("a statement ran"));   // any statement
    orbex::InsereClausulaIn(2, std::vector<double>{});
    // The counts below are statements too, so the fault must be cleared before them.
    database1().clearStatementFault();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CLAUSULA_IN WHERE CHAVE = 2")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CLAUSULA_IN")), 10000);
}

TEST_P(SessionServices, TwoSessionsWritingKeyOneNeverSeeEachOthersRows)
{
    // Another workstation on the same database, in the middle of its own transaction.
    auto other = server->scratch.connect(QStringLiteral("Other"));
    // The transaction stays open until the end of the test, so the module's writes to the same key
    // must neither wait for it nor fail because of it.
    other->startTransaction();
    Query theirs(other.get());
    theirs.setText(QStringLiteral("INSERT INTO CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 20)"));
    theirs.execSql();

    orbex::InsereClausulaIn(1, 10.0);
    orbex::InsereClausulaIn(1, 11.0);
    const QString ownList = QStringLiteral("SELECT NUMERO FROM CLAUSULA_IN WHERE CHAVE = 1 ORDER BY NUMERO");
    const QList<QVariantList> own = rows(ownList);
    ASSERT_EQ(own.size(), 2);
    EXPECT_EQ(own[0][0].toDouble(), 10);
    EXPECT_EQ(own[1][0].toDouble(), 11);

    orbex::ApagaClausulaIn(1);
    // Deleting key 1 empties only the module's list; the other session still reads its 20.
    EXPECT_TRUE(rows(ownList).isEmpty());
    Query theirList(other.get());
    theirList.setText(ownList);
    theirList.open();
    ASSERT_EQ(theirList.rowCount(), 1);
    EXPECT_EQ(theirList.value(0, 0).toDouble(), 20);
    theirList.close();
    other->commit();
}

// A server-side operation's identifiers go to the connection it was given,
// under one of the module's keys, each as its exact number.
TEST_P(SessionServices, TheIdentifiersOfAnOperationGoToItsConnectionUnderItsKey)
{
    using orbex::ChaveClausulaIn;
    // The numbers are read back as text, where rounding or an exponent in the sixteen digits of
    // the first would show.
    const std::vector<qint64> ids{4503599627370495, 7, 123456789012};
    orbex::InsereClausulaIn(testDb(), ChaveClausulaIn::Bloqueios, ids);
    orbex::InsereClausulaIn(testDb(), ChaveClausulaIn::EtiquetasLiberadas, {8});
    // An empty list writes no row, so this key does not appear in the result.
    orbex::InsereClausulaIn(testDb(), ChaveClausulaIn::Etiquetas, {});
    const QString list = QStringLiteral("SELECT CHAVE, CAST(NUMERO AS varchar(40)) AS N FROM CLAUSULA_IN "
                                        "WHERE CARACTER IS NULL AND DATA IS NULL ORDER BY CHAVE, NUMERO");
    // rows() asks Database1, which cannot see this list, so the reading is done on the connection
    // that wrote it.
    const auto written = [&] {
        Query query(&testDb());
        query.setText(list);
        query.open();
        QStringList result;
        for (int row = 0; row < query.rowCount(); ++row)
            result << query.value(row, 0).toString() + QLatin1Char(':') + query.value(row, 1).toString();
        return result;
    };
    // EtiquetasLiberadas is stored as -9 and Bloqueios as 9. Within a key the order is numeric, so
    // 7 comes before 123456789012, which as text would be first.
    EXPECT_EQ(written(), (QStringList{"-9:8", "9:7", "9:123456789012", "9:4503599627370495"}));
    EXPECT_TRUE(rows(list).isEmpty());   // the module's own session has none of them

    // Only the exact key is deleted: 9 goes and -9 stays.
    orbex::ApagaClausulaIn(testDb(), ChaveClausulaIn::Bloqueios);
    EXPECT_EQ(written(), QStringList{"-9:8"});
}

TEST_P(SessionServices, InsereClausulaInRefusesOtherKindsAndWritesNothing)
{
    // A bool is refused although it converts to a number, and so is a time alone. A null of type
    // double and an invalid date show that a suitable type is not enough without a value.
    for (const QVariant &value : {QVariant(true), QVariant(), QVariant(QMetaType::fromType<double>()),
                                  QVariant(QDate()), QVariant(QTime(1, 2))}) {
        // Caught by hand because the message is checked too; an exception of another type leaves
        // the test and fails it.
        try {
            orbex::InsereClausulaIn(1, value);
            ADD_FAILURE() << "accepted " << value.typeName();
        } catch (const orbex::ModuleError &error) {
            EXPECT_EQ(error.message(), QStringLiteral("Tipo de dado inválido!"));
        }
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CLAUSULA_IN")), 0);
}

TEST_P(SessionServices, NomeEmpresa)
{
    addCompany(3, QStringLiteral("frigorífico são joão ltda"));
    // Only the letters a to z are raised, so accented ones keep their case: "são" becomes "SãO".
    EXPECT_EQ(orbex::NomeEmpresa(3), QStringLiteral("FRIGORíFICO SãO JOãO LTDA"));
    EXPECT_EQ(orbex::NomeEmpresa(0), QStringLiteral("<Todas>"));
    EXPECT_EQ(orbex::NomeEmpresa(-2), QStringLiteral("<Todas>"));
    // An unknown code gives an empty name, unlike zero and negative codes, which stand for all
    // companies. The comparison does not tell a null QString from an empty one.
    EXPECT_EQ(orbex::NomeEmpresa(99), QString());
}

TEST_P(SessionServices, BuscaCodigo)
{
    addCompany(3, QStringLiteral("Frigorífico Três"));
    addCompany(4, QStringLiteral("Frigorífico Quatro"));
    const QString table = QStringLiteral("ORBEX_FIS.Empresa");
    const QString key = QStringLiteral("Codigo_empresa");

    // The arguments are table, wanted column, key column, further condition and key value. Table
    // and column names may be written in any case, and the table may carry a prefix.
    EXPECT_EQ(orbex::BuscaCodigo(table, QStringLiteral("Razao_Social"), key, {}, 3.0),
              QVariant(QStringLiteral("Frigorífico Três")));
    EXPECT_TRUE(orbex::BuscaCodigo(table, QStringLiteral("Razao_Social"), key, {}, 99.0).isNull());
    EXPECT_TRUE(orbex::BuscaCodigo(table, QStringLiteral("Razao_Social"), key, {}, QVariant()).isNull());
    // The condition is added to the key, not put in its place: company 3 exists but does not
    // satisfy CODIGO_EMPRESA = 4, so the result is null.
    EXPECT_TRUE(orbex::BuscaCodigo(table, QStringLiteral("Razao_Social"), key,
                                   QStringLiteral("CODIGO_EMPRESA = 4"), 3.0)
                    .isNull());
    // The key may also be text: "4" finds the numeric code 4.
    EXPECT_EQ(orbex::BuscaCodigo(table, QStringLiteral("Razao_Social"), key, QStringLiteral("CODIGO_EMPRESA = 4"),
                                 QStringLiteral("4")),
              QVariant(QStringLiteral("Frigorífico Quatro")));
    // The wanted column may be an expression with an alias. A count has a row even when nothing
    // matches, so code 99 gives 0 where a plain column gives null.
    EXPECT_EQ(orbex::BuscaCodigo(table, QStringLiteral("count(1) qtde"), key, {}, 3).toInt(), 1);
    EXPECT_EQ(orbex::BuscaCodigo(table, QStringLiteral("count(1) qtde"), key, {}, 99).toInt(), 0);

    // Table and key column are checked as names, and anything more is refused with a ModuleError:
    // here a second statement, below a condition.
    EXPECT_THROW(orbex::BuscaCodigo(QStringLiteral("EMPRESA; DELETE FROM EMPRESA"), QStringLiteral("1"), key, {}, 3),
                 orbex::ModuleError);
    EXPECT_THROW(orbex::BuscaCodigo(table, QStringLiteral("1"), QStringLiteral("1=1 OR CODIGO_EMPRESA"), {}, 3),
                 orbex::ModuleError);
}

QC_INSTANTIATE_ENGINES(SessionServices);

} // namespace
