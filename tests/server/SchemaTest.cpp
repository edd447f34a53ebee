// The schema: created whole on an empty database, refused on a used one,
// keys enforced, and every search path of the windows served by an index.

#include "support/ServerDatabase.h"

#include "db/DatabaseError.h"
#include "server/SqlScript.h"

#include <QRegularExpression>

using namespace orbex;
using orbex::test::count;
using orbex::test::scalar;

namespace {

// Checks the schema from four sides: that it is created whole and once, that its keys hold, that
// the planner uses the intended indexes, and that the script is split correctly for each engine.
// Each test that needs a database builds its own, empty, with the schema, or with 1000 labels as
// well. The index checks run every search in a table through the engine's EXPLAIN with values
// bound by parameter name, then look for the index name in the plan's text. The script test works
// on strings and needs no database.
class SchemaTest : public orbex::test::EngineTest {};

TEST_P(SchemaTest, CreatesEveryObjectTheModuleUsesOnAnEmptyDatabase)
{
    // The false leaves out the schema, so that the emptiness check can be seen to change its
    // answer around createSchema.
    orbex::test::ServerDatabase server(engine(), false);
    EXPECT_TRUE(server::databaseIsEmpty(*server.db));
    server::createSchema(*server.db);
    EXPECT_FALSE(server::databaseIsEmpty(*server.db));
    const char *const objects[] = {
        "LOTE_ENTRADA", "BLOQUEIO_LOTE_ENTRADA", "HIST_BLOQUEIO_LOTE_ENTRADA", "V_HIST_BLOQUEIO_LOTE_ENTRADA",
        "MOTIVO_BLOQUEIO", "SETOR_INDUSTRIA", "LINHA_PRODUCAO", "TABELA_PCP", "ITEM_TABELA_PCP", "PALLET",
        "RECEPCAO_ITEM_RASTREADO", "PRODUTO", "ORDEM_VENDA", "PEDIDO", "PARAMETROS", "RECEPCAO_PRODUTO",
        "ITEM_RECEPCAO_PRODUTO", "ENTIDADE", "BOLETIM_OCORRENCIA_DEV", "LOTE_DEVOLUCAO", "ITEM_LOTE_DEVOLUCAO",
        "ALMOXARIFADO", "V_ALMOXARIFADO", "CAMARA", "ENDERECO_ALMOXARIFADO", "NOTA_ENTRADA", "DESTINO_ABATE",
        "PESAGEM_DESOSSA", "EMPRESA", "PAIS", "CLIENTE", "EMPRESAS_PERMITIDAS", "INCONSISTENCIA_CONTABILIZACAO",
        "CLAUSULA_IN", "ORBEX_SESSION"};
    // COUNT(*) reads tables and views alike and throws if the object is missing. EXPECT rather
    // than ASSERT lets one run name all the missing objects.
    for (const char *object : objects)
        EXPECT_NO_THROW(count(*server.db, QStringLiteral("SELECT COUNT(*) AS N FROM %1").arg(QLatin1String(object))))
            << object;
    // Creating the schema also fills the error translations; mensagem_erro is tested elsewhere
    // without anyone loading them.
    EXPECT_GT(count(*server.db, QStringLiteral("SELECT COUNT(*) AS N FROM TRADUCAO_MENSAGEM_ERRO")), 0);
}

TEST_P(SchemaTest, ASecondCreationFailsWholeAndLeavesTheDatabaseAsItWas)
{
    // Built with its default arguments, so the schema is already there.
    orbex::test::ServerDatabase server(engine());
    EXPECT_THROW(server::createSchema(*server.db), db::DatabaseError);
    EXPECT_GT(count(*server.db, QStringLiteral("SELECT COUNT(*) AS N FROM TRADUCAO_MENSAGEM_ERRO")), 0);
    // The sequence still exists and has not moved, since the first value drawn from it is 1.
    EXPECT_EQ(scalar(*server.db, QStringLiteral("SELECT next_id('SQ_LOTE_ENTRADA') AS R")).toLongLong(), 1);
}

TEST_P(SchemaTest, ForeignKeysAreEnforcedAndTheirMessageTranslated)
{
    orbex::test::ServerDatabase server(engine());
    try {
        // Company 99 has no row, so this insert must break the foreign key of the warehouse.
        server.db->executeDirect(QStringLiteral(
            "INSERT INTO ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME, ATIVO) VALUES (1, 99, 'X', 1)"));
        FAIL() << "a warehouse of an unknown company was accepted";
    } catch (const db::DatabaseError &e) {
        const QString shown = scalar(*server.db, QStringLiteral("SELECT mensagem_erro(:M) AS R"),
                                     [&](db::Query &q) { q.param(QStringLiteral("M")).setAsString(e.message()); })
                                  .toString();
        // Two translations are accepted because SQLite's foreign key message does not tell a
        // missing parent row from a row still in use, so its translation can be no more exact than
        // that.
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Registro relacionado não encontrado"))
                    || shown.startsWith(QStringLiteral("Operação não permitida")))
            << shown.toStdString();
    }
}

