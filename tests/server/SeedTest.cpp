// The demo plant: the same seed writes the same rows on both engines, every
// label state occurs, and the block history agrees with the labels' flags.

#include "support/ServerDatabase.h"

#include <QCryptographicHash>
#include <map>

using namespace orbex;
using orbex::test::count;
using orbex::test::scalar;

namespace {

// Seeds demo plants and checks that they are repeatable and consistent. To compare two databases,
// even of different engines, the helpers list the tables, bring each value to one text form and
// reduce each table to a line with its row count and digest; a smaller helper prints the rows of a
// query in full. The remaining tests query a single plant for the rules the data must keep: its
// label statuses, block history, shared label numbers, last day and sequences.
class SeedTest : public orbex::test::EngineTest {};

QStringList tables(db::Database &database)
{
    db::Query query(&database);
    // Both branches must yield the same names, as the lists feed a comparison between engines.
    // That is why SQLite's own tables and ORBEX_SEQUENCE are left out on the SQLite side.
    query.setText(database.engine() == db::Engine::SQLite
                      ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                       "AND name <> 'ORBEX_SEQUENCE' AND name NOT LIKE 'sqlite%' ORDER BY name")
                      : QStringLiteral("SELECT UPPER(table_name) FROM information_schema.tables "
                                       "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE' "
                                       "ORDER BY 1"));
    query.open();
    QStringList names;
    for (int r = 0; r < query.rowCount(); ++r)
        names << query.value(r, 0).toString().toUpper();
    // Sorted again here because the engines' collations may order names differently, for example
    // around underscores.
    names.sort();
    return names;
}

QString canonical(const QVariant &v)
{
    // A marker of its own keeps NULL apart from an empty string, which would otherwise give the
    // same digest.
    if (v.isNull())
        return QStringLiteral("<null>");
    switch (v.typeId()) {
    // Fifteen significant digits drop differences in the last bits of a double. A whole number
    // loses its decimals, so 7.0 gives "7", the same as an integer 7 from the other engine.
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Written with a midnight time so that a value delivered as a date matches the same day
    // delivered as a date-time: both give "2025-11-28 00:00:00".
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    default: return v.toString();
    }
}

// One line per table: its row count and a digest of every row's every
// value, in key order.
std::string contentOf(db::Database &database)
{
    QString digests;
    for (const QString &table : tables(database)) {
        db::Query query(&database);
        // The digest depends on row order, so the first two columns must settle it. A table with
        // ties on both could differ between runs, and one with a single column would make the
        // statement fail.
        query.setText(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(table));
        query.open();
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (int r = 0; r < query.rowCount(); ++r) {
            // The separator marks where a value ends; without it "ab", "c" and "a", "bc" would
            // give the same digest.
            for (int c = 0; c < query.fieldCount(); ++c)
                hash.addData((canonical(query.value(r, c)) + QLatin1Char('\x1f')).toUtf8());
            hash.addData("\n");
        }
        // labelsOf relies on this shape: the table name at the start of a line, followed by a
        // space.
        digests += QStringLiteral("%1 %2 %3\n").arg(table).arg(query.rowCount()).arg(QString::fromLatin1(hash.result().toHex()));
    }
    return digests.toStdString();
}

std::string labelsOf(const std::string &content)
{
    // The newline before and the space after pin the whole name, so BLOQUEIO_LOTE_ENTRADA or
    // ITEM_LOTE_DEVOLUCAO cannot match. The table must not be on the first line; if it is not
    // found, substr throws.
    const size_t at = content.find("\nLOTE_ENTRADA ");
    return content.substr(at, content.find('\n', at + 1) - at);
}

TEST_P(SeedTest, TheSameSeedWritesTheSameRows)
{
    orbex::test::ServerDatabase first(engine(), true, 1000);
    // Seeded here, not copied from the run's template that `first` is.
    orbex::test::ServerDatabase second(engine(), false);
    // The seed is spelled out here while `first` takes the default, so the two must stay equal for
    // the digests to match.
    orbex::test::makePlant(*second.db, 1000, 20261215);
    orbex::test::ServerDatabase other(engine(), true, 1000, 7);
    const auto digests = contentOf(*first.db);
    EXPECT_EQ(digests, contentOf(*second.db));
    // Compares the label table alone: tables that do not depend on the seed may well be equal, and
    // the check should not rest on them.
    EXPECT_NE(labelsOf(digests), labelsOf(contentOf(*other.db)));
    EXPECT_EQ(count(*first.db, QStringLiteral("SELECT COUNT(*) AS N FROM LOTE_ENTRADA")), 1000);
}

