// The server routines give the same results on both engines.

#include "support/ServerDatabase.h"

#include "db/DatabaseError.h"

#include <QDateTime>
#include <optional>

using namespace orbex;
using orbex::test::scalar;

namespace {

// Runs the server's SQL routines on a database made afresh for each test and compares what they
// return with fixed values, once per engine. Routines whose answer depends on their arguments and
// the seeded rows go through one table of cases, with dates bound by parameter name. Those that
// keep state, such as sequences, the current company and the inconsistency list, have tests of
// their own, because there the order of calls is part of what is checked. Where state belongs to a
// session, a second connection to the same database shows that it does not leak.
class RoutinesTest : public orbex::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip raised in the base SetUp ends that function alone, so without this check a
        // database would still be opened for an engine the run has to skip.
        if (IsSkipped())
            return;
        server_ = std::make_unique<orbex::test::ServerDatabase>(engine());
        db::Database &db = *server_->db;
        // Company 9 is left out on purpose of the cases: the permission routine must answer 0 for
        // it just as for company 3, which exists but belongs to another user.
        db.executeDirect(QStringLiteral("INSERT INTO EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES "
                                        "(1, 'Frigorífico Um'), (2, 'Frigorífico Dois'), (3, 'Frigorífico Três')"));
        // Company 1 for this user, 2 for everyone, 3 for somebody else.
        db.executeDirect(QStringLiteral("INSERT INTO USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) SELECT db_user(), 1"));
        db.executeDirect(QStringLiteral("INSERT INTO USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('*', 2), ('OUTRO', 3)"));
        // Farm 4 and lot 30 below give the farm routine its text: name, town and state join into
        // "Fazenda Água Limpa - Aquidauana/MS". Lot 31 has no row, so the routine must return NULL
        // for it.
        db.executeDirect(QStringLiteral("INSERT INTO PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, NOME, CIDADE, UF) "
                                        "VALUES (4, 'Fazenda Água Limpa', 'Aquidauana', 'MS')"));
        db.executeDirect(QStringLiteral("INSERT INTO LOTE_ABATE (ID_LOTE_ABATE, CODIGO_EMPRESA, DATA, SEQUENCIA, "
                                        "ID_PROPRIEDADE_RURAL) VALUES (30, 1, '2025-03-01 00:00:00', 1, 4)"));
    }

    // Usable once SetUp has got past its skip check; before that server_ is null.
    db::Database &db() { return *server_->db; }

    // GoogleTest builds a new fixture object for each test, so each starts with unused sequences
    // and company 1 as the current one. The expected ids below count from 1 for that reason.
    std::unique_ptr<orbex::test::ServerDatabase> server_;
};

// One statement and the text its single value must have. Results are compared as text, so a
// numeric answer is written as "1" or "0".
struct Case {
    const char *name;
    const char *sql;
    std::optional<QString> expected;   // nullopt: SQL NULL
};

// Dates bound where the text names them: :D a date, :T, :L and :E date-times.
void bindDates(db::Query &q)
{
    // A statement names just some of the parameters, so a name that is not found is passed over
    // instead of being an error.
    const auto set = [&q](const char *name, const QDateTime &value) {
        if (db::Param *p = q.findParam(QString::fromLatin1(name)))
            p->setAsDateTime(value);
    };
    // Bound as a date without a time, so arithmetic on :D starts at midnight: 0.99999 of a day is
    // 86399.136 seconds, which has to come out as 23:59:59 of the same day.
    if (db::Param *p = q.findParam(QStringLiteral("D")))
        p->setAsDate(QDate(2025, 1, 5));
    set("T", QDateTime(QDate(2025, 3, 1), QTime(6, 0, 0)));
    set("L", QDateTime(QDate(2024, 2, 28), QTime(12, 0, 0)));
    set("E", QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)));
    // Half a day as a bound value rather than a literal: 06:00 plus 0.5 gives 18:00.
    if (db::Param *p = q.findParam(QStringLiteral("N")))
        p->setAsFloat(0.5);
}