// The plan of a search, as text: EXPLAIN QUERY PLAN on SQLite, EXPLAIN on
// PostgreSQL (with sequential scans priced out, so that a usable index shows
// even on a small table).
QString planOf(db::Database &database, const QString &sql, const std::function<void(db::Query &)> &bind)
{
    const bool pg = database.engine() == db::Engine::PostgreSQL;
    // The setting lasts for the rest of the session, so later queries on this connection are
    // planned with it too.
    if (pg)
        database.executeDirect(QStringLiteral("SET enable_seqscan = off"));
    db::Query query(&database);
    query.setText((pg ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + sql);
    // Has to follow setText: the binder walks the parameters found in the text.
    bind(query);
    query.open();
    QStringList lines;
    // PostgreSQL returns the plan in a single column. SQLite puts ids first and the readable
    // detail last.
    for (int r = 0; r < query.rowCount(); ++r)
        lines << query.value(r, pg ? 0 : query.fieldCount() - 1).toString();
    return lines.join(QLatin1Char('\n'));
}

struct SearchPath {
    const char *name;
    const char *sql;
    // Searched for in the plan after that is put in capitals, so it must be written in capitals
    // here.
    const char *index;
};

// The first two searches expect the same index: adding the warehouse must not draw the planner
// away from the label number. The names of the parameters matter as well, as expectIndexes picks
// the type to bind from them and not from the column.
const SearchPath kSearchPaths[] = {
    {"label number", "SELECT ID_LOTE_ENTRADA FROM LOTE_ENTRADA WHERE NUMERO_CAIXA = :NUMERO_CAIXA",
     "LOTE_ENTRADA_NUMERO_CAIXA"},
    {"label number in a warehouse",
     "SELECT ID_LOTE_ENTRADA FROM LOTE_ENTRADA WHERE CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO "
     "AND NUMERO_CAIXA = :NUMERO_CAIXA",
     "LOTE_ENTRADA_NUMERO_CAIXA"},
    {"warehouse and production date",
     "SELECT ID_LOTE_ENTRADA, PESO FROM LOTE_ENTRADA WHERE CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO "
     "AND DATA_PRODUCAO BETWEEN :DATA_PRODUCAO_INI AND :DATA_PRODUCAO_FIM",
     "LOTE_ENTRADA_ALMOX_PRODUCAO"},
    {"warehouse and packing date",
     "SELECT ID_LOTE_ENTRADA, PESO FROM LOTE_ENTRADA WHERE CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO "
     "AND DATA_ETIQUETA BETWEEN :DATA_PRODUCAO_INI AND :DATA_PRODUCAO_FIM",
     "LOTE_ENTRADA_ALMOX_ETIQUETA"},
    {"pallet", "SELECT ID_LOTE_ENTRADA FROM LOTE_ENTRADA WHERE ID_PALLET = :ID", "LOTE_ENTRADA_PALLET"},
    {"production order", "SELECT ID_LOTE_ENTRADA FROM LOTE_ENTRADA WHERE ID_TABELA_PCP = :ID", "LOTE_ENTRADA_TABELA_PCP"},
    {"sales order", "SELECT ID_LOTE_ENTRADA FROM LOTE_ENTRADA WHERE ID_ORDEM_VENDA = :ID", "LOTE_ENTRADA_ORDEM_VENDA"},
    {"history of a label",
     "SELECT ID_HIST_BLOQUEIO_LOTE_ENTRADA FROM V_HIST_BLOQUEIO_LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :ID",
     "HIST_BLOQUEIO_LOTE_ENTRADA_LOTE"},
    {"labels of a block", "SELECT ID_LOTE_ENTRADA FROM HIST_BLOQUEIO_LOTE_ENTRADA WHERE ID_BLOQUEIO_LOTE_ENTRADA = :ID",
     "HIST_BLOQUEIO_LOTE_ENTRADA_BLOQUEIO"},
};

void expectIndexes(db::Database &database)
{
    for (const SearchPath &path : kSearchPaths) {
        SCOPED_TRACE(path.name);
        const QString plan = planOf(database, QString::fromLatin1(path.sql), [](db::Query &q) {
            for (const db::Param &p : q.params()) {
                db::Param &param = q.param(p.name());
                // Types are chosen by name: the label number is text, and names starting with
                // DATA_ are dates, _INI giving 20 and _FIM 22 November 2025, a range of three
                // days. The remaining ones are ids or codes and get a number.
                if (p.name() == QLatin1String("NUMERO_CAIXA"))
                    param.setAsString(QStringLiteral("1000000042"));
                else if (p.name().startsWith(QLatin1String("DATA_")))
                    param.setAsDate(QDate(2025, 11, p.name().endsWith(QLatin1String("INI")) ? 20 : 22));
                else
                    param.setAsNumber(101);   // as the windows bind a typed code
            }
        });
        // PostgreSQL reports unquoted names in small letters, so the plan is brought to capitals
        // before comparing.
        const QString upper = plan.toUpper();
        EXPECT_TRUE(upper.contains(QLatin1String(path.index))) << plan.toStdString();
        // No full pass over a table or an index: SQLite says SCAN, PostgreSQL Seq Scan.
        static const QRegularExpression fullPass(QStringLiteral("(^|\\n)\\s*SCAN |SEQ SCAN"));
        // SCAN counts for SQLite only at the start of a line. Otherwise PostgreSQL's "Index Scan",
        // which is the wanted outcome, would match too.
        EXPECT_FALSE(fullPass.match(upper).hasMatch()) << plan.toStdString();
    }
}

TEST_P(SchemaTest, SearchesOfTheWindowsUseAnIndex)
{
    orbex::test::ServerDatabase server(engine(), true, 1000);
    expectIndexes(*server.db);
}

// SQLite plans from the statistics the schema ships until ANALYZE runs;
// PostgreSQL gathers its own, so the question is SQLite's alone.
class SqliteSchemaTest : public SchemaTest {};

TEST_P(SqliteSchemaTest, SearchesUseAnIndexBeforeAnyStatistics)
{
    // Holds the schema but no labels, so the planner has no measured figures for the searches and
    // depends on the shipped ones.
    orbex::test::ServerDatabase server(engine());
    // A later session, as the host's would be, reads the schema's own figures.
    expectIndexes(*server.another(QStringLiteral("Later")));
}

TEST(SchemaText, LinesMarkedForAnEngineStayOnThatEngineOnly)
{
    // Covers a marker inside a statement, where one line of a view differs by engine, and a marker
    // in front of a whole statement.
    const QString script = QStringLiteral("CREATE VIEW V AS SELECT A.X\n  FROM A\n"
                                          "{POSTGRES}  JOIN LATERAL (SELECT 1 AS Y) B ON TRUE\n"
                                          "{SQLITE}  JOIN B ON B.Y = A.X\n WHERE A.X > 0;\n"
                                          "{SQLITE} CREATE TABLE T (C INTEGER)");
    // The marker goes but the indentation after it stays. The table meant for SQLite disappears
    // without leaving an empty statement in the list.
    EXPECT_EQ(server::translateSchema(script, db::Engine::PostgreSQL),
              QStringList{QStringLiteral("CREATE VIEW V AS SELECT A.X\n  FROM A\n  JOIN LATERAL (SELECT 1 AS Y) B ON TRUE\n"
                                         " WHERE A.X > 0")});
    // The outer parentheses keep the commas of the braced list from being read as further macro
    // arguments.
    EXPECT_EQ(server::translateSchema(script, db::Engine::SQLite),
              (QStringList{QStringLiteral("CREATE VIEW V AS SELECT A.X\n  FROM A\n  JOIN B ON B.Y = A.X\n WHERE A.X > 0"),
                           QStringLiteral("CREATE TABLE T (C INTEGER)")}));
}

QC_INSTANTIATE_ENGINES(SchemaTest);
// A parameterised suite is instantiated under its own name, so this runs the one test of
// SqliteSchemaTest on SQLite and does not repeat those of its base class.
INSTANTIATE_TEST_SUITE_P(Engines, SqliteSchemaTest, ::testing::Values(orbex::db::Engine::SQLite),
                         orbex::test::engineName);

} // namespace