// Each label's latest block operation as the label row shows it (not its identifiers, which the earlier
// blocks of a longer history move on).
const char *const kLatestOperations =
    "SELECT ID_LOTE_ENTRADA, SITUACAO_BLOQUEIO, DATA_OPERACAO, NUMERO_DOCUMENTO_OPERACAO, OBSERVACAO_PARECER,"
    "       DATA_BLOQUEIO, USUARIO_BLOQUEIO, DESCRICAO_SETOR_INDUSTRIA, DESCRICAO_MOTIVO_BLOQUEIO, NUMERO_DOCUMENTO"
    "  FROM V_LOTE_ENTRADA ORDER BY ID_LOTE_ENTRADA";

std::string rowsOf(db::Database &database, const char *sql)
{
    // Gives the rows as text instead of a digest, so that a failed comparison shows which label
    // differs.
    db::Query query(&database);
    query.setText(QString::fromLatin1(sql));
    query.open();
    QString text;
    for (int r = 0; r < query.rowCount(); ++r) {
        for (int c = 0; c < query.fieldCount(); ++c)
            text += canonical(query.value(r, c)) + QLatin1Char('|');
        text += QLatin1Char('\n');
    }
    return text.toStdString();
}

TEST_P(SeedTest, ALongerBlockHistoryKeepsTheLabelsAndTheirLatestOperation)
{
    orbex::test::ServerDatabase plant(engine(), true, 1000);
    orbex::test::ServerDatabase longer(engine(), false);
    // The database was made without a schema, and seeding needs the tables to exist.
    server::createSchema(*longer.db);
    server::SeedOptions options;
    options.labels = 1000;
    // The seed number is left at its default, so the history length is the one setting meant to
    // differ from the plant above.
    options.blockHistory = 10;
    server::seed(*longer.db, options);

    EXPECT_EQ(labelsOf(contentOf(*plant.db)), labelsOf(contentOf(*longer.db)));
    EXPECT_EQ(rowsOf(*plant.db, kLatestOperations), rowsOf(*longer.db, kLatestOperations));
    const char *const history = "SELECT COUNT(*) AS N FROM HIST_BLOQUEIO_LOTE_ENTRADA";
    const char *const labels = "SELECT COUNT(DISTINCT ID_LOTE_ENTRADA) AS N FROM HIST_BLOQUEIO_LOTE_ENTRADA";
    // A lower bound rather than an exact factor: if the plain plant had 50 history rows, the
    // longer one would need at least 450.
    EXPECT_GE(count(*longer.db, QString::fromLatin1(history)), 9 * count(*plant.db, QString::fromLatin1(history)));
    // The extra rows belong to labels that already had a history; no further label gains one.
    EXPECT_EQ(count(*longer.db, QString::fromLatin1(labels)), count(*plant.db, QString::fromLatin1(labels)));
    // Every earlier block was released.
    EXPECT_EQ(count(*longer.db, QStringLiteral("SELECT COUNT(*) AS N FROM BLOQUEIO_LOTE_ENTRADA WHERE DATA_DESBLOQUEIO IS NULL")),
              count(*plant.db, QStringLiteral("SELECT COUNT(*) AS N FROM BLOQUEIO_LOTE_ENTRADA WHERE DATA_DESBLOQUEIO IS NULL")));
}

// The demo plant's calendar ends on the day asked (./dev run asks for the day
// it seeds); without it, on the fixed day the tests rely on.
TEST_P(SeedTest, TheCalendarEndsOnTheLastDayAsked)
{
    // The latest production date stands for the end of the calendar.
    const QString last = QStringLiteral("SELECT MAX(DATA_PRODUCAO) AS D FROM LOTE_ENTRADA");
    orbex::test::ServerDatabase fixed(engine(), true, 1000);
    // A timestamp on PostgreSQL, its text on SQLite: the day is the first ten characters of either.
    EXPECT_EQ(orbex::test::scalar(*fixed.db, last).toString().left(10), QStringLiteral("2025-11-28"));
    orbex::test::ServerDatabase today(engine(), false);
    server::createSchema(*today.db);
    server::SeedOptions options;
    // The number of labels stays at its default, so this also needs the default plant to reach its
    // last day.
    options.lastDay = QDate(2026, 12, 15);
    server::seed(*today.db, options);
    EXPECT_EQ(orbex::test::scalar(*today.db, last).toString().left(10), QStringLiteral("2026-12-15"));
}