// A typed code loses blanks, punctuation and accented letters and is put in capitals. If exactly
// ten digits remain they are split four and six, so '2247/251128' becomes 2247-251128; eleven
// digits, or ten after a letter, stay in one piece. The company follows with at least two digits:
// 1 gives 01, 123 stays 123, NULL gives 00. With nothing left to keep, the result is NULL. The
// other code is built from a SIF trimmed and padded to four digits and a yyMMdd date; a missing
// SIF becomes 0000, a missing date makes it NULL.
const Case kCases[] = {
    {"add_days keeps the whole last day", "SELECT fmt_datetime(add_days(:D, 0.99999)) AS R", QStringLiteral("05/01/2025 23:59:59")},
    {"add_days goes back", "SELECT fmt_datetime(add_days(:T, -1.5)) AS R", QStringLiteral("27/02/2025 18:00:00")},
    {"add_days knows leap days", "SELECT fmt_datetime(add_days(:L, 1)) AS R", QStringLiteral("29/02/2024 12:00:00")},
    {"add_days takes a bound number", "SELECT fmt_datetime(add_days(:T, :N)) AS R", QStringLiteral("01/03/2025 18:00:00")},
    {"add_days of null", "SELECT add_days(:T, NULL) AS R", std::nullopt},
    {"add_days compares with stored dates", "SELECT CASE WHEN :T BETWEEN :D AND add_days(:D, 60) THEN 'sim' ELSE 'não' END AS R", QStringLiteral("sim")},
    {"trunc_day", "SELECT fmt_datetime(trunc_day(:E)) AS R", QStringLiteral("31/12/2025 00:00:00")},
    {"fmt_datetime", "SELECT fmt_datetime(:E) AS R", QStringLiteral("31/12/2025 23:59:59")},
    {"fmt_datetime of null", "SELECT fmt_datetime(NULL) AS R", std::nullopt},
    {"traceability code", "SELECT formata_cod_rastreabilidade(1, '2247', :T) AS R", QStringLiteral("2247-250301-01")},
    {"traceability code pads the SIF", "SELECT formata_cod_rastreabilidade(1, ' 47 ', :T) AS R", QStringLiteral("0047-250301-01")},
    {"traceability code without SIF", "SELECT formata_cod_rastreabilidade(12, NULL, :T) AS R", QStringLiteral("0000-250301-12")},
    {"traceability code without date", "SELECT formata_cod_rastreabilidade(1, '2247', NULL) AS R", std::nullopt},
    {"typed code of ten digits", "SELECT reformata_cod_rastreabilidade(1, '2247/251128') AS R", QStringLiteral("2247-251128-01")},
    {"typed code of letters", "SELECT reformata_cod_rastreabilidade(2, 'lote 251114-3') AS R", QStringLiteral("LOTE2511143-02")},
    {"typed code with accents", "SELECT reformata_cod_rastreabilidade(1, 'Lote ação 7') AS R", QStringLiteral("LOTEAO7-01")},
    {"typed code of blanks", "SELECT reformata_cod_rastreabilidade(1, '   ') AS R", std::nullopt},
    {"typed code of a company of three digits", "SELECT reformata_cod_rastreabilidade(123, 'ab-1') AS R", QStringLiteral("AB1-123")},
    {"typed code without a company", "SELECT reformata_cod_rastreabilidade(NULL, '2247251128') AS R", QStringLiteral("2247-251128-00")},
    {"typed code of eleven digits", "SELECT reformata_cod_rastreabilidade(1, '22472511281') AS R", QStringLiteral("22472511281-01")},
    {"typed code of digits and spaces", "SELECT reformata_cod_rastreabilidade(3, ' 2247 251128 ') AS R", QStringLiteral("2247-251128-03")},
    {"typed code of a few digits", "SELECT reformata_cod_rastreabilidade(1, '12 3') AS R", QStringLiteral("123-01")},
    {"typed code of ten digits among letters", "SELECT reformata_cod_rastreabilidade(1, 'x2247251128') AS R", QStringLiteral("X2247251128-01")},
    {"empty typed code", "SELECT reformata_cod_rastreabilidade(1, '') AS R", std::nullopt},
    {"no typed code", "SELECT reformata_cod_rastreabilidade(1, NULL) AS R", std::nullopt},
    {"message of a duplicate (PostgreSQL)", "SELECT mensagem_erro('duplicate key value violates unique constraint \"pk\"') AS R",
     QStringLiteral("Registro duplicado: já existe um registro com esta identificação.")},
    {"message of a duplicate (SQLite)", "SELECT mensagem_erro('UNIQUE constraint failed: PALLET.ID_PALLET') AS R",
     QStringLiteral("Registro duplicado: já existe um registro com esta identificação.")},
    {"message of a row still in use", "SELECT mensagem_erro('update or delete on table \"produto\" violates foreign key constraint \"fk\"') AS R",
     QStringLiteral("O registro não pode ser alterado ou excluído: existem outros registros que dependem dele.")},
    {"message of a missing sequence", "SELECT mensagem_erro('relation \"sq_x\" does not exist') AS R",
     QStringLiteral("Objeto não encontrado no banco de dados. Contate o suporte.")},
    {"unknown message stays", "SELECT mensagem_erro('Tipo de dado inválido!') AS R", QStringLiteral("Tipo de dado inválido!")},
    {"message of null", "SELECT mensagem_erro(NULL) AS R", std::nullopt},
    {"company granted to the user", "SELECT permissao_empresa(1) AS R", QStringLiteral("1")},
    {"company granted to everyone", "SELECT permissao_empresa(2) AS R", QStringLiteral("1")},
    {"company of another user", "SELECT permissao_empresa(3) AS R", QStringLiteral("0")},
    {"unknown company", "SELECT permissao_empresa(9) AS R", QStringLiteral("0")},
    {"farm and town of a lot", "SELECT propriedade_rural_lote_cidade(30) AS R", QStringLiteral("Fazenda Água Limpa - Aquidauana/MS")},
    {"farm of an unknown lot", "SELECT propriedade_rural_lote_cidade(31) AS R", std::nullopt},
    {"database user in capitals", "SELECT CASE WHEN db_user() = UPPER(db_user()) AND LENGTH(db_user()) > 0 THEN 'ok' END AS R", QStringLiteral("ok")},
    {"language settings", "SELECT set_nls_parameters() AS R", QStringLiteral("0")},
    {"nothing pending to record", "SELECT grava_inconsistencia() AS R", QStringLiteral("0")},
    {"nothing pending to forget", "SELECT zera_inconsistencia() AS R", QStringLiteral("0")},
};