// A plain TEST, because it needs both engines at once and a parameterised one would see them in
// turn.
TEST(SeedEngines, TheSameSeedWritesTheSameRowsOnBothEngines)
{
    if (!orbex::test::postgresAvailable()) {
        // With QC_REQUIRE_PG=1 a missing server is a failure, so a run meant to cover PostgreSQL
        // cannot pass by skipping.
        if (qEnvironmentVariable("QC_REQUIRE_PG") == QLatin1String("1"))
            FAIL() << "QC_REQUIRE_PG=1 but QC_TEST_PG names no PostgreSQL server";
        GTEST_SKIP() << "QC_TEST_PG not set";
    }
    orbex::test::ServerDatabase lite(db::Engine::SQLite, true, 1000);
    orbex::test::ServerDatabase pg(db::Engine::PostgreSQL, true, 1000);
    EXPECT_EQ(contentOf(*lite.db), contentOf(*pg.db));
}

// The label status rule of the label search, over the flags.
const char *const kStatusCounts =
    "SELECT S.STATUS, COUNT(*) AS N FROM ("
    " SELECT CASE"
    "  WHEN LE.BLOQUEADO = 0 AND LE.EXPEDIDO = 0 AND LE.CANCELADO = 0 AND LE.ID_ITEM_RECEPCAO_PRODUTO IS NULL"
    "       AND LE.ID_ITEM_LOTE_DEVOLUCAO IS NULL THEN 'Produzida'"
    "  WHEN LE.BLOQUEADO = 0 AND LE.EXPEDIDO = 0 AND LE.CANCELADO = 0 AND LE.ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL"
    "       THEN 'Recepcionada'"
    "  WHEN LE.BLOQUEADO = 0 AND LE.EXPEDIDO = 1 AND LE.ID_ITEM_PEDIDO_LOTE IS NOT NULL"
    "       AND COALESCE(LE.LIBERADO_SAIDA, 0) = 0 THEN 'Expedida'"
    "  WHEN LE.BLOQUEADO = 0 AND LE.EXPEDIDO = 1 AND LE.ID_ITEM_PEDIDO_LOTE IS NOT NULL"
    "       AND COALESCE(LE.LIBERADO_SAIDA, 0) = 1 THEN 'Vendida'"
    "  WHEN LE.BLOQUEADO = 0 AND LE.EXPEDIDO = 0 AND LE.CANCELADO = 0 AND LE.ID_ITEM_LOTE_DEVOLUCAO IS NOT NULL"
    "       THEN 'Devolvida'"
    "  WHEN LE.BLOQUEADO = 0 AND LE.CANCELADO = 1 AND PD.ID_PESAGEM_DESOSSA IS NOT NULL THEN 'Consumida Produção'"
    "  WHEN LE.BLOQUEADO = 0 AND LE.CANCELADO = 1 THEN 'Cancelada'"
    "  WHEN LE.BLOQUEADO = 0 AND LE.ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL THEN 'Requisitada'"
    "  WHEN LE.BLOQUEADO = 1 THEN 'Bloqueada'"
    "  ELSE '(sem status)' END AS STATUS"
    " FROM LOTE_ENTRADA LE LEFT JOIN PESAGEM_DESOSSA PD ON PD.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA) S"
    " GROUP BY S.STATUS ORDER BY S.STATUS";

TEST_P(SeedTest, LabelsComeInEveryStatus)
{
    // Two seeds, so that a status does not merely happen to occur with one of them.
    for (quint32 seed : {20261215u, 7u}) {
        SCOPED_TRACE(seed);
        orbex::test::ServerDatabase server(engine(), true, 1000, seed);
        db::Query query(server.db.get());
        // Read as UTF-8 because the statement holds the accented 'Consumida Produção'.
        query.setText(QString::fromUtf8(kStatusCounts));
        query.open();
        QStringList states;
        for (int r = 0; r < query.rowCount(); ++r)
            states << query.value(r, 0).toString();
        // An exact match also proves that no label falls through to '(sem status)'. The CASE takes
        // the first branch that fits: a received label that is shipped but has no order item
        // misses the earlier ones and ends as "Requisitada".
        EXPECT_EQ(states, (QStringList{"Bloqueada", "Cancelada", "Consumida Produção", "Devolvida", "Expedida",
                                       "Produzida", "Recepcionada", "Requisitada", "Vendida"}));
    }
}

TEST_P(SeedTest, BlockHistoryAgreesWithTheLabels)
{
    orbex::test::ServerDatabase server(engine(), true, 1000);
    db::Database &db = *server.db;
    // A label is blocked exactly when its latest history row blocks it.
    EXPECT_EQ(count(db, QStringLiteral(
                            "SELECT COUNT(*) AS N FROM LOTE_ENTRADA LE"
                            "  LEFT JOIN V_HIST_BLOQUEIO_LOTE_ENTRADA H ON H.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA"
                            " WHERE LE.BLOQUEADO <> COALESCE(H.BLOQUEADO, 0)")),
              0);
    // The view must hold one row per label that has a history. A duplicate there would repeat
    // labels in any join with it.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) AS N FROM V_HIST_BLOQUEIO_LOTE_ENTRADA")),
              count(db, QStringLiteral("SELECT COUNT(DISTINCT ID_LOTE_ENTRADA) AS N FROM HIST_BLOQUEIO_LOTE_ENTRADA")));
    // Open and released blocks, quality blocks and return blocks.
    EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) AS N FROM BLOQUEIO_LOTE_ENTRADA WHERE DATA_DESBLOQUEIO IS NULL"
                                       " AND ID_BOLETIM_OCORRENCIA_DEV IS NULL")), 0);
    EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) AS N FROM BLOQUEIO_LOTE_ENTRADA WHERE DATA_DESBLOQUEIO IS NOT NULL"
                                       " AND ID_BOLETIM_OCORRENCIA_DEV IS NULL")), 0);
    EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) AS N FROM BLOQUEIO_LOTE_ENTRADA"
                                       " WHERE ID_BOLETIM_OCORRENCIA_DEV IS NOT NULL")), 0);
    // Every open block still holds a label, and no history row of a label
    // comes before the label was printed.
    EXPECT_EQ(count(db, QStringLiteral(
                            "SELECT COUNT(*) AS N FROM BLOQUEIO_LOTE_ENTRADA B WHERE B.DATA_DESBLOQUEIO IS NULL"
                            "   AND NOT EXISTS (SELECT 1 FROM V_HIST_BLOQUEIO_LOTE_ENTRADA H"
                            "                    WHERE H.ID_BLOQUEIO_LOTE_ENTRADA = B.ID_BLOQUEIO_LOTE_ENTRADA"
                            "                      AND H.BLOQUEADO = 1)")),
              0);
    // Counts the history rows dated before their label; a block at the very moment of printing is
    // allowed.
    EXPECT_EQ(count(db, QStringLiteral(
                            "SELECT COUNT(*) AS N FROM HIST_BLOQUEIO_LOTE_ENTRADA H"
                            "  JOIN LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = H.ID_LOTE_ENTRADA"
                            " WHERE H.DATA_OPERACAO < LE.DATA_ETIQUETA")),
              0);
}

TEST_P(SeedTest, SomeLabelNumbersAreSharedByTwoBoxes)
{
    orbex::test::ServerDatabase server(engine(), true, 1000);
    // Grouped by warehouse too, so both boxes are in the same one. A label number is therefore no
    // unique key, and a search by it has to cope with two rows.
    EXPECT_GT(count(*server.db, QStringLiteral(
                                    "SELECT COUNT(*) AS N FROM (SELECT NUMERO_CAIXA FROM LOTE_ENTRADA"
                                    " GROUP BY NUMERO_CAIXA, CODIGO_ALMOXARIFADO HAVING COUNT(*) = 2) S")),
              0);
}

TEST_P(SeedTest, SequencesContinueAfterTheData)
{
    orbex::test::ServerDatabase server(engine(), true, 1000);
    const std::pair<const char *, const char *> keys[] = {
        {"SQ_LOTE_ENTRADA", "SELECT MAX(ID_LOTE_ENTRADA) AS N FROM LOTE_ENTRADA"},
        {"SQ_BLOQUEIO_LOTE_ENTRADA", "SELECT MAX(ID_BLOQUEIO_LOTE_ENTRADA) AS N FROM BLOQUEIO_LOTE_ENTRADA"},
        {"SQ_HIST_BLOQUEIO_LOTE_ENTRADA", "SELECT MAX(ID_HIST_BLOQUEIO_LOTE_ENTRADA) AS N FROM HIST_BLOQUEIO_LOTE_ENTRADA"},
    };
    for (const auto &[sequence, max] : keys)
        EXPECT_EQ(scalar(*server.db, QStringLiteral("SELECT next_id('%1') AS R").arg(QLatin1String(sequence))).toLongLong(),
                  count(*server.db, QString::fromLatin1(max)) + 1)
            << sequence;
}

QC_INSTANTIATE_ENGINES(SeedTest);

} // namespace