// The engines are not compared with each other directly: both must meet the same expected texts,
// which comes to the same thing and also works when a single engine is available.
TEST_P(RoutinesTest, GiveTheSameResultsOnBothEngines)
{
    for (const Case &c : kCases) {
        // The case name is attached to a failure, since all cases report from the same two lines.
        SCOPED_TRACE(c.name);
        const QVariant value = scalar(db(), QString::fromUtf8(c.sql), bindDates);
        // NULL needs its own check because a null QVariant turns into an empty string. In the
        // other branch a NULL result still fails, as none of the expected texts is empty.
        if (!c.expected)
            EXPECT_TRUE(value.isNull()) << value.toString().toStdString();
        else
            EXPECT_EQ(value.toString().toStdString(), c.expected->toStdString());
    }
}

TEST_P(RoutinesTest, SysdateIsTheServerClockToTheSecond)
{
    // The value passes through fmt_datetime so that both engines hand back text in one format,
    // whatever type their drivers use for a date-time.
    const QString text = scalar(db(), QStringLiteral("SELECT fmt_datetime(sysdate()) AS R")).toString();
    const QDateTime server = QDateTime::fromString(text, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    // This has to stop the test: secsTo returns 0 for an invalid date-time, and the tolerance
    // check below would then pass on unreadable text.
    ASSERT_TRUE(server.isValid()) << text.toStdString();
    // Allows five seconds either way for the time the query takes. The comparison is with local
    // time, so a server in another time zone than the test would fail here.
    EXPECT_LE(std::abs(server.secsTo(QDateTime::currentDateTime())), 5);
}

TEST_P(RoutinesTest, NextIdCountsUpAndRefusesUnknownSequences)
{
    EXPECT_EQ(scalar(db(), QStringLiteral("SELECT next_id('SQ_PALLET') AS R")).toLongLong(), 1);
    EXPECT_EQ(scalar(db(), QStringLiteral("SELECT next_id('SQ_PALLET') AS R")).toLongLong(), 2);
    // The name is matched without regard to case: the lower-case spelling draws the third value of
    // the same sequence instead of starting a new one.
    EXPECT_EQ(scalar(db(), QStringLiteral("SELECT next_id('sq_pallet') AS R")).toLongLong(), 3);
    // Each sequence has its own counter, so the three values drawn above do not move this one.
    EXPECT_EQ(scalar(db(), QStringLiteral("SELECT next_id('SQ_BLOQUEIO_LOTE_ENTRADA') AS R")).toLongLong(), 1);
    try {
        scalar(db(), QStringLiteral("SELECT next_id('SQ_NAO_EXISTE') AS R"));
        // Reached when no exception was thrown. In the handler the translation runs on the same
        // connection, so the failed statement must leave the session usable; the message is bound
        // as a parameter because it may hold quotes.
        FAIL() << "an unknown sequence gave a value";
    } catch (const db::DatabaseError &e) {
        // The exception window's translation knows the message of both engines.
        EXPECT_EQ(scalar(db(), QStringLiteral("SELECT mensagem_erro(:M) AS R"),
                         [&](db::Query &q) { q.param(QStringLiteral("M")).setAsString(e.message()); })
                      .toString(),
                  QStringLiteral("Objeto não encontrado no banco de dados. Contate o suporte."));
    }
}

TEST_P(RoutinesTest, NextIdInsideAnInsertGivesEachRowItsOwn)
{
    // Three rows under one key, there to make the INSERT ... SELECT statements below produce three
    // rows each.
    db().executeDirect(QStringLiteral("INSERT INTO CLAUSULA_IN (CHAVE, NUMERO) VALUES (5, 1), (5, 2), (5, 3)"));
    // The argument is a constant, so an engine that evaluated next_id once for the statement would
    // give three pallets the same id.
    db().executeDirect(QStringLiteral("INSERT INTO PALLET (ID_PALLET, CODIGO_EMPRESA, DATA_ABERTURA, SITUACAO) "
                                      "SELECT next_id('SQ_PALLET'), 1, sysdate(), 'I' FROM CLAUSULA_IN WHERE CHAVE = 5"));
    // Three distinct ids with a highest of 3 mean 1, 2 and 3, with no value drawn and thrown away.
    EXPECT_EQ(orbex::test::count(db(), QStringLiteral("SELECT COUNT(DISTINCT ID_PALLET) AS N FROM PALLET")), 3);
    EXPECT_EQ(orbex::test::count(db(), QStringLiteral("SELECT MAX(ID_PALLET) AS N FROM PALLET")), 3);

    // The same statement run again, and a sequence named by each row rather than once for the statement.
    db::Query insert(&db());
    // The sequence name now depends on the row, so it cannot be worked out ahead of the scan. With
    // :Z at 0 the numbers 1, 2 and 3 all pass the test and name SQ_PALLET; a row failing it would
    // pass NULL, as the CASE has no ELSE.
    insert.setText(QStringLiteral("INSERT INTO PALLET (ID_PALLET, CODIGO_EMPRESA, DATA_ABERTURA, SITUACAO) "
                                  "SELECT next_id(CASE WHEN NUMERO > :Z THEN 'SQ_PALLET' END), 1, sysdate(), 'I' "
                                  "FROM CLAUSULA_IN WHERE CHAVE = 5"));
    insert.param(QStringLiteral("Z")).setAsInteger(0);
    insert.execSql();
    // Runs again with the text and :Z left as they are. Three pallets from the first insert and
    // three from each run here make 9, and the second run must draw new values rather than repeat
    // the first.
    insert.execSql();
    EXPECT_EQ(orbex::test::count(db(), QStringLiteral("SELECT COUNT(DISTINCT ID_PALLET) AS N FROM PALLET")), 9);
    EXPECT_EQ(orbex::test::count(db(), QStringLiteral("SELECT MAX(ID_PALLET) AS N FROM PALLET")), 9);
}

TEST_P(RoutinesTest, CurrentCompanyBelongsToEachSession)
{
    // A second session on the same database, opened before the company changes so that it could
    // pick up the change if the setting were shared.
    auto other = server_->another(QStringLiteral("Other"));
    EXPECT_EQ(scalar(db(), QStringLiteral("SELECT get_empresa() AS R")).toInt(), 1);
    // The routine returns the company now in force. It is bound as a float and must still come
    // back as the whole number 5.
    EXPECT_EQ(scalar(db(), QStringLiteral("SELECT set_empresa(:E) AS R"),
                     [](db::Query &q) { q.param(QStringLiteral("E")).setAsFloat(5); })
                  .toInt(),
              5);
    EXPECT_EQ(scalar(db(), QStringLiteral("SELECT get_empresa() AS R")).toInt(), 5);
    EXPECT_EQ(scalar(*other, QStringLiteral("SELECT get_empresa() AS R")).toInt(), 1);
    // NULL leaves the company alone and returns the current one, so the answer is the 5 set above
    // and not the starting 1.
    EXPECT_EQ(scalar(db(), QStringLiteral("SELECT set_empresa(NULL) AS R")).toInt(), 5);
    // A second preparation of the session keeps its company.
    server::prepareSession(db().engine(), db().nativeHandle());
    EXPECT_EQ(scalar(db(), QStringLiteral("SELECT get_empresa() AS R")).toInt(), 5);
}

TEST_P(RoutinesTest, InconsistenciesAreRecordedAndClearedForTheSessionUser)
{
    db().executeDirect(QStringLiteral(
        "INSERT INTO INCONSISTENCIA_CONTABIL_PENDENTE (USUARIO, CODIGO_EMPRESA, CHAVE, ESPECIE, DESCRICAO_ERRO) "
        "SELECT db_user(), 1, 10, 'NF-e', 'Conta contábil não parametrizada'"));
    db().executeDirect(QStringLiteral(
        "INSERT INTO INCONSISTENCIA_CONTABIL_PENDENTE (USUARIO, CODIGO_EMPRESA, CHAVE, ESPECIE, DESCRICAO_ERRO) "
        "SELECT db_user(), 1, 11, 'NF-e', 'Centro de custo inativo'"));
    // A row of another user, which neither routine may touch.
    db().executeDirect(QStringLiteral(
        "INSERT INTO INCONSISTENCIA_CONTABIL_PENDENTE (USUARIO, CODIGO_EMPRESA, CHAVE, ESPECIE, DESCRICAO_ERRO) "
        "VALUES ('OUTRO', 1, 12, 'NF-e', 'De outro usuário')"));
    // Recording copies the two pending rows of this user and returns how many there were. They
    // stay pending, which is why clearing them below counts 2 again.
    EXPECT_EQ(scalar(db(), QStringLiteral("SELECT grava_inconsistencia() AS R")).toInt(), 2);
    EXPECT_EQ(orbex::test::count(db(), QStringLiteral("SELECT COUNT(*) AS N FROM INCONSISTENCIA_CONTABILIZACAO")), 2);
    EXPECT_EQ(scalar(db(), QStringLiteral("SELECT zera_inconsistencia() AS R")).toInt(), 2);
    // The row left is the one of 'OUTRO'.
    EXPECT_EQ(orbex::test::count(db(), QStringLiteral("SELECT COUNT(*) AS N FROM INCONSISTENCIA_CONTABIL_PENDENTE")), 1);
}

TEST_P(RoutinesTest, TheInconsistencyListBelongsToEachSession)
{
    // Two workstations under one database user: one resets (the error
    // window's reset: zera_inconsistencia and the emptying of the list)
    // while the other still shows its list.
    auto other = server_->another(QStringLiteral("Other"));
    // One pending row under the shared database user. Both sessions see it, so each of them
    // records it into its own list and gets 1.
    db().executeDirect(QStringLiteral(
        "INSERT INTO INCONSISTENCIA_CONTABIL_PENDENTE (USUARIO, CODIGO_EMPRESA, CHAVE, ESPECIE, DESCRICAO_ERRO) "
        "SELECT db_user(), 1, 10, 'NF-e', 'Conta contábil não parametrizada'"));
    EXPECT_EQ(scalar(db(), QStringLiteral("SELECT grava_inconsistencia() AS R")).toInt(), 1);
    EXPECT_EQ(scalar(*other, QStringLiteral("SELECT grava_inconsistencia() AS R")).toInt(), 1);
    other->executeDirect(QStringLiteral("SELECT zera_inconsistencia()"));
    // Without a WHERE clause, yet it must empty the list of this session alone; the count on the
    // first session below still finds its row.
    other->executeDirect(QStringLiteral("DELETE FROM INCONSISTENCIA_CONTABILIZACAO"));
    EXPECT_EQ(orbex::test::count(*other, QStringLiteral("SELECT COUNT(*) AS N FROM INCONSISTENCIA_CONTABILIZACAO")), 0);
    EXPECT_EQ(orbex::test::count(db(), QStringLiteral("SELECT COUNT(*) AS N FROM INCONSISTENCIA_CONTABILIZACAO")), 1);
}

// TEST_P bodies run only for the engines an instantiation supplies, so a new parameterised suite
// needs a line like this one.
QC_INSTANTIATE_ENGINES(RoutinesTest);

} // namespace
