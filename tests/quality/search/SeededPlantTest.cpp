// The label search and the block / release procedure over the demo plant that
// the seed writes (two companies, receipts, returns with return blocks,
// shipped, cancelled and deboned boxes, open and released blocks, shared label
// numbers), checked against oracles written apart from the label query: plain
// conditions on the base tables, and the block history read row by row.

#include "quality/data/BloqueioLoteEntrada.h"
#include "quality/data/LabelSearch.h"

#include "data/U_ORBEX.h"
#include "db/Database.h"
#include "db/Query.h"
#include "support/ServerDatabase.h"
#include "support/SetDifference.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace {

using orbex::db::Query;
using orbex::quality::DateRange;
using orbex::quality::LabelFilters;
using orbex::quality::OperacaoBloqueio;
using Ids = std::set<qint64>;
using orbex::test::sameSet;

// The closed list of texts the STATUS column may show. checkRows() also accepts an empty status,
// for a label to which no rule applies.
const char *const StatusTexts[] = {"Produzida", "Recepcionada", "Expedida",  "Vendida",   "Devolvida",
                                   "Consumida Produção", "Cancelada", "Requisitada", "Bloqueada"};

// What the base tables say about the labels, read without the label query.
struct Plant {
    // One label as its row in LOTE_ENTRADA gives it. The bools say whether a link or a deboning
    // record is there at all; the ints keep the stored flags, so they can be compared with what
    // the search shows.
    struct Box {
        QString numero;
        int bloqueado = 0, expedido = 0, cancelado = 0, liberado = 0;
        bool recepcao = false, devolucao = false, pedido = false, desossa = false;
        qint64 bo = 0;   // the occurrence report of its return, 0 without one
    };
    // One row of the block history. readPlant() fills it by position, so the order of the fields
    // must stay that of its initialiser: id, label, block, flag, date, document.
    struct Hist {
        qint64 id = 0, label = 0, bloqueio = 0;   // bloqueio 0: none
        int bloqueado = 0;
        QDateTime data;
        QString documento;
    };
    std::map<qint64, Box> boxes;
    std::map<qint64, Hist> latest;        // each label's latest history row (latest date, then highest id)
    std::map<qint64, qint64> blockBo;     // block -> its occurrence report (0 without one)
    std::map<qint64, std::vector<Hist>> historyOf;   // block -> its history rows

    // A return block of the label's own return holds it.
    bool heldByOwnReturn(qint64 label) const
    {
        // The label's latest history row must be a block, and that block must carry the same
        // occurrence report as the label's return.
        const auto h = latest.find(label);
        const Box &b = boxes.at(label);
        // Both tests against 0 are needed. A label without a return and a block without a report
        // each hold 0, and the two zeros would otherwise compare equal and make an ordinary
        // quality block look like a return block.
        return h != latest.end() && h->second.bloqueado == 1 && b.bo != 0 && h->second.bloqueio != 0
               && blockBo.at(h->second.bloqueio) == b.bo;
    }
    // The first of the status rules that holds.
    QString status(qint64 label) const
    {
        // The rules are tried from top to bottom and the first that holds gives the text, so
        // moving one changes the result for labels that meet several.
        const Box &l = boxes.at(label);
        const bool free = l.bloqueado != 1;
        // In stock means neither shipped nor cancelled.
        const bool stock = !l.expedido && !l.cancelado;
        // The block comes first: a blocked box reads "Bloqueada" whatever else is true of it.
        if (!free)
            return QStringLiteral("Bloqueada");
        if (stock && !l.recepcao && !l.devolucao)
            return QStringLiteral("Produzida");
        // Comes before the return rule, so a box in stock that has both a receipt item and a
        // return item reads "Recepcionada".
        if (stock && l.recepcao)
            return QStringLiteral("Recepcionada");
        // A shipped box needs an order item to be "Expedida" or "Vendida"; without one it goes on
        // to the rules below.
        if (l.expedido && l.pedido)
            return l.liberado == 1 ? QStringLiteral("Vendida") : QStringLiteral("Expedida");
        if (stock && l.devolucao)
            return QStringLiteral("Devolvida");
        if (l.cancelado)
            return l.desossa ? QStringLiteral("Consumida Produção") : QStringLiteral("Cancelada");
        // What gets this far with a receipt is shipped, not cancelled and without an order item.
        // The same box without a receipt gets no status at all.
        if (l.recepcao)
            return QStringLiteral("Requisitada");
        return {};
    }
};

// A search as a user runs it, and the same question put to the base tables.
struct Case {
    std::string name;
    LabelFilters filters;
    // By default a case lists free and blocked labels alike and does not keep returns apart.
    int situacao = 2, ativa = 0;
    QString where;                                 // the oracle's conditions on LE
    std::function<void(Query &)> bind;
    std::function<bool(qint64)> also;              // the oracle's history-bound conditions
};

// Reads an id or a flag, with null as 0, which is why 0 stands for "no block" and "no report"
// throughout the oracles. The value passes through a double, exact for whole numbers up to 2 to
// the 53rd.
qint64 id(const QVariant &v) { return v.isNull() ? 0 : qint64(v.toDouble()); }

// Holds the two sides that the tests compare. readPlant(), heldBy() and the conditions in a Case
// work on the base tables; search() goes through the module. check() sets one against the other
// for a search, and releaseBlocks() does so for a release.
class SeededPlantTest : public orbex::test::EngineTest {
protected:
    // A small plant (20 days, 2,000 boxes) of a fixed seed: the cases pick
    // their places and documents from it. The module's connection is the
    // test's, so the IN-list routines reach it.
    void SetUp() override
    {
        EngineTest::SetUp();
        // The base SetUp may have skipped or failed the test, which does not end this function by
        // itself.
        if (IsSkipped() || HasFailure())
            return;
        server = std::make_unique<orbex::test::ServerDatabase>(engine(), true, 2000, 20261215);
    }
    void TearDown() override { server.reset(); }

    orbex::db::Database &db() { return *server->db; }

    // Opens a query on the test's database. The text is set before bind runs, since bind fills
    // parameters that the text names.
    std::unique_ptr<Query> query(const QString &sql, const std::function<void(Query &)> &bind = {})
    {
        auto q = std::make_unique<Query>(&db());
        q->setText(sql);
        if (bind)
            bind(*q);
        q->open();
        return q;
    }
    // The first column of each row as a set, so the SQL given must select the id first.
    Ids ids(const QString &sql, const std::function<void(Query &)> &bind = {})
    {
        const auto q = query(sql, bind);
        Ids result;
        for (int r = 0; r < q->rowCount(); ++r)
            result.insert(id(q->value(r, 0)));
        return result;
    }
    // The first value of a result as a number; a null gives 0, as id() does.
    qint64 number(const QString &sql, const std::function<void(Query &)> &bind = {})
    {
        return id(orbex::test::scalar(db(), sql, bind));
    }

    // Takes a snapshot of the labels, the blocks and the history. It does not follow later
    // changes, so a test reads it again after each operation it wants to see.
    Plant readPlant()
    {
        Plant p;
        // The deboning count and the occurrence report come from subqueries and not from joins, so
        // that each label gives exactly one row. The columns are read by position below and must
        // keep this order.
        const auto labels = query(QStringLiteral(
            "SELECT LE.ID_LOTE_ENTRADA, LE.NUMERO_CAIXA, LE.BLOQUEADO, LE.EXPEDIDO, LE.CANCELADO, "
            "       COALESCE(LE.LIBERADO_SAIDA, 0), LE.ID_ITEM_RECEPCAO_PRODUTO, LE.ID_ITEM_LOTE_DEVOLUCAO, "
            "       LE.ID_ITEM_PEDIDO_LOTE, "
            "       (SELECT COUNT(*) FROM PESAGEM_DESOSSA P WHERE P.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA), "
            "       (SELECT LD.ID_BOLETIM_OCORRENCIA_DEV FROM ITEM_LOTE_DEVOLUCAO I "
            "          JOIN LOTE_DEVOLUCAO LD ON LD.ID_LOTE_DEVOLUCAO = I.ID_LOTE_DEVOLUCAO "
            "         WHERE I.ID_ITEM_LOTE_DEVOLUCAO = LE.ID_ITEM_LOTE_DEVOLUCAO) "
            "  FROM LOTE_ENTRADA LE"));
        for (int r = 0; r < labels->rowCount(); ++r) {
            Plant::Box b;
            b.numero = labels->value(r, 1).toString();
            b.bloqueado = int(id(labels->value(r, 2)));
            b.expedido = int(id(labels->value(r, 3)));
            b.cancelado = int(id(labels->value(r, 4)));
            b.liberado = int(id(labels->value(r, 5)));
            // For the receipt, the return and the order item it matters just whether the label has
            // one, so the null test is enough.
            b.recepcao = !labels->isNull(r, 6);
            b.devolucao = !labels->isNull(r, 7);
            b.pedido = !labels->isNull(r, 8);
            b.desossa = id(labels->value(r, 9)) > 0;
            b.bo = id(labels->value(r, 10));
            p.boxes[id(labels->value(r, 0))] = b;
        }
        const auto blocks = query(QStringLiteral(
            "SELECT ID_BLOQUEIO_LOTE_ENTRADA, ID_BOLETIM_OCORRENCIA_DEV FROM BLOQUEIO_LOTE_ENTRADA"));
        for (int r = 0; r < blocks->rowCount(); ++r)
            p.blockBo[id(blocks->value(r, 0))] = id(blocks->value(r, 1));
        const auto history = query(QStringLiteral(
            "SELECT ID_HIST_BLOQUEIO_LOTE_ENTRADA, ID_LOTE_ENTRADA, ID_BLOQUEIO_LOTE_ENTRADA, BLOQUEADO, "
            "       DATA_OPERACAO, NUMERO_DOCUMENTO FROM HIST_BLOQUEIO_LOTE_ENTRADA"));
        for (int r = 0; r < history->rowCount(); ++r) {
            Plant::Hist h{id(history->value(r, 0)), id(history->value(r, 1)), id(history->value(r, 2)),
                          int(id(history->value(r, 3))), history->value(r, 4).toDateTime(),
                          history->value(r, 5).toString()};
            // A release of single labels writes rows without a block. Those stay out of historyOf,
            // yet they still take part in the choice of the latest row below.
            if (h.bloqueio)
                p.historyOf[h.bloqueio].push_back(h);
            // The history comes in no particular order. The first row seen for a label is stored,
            // and later ones replace it just when they are newer.
            auto [it, fresh] = p.latest.try_emplace(h.label, h);
            // Compares the date first and the id second. Two rows of one label written in the same
            // second, with ids 40 and 41, leave 41 as the latest.
            if (!fresh && std::tie(h.data, h.id) > std::tie(it->second.data, it->second.id))
                it->second = h;
        }
        return p;
    }

    struct Result {
        // Kept as a vector and not as a set, so that a label listed twice stays visible to
        // check(). Entry n belongs to row n of the query.
        std::vector<qint64> order;   // ID_LOTE_ENTRADA as listed
        std::unique_ptr<Query> rows;
    };
    Result search(const LabelFilters &filters, int situacao, int ativaBloqueioDevolucao)
    {
        // The query is held by pointer, so the result can be returned and its rows still read
        // afterwards.
        Result r{{}, std::make_unique<Query>(&db())};
        orbex::quality::loadLabelQuery(*r.rows);
        orbex::quality::AplicaFiltrosEtiquetas(*r.rows, filters);
        orbex::quality::bindLabelSearchState(*r.rows, situacao, 0, ativaBloqueioDevolucao);
        r.rows->open();
        const int column = r.rows->fieldIndex(QStringLiteral("ID_LOTE_ENTRADA"));
        for (int row = 0; row < r.rows->rowCount(); ++row)
            r.order.push_back(id(r.rows->value(row, column)));
        return r;
    }

    // Every row against the plant: listed once, its status, flag, block
    // columns and label count.
    void checkRows(const Result &r, const Plant &p)
    {
        Query &q = *r.rows;
        // The label count is expected to follow the rows listed, not the table, so the oracle
        // counts the numbers in the result itself. That takes a full pass before the rows can be
        // checked.
        std::map<QString, int> perNumber;
        for (int row = 0; row < q.rowCount(); ++row)
            ++perNumber[q.value(row, q.fieldIndex(QStringLiteral("NUMERO_CAIXA"))).toString()];
        const std::set<QString> texts(std::begin(StatusTexts), std::end(StatusTexts));
        Ids seen;
        for (int row = 0; row < q.rowCount(); ++row) {
            const auto v = [&](const char *field) { return q.value(row, q.fieldIndex(QString::fromLatin1(field))); };
            // order was filled row by row from this same query, so the index fits.
            const qint64 label = r.order[size_t(row)];
            SCOPED_TRACE(label);
            EXPECT_TRUE(seen.insert(label).second) << "listed twice";
            const Plant::Box &box = p.boxes.at(label);
            const QString status = v("STATUS").toString();
            // Checks the text against the closed list apart from the rule check below, so a wrong
            // spelling shows up as such.
            EXPECT_TRUE(status.isEmpty() || texts.count(status)) << status.toStdString();
            EXPECT_EQ(status, p.status(label));
            EXPECT_EQ(id(v("SITUACAO_BLOQUEIO")), box.bloqueado);
            EXPECT_EQ(v("NUMERO_CAIXA").toString(), box.numero);
            // Equal numbers inside one result must each show how many there are: two boxes with
            // one number both show 2, and 1 each when the filters leave just one of them.
            EXPECT_EQ(id(v("QUANTIDADE_ETIQUETA")), perNumber[box.numero]);
            const auto h = p.latest.find(label);
            // A label without history has a null id, which id() turns into the 0 expected here.
            EXPECT_EQ(id(v("ID_HIST_BLOQUEIO_LOTE_ENTRADA")), h == p.latest.end() ? 0 : h->second.id);
            // Block date and document are shown just while the label is blocked. A released label
            // still has history, and its row still carries the history id, but the date and the
            // document must be null.
            if (box.bloqueado == 1) {
                // Stops the check of these rows when a blocked label has no history, because the
                // next lines read from the iterator.
                ASSERT_NE(h, p.latest.end());
                EXPECT_EQ(v("DATA_BLOQUEIO").toDateTime(), h->second.data);
                EXPECT_EQ(v("NUMERO_DOCUMENTO").toString(), h->second.documento);
            } else {
                EXPECT_TRUE(v("DATA_BLOQUEIO").isNull());
                EXPECT_TRUE(v("NUMERO_DOCUMENTO").isNull());
            }
        }
    }

    // The search lists what the oracle finds, each row as the plant says.
    Result check(const Case &c, const Plant &p)
    {
        SCOPED_TRACE(c.name);
        // The oracle's side: the conditions of the case put directly to LOTE_ENTRADA.
        Ids expected = ids(QStringLiteral("SELECT LE.ID_LOTE_ENTRADA FROM LOTE_ENTRADA LE WHERE ") + c.where, c.bind);
        // Some conditions depend on the label's latest history row, which is easier to take from
        // the snapshot than to write in SQL. They narrow the set after the query.
        if (c.also)
            std::erase_if(expected, [&](qint64 label) { return !c.also(label); });
        Result r = search(c.filters, c.situacao, c.ativa);
        EXPECT_TRUE(sameSet(r.order, expected));   // a box listed twice is one extra
        EXPECT_FALSE(expected.empty()) << "a case that finds nothing proves little";
        checkRows(r, p);
        return r;
    }

    // Company and warehouse as the window sets them.
    LabelFilters in(qint64 warehouse, bool ativas = false)
    {
        // The search is given a company as well as a warehouse. The company is read from the
        // warehouse's own row, so the two agree.
        LabelFilters f;
        f.empresa = double(number(QStringLiteral("SELECT CODIGO_EMPRESA FROM ALMOXARIFADO WHERE CODIGO_ALMOXARIFADO = %1")
                                      .arg(warehouse)));
        f.almoxarifado = double(warehouse);
        f.etiquetasAtivas = ativas;
        return f;
    }
    static QString at(qint64 warehouse) { return QStringLiteral("LE.CODIGO_ALMOXARIFADO = %1").arg(warehouse); }

    // The labels a release of these blocks must free: those whose latest
    // history row is the block's BLOQUEADO 1 row and whose flag is 1.
    static Ids heldBy(const Plant &p, const Ids &blocks)
    {
        Ids held;
        for (qint64 block : blocks) {
            const auto rows = p.historyOf.find(block);
            if (rows == p.historyOf.end())
                continue;
            // The comparison of ids leaves out boxes that have moved on. A box released by itself,
            // or released and then taken by another block, has a later row, so its old row in this
            // block no longer counts.
            for (const Plant::Hist &h : rows->second)
                if (h.bloqueado == 1 && p.latest.at(h.label).id == h.id && p.boxes.at(h.label).bloqueado == 1)
                    held.insert(h.label);
        }
        return held;
    }

    // One text per block, in rising order of block id because the ids come as a set. Two calls
    // with the same set can therefore be compared entry by entry.
    QStringList blockRows(const Ids &blocks)
    {
        QStringList rows;
        for (qint64 block : blocks) {
            const auto q = query(QStringLiteral(
                "SELECT ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO, NUMERO_DOCUMENTO, PARECER_DESBLOQUEIO, "
                "       USUARIO_DESBLOQUEIO, DATA_DESBLOQUEIO FROM BLOQUEIO_LOTE_ENTRADA "
                " WHERE ID_BLOQUEIO_LOTE_ENTRADA = %1").arg(block));
            QStringList values;
            // A null is written as the word NULL, so that it can be told from an empty text after
            // joining.
            for (int c = 0; c < q->fieldCount(); ++c)
                values << (q->isNull(0, c) ? QStringLiteral("NULL") : q->value(0, c).toString());
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }

    // Releases the blocks as documents and checks every table
    // against the history as it stood: one release row per label still held,
    // with its block and the block's own number; those labels' flags 0 and no
    // other flag changed; open blocks get the release, released ones keep theirs.
    void releaseBlocks(const Ids &blocks, const OperacaoBloqueio &op)
    {
        // The snapshot, the set of labels held and the block rows must be read before the
        // procedure runs, since it changes all three.
        const Plant before = readPlant();
        const Ids held = heldBy(before, blocks);
        const QStringList rowsBefore = blockRows(blocks);
        // History ids above this one belong to rows that the release has added.
        const qint64 lastHistory = number(QStringLiteral("SELECT MAX(ID_HIST_BLOQUEIO_LOTE_ENTRADA) FROM HIST_BLOQUEIO_LOTE_ENTRADA"));
        OperacaoBloqueio liberacao = op;
        // The ids are those of blocks here, not of labels, so op must be an operation on whole
        // blocks; any ids it already carries are replaced.
        liberacao.ids.assign(blocks.begin(), blocks.end());
        orbex::quality::ExecutaBloqueioDesbloqueio(db(), liberacao);

        const Plant after = readPlant();
        // Joins each new row to its block, so that the document number written in the history can
        // be compared with the one the block holds.
        const auto added = query(QStringLiteral(
            "SELECT H.ID_LOTE_ENTRADA, H.BLOQUEADO, H.ID_BLOQUEIO_LOTE_ENTRADA, H.NUMERO_DOCUMENTO, "
            "       H.ID_SETOR_INDUSTRIA, H.ID_MOTIVO_BLOQUEIO, H.OBSERVACAO_PARECER, B.NUMERO_DOCUMENTO "
            "  FROM HIST_BLOQUEIO_LOTE_ENTRADA H "
            "  LEFT JOIN BLOQUEIO_LOTE_ENTRADA B ON B.ID_BLOQUEIO_LOTE_ENTRADA = H.ID_BLOQUEIO_LOTE_ENTRADA "
            " WHERE H.ID_HIST_BLOQUEIO_LOTE_ENTRADA > %1").arg(lastHistory));
        // A multiset, so that a label given two release rows shows up as one too many.
        std::multiset<qint64> released;
        for (int r = 0; r < added->rowCount(); ++r) {
            const qint64 label = id(added->value(r, 0));
            SCOPED_TRACE(label);
            released.insert(label);
            EXPECT_EQ(id(added->value(r, 1)), 0);
            // The release row must name the block that held the label just before, which matters
            // when several blocks are released at once.
            EXPECT_EQ(id(added->value(r, 2)), before.latest.at(label).bloqueio);
            // The history takes the document number of the block itself, not the one in the
            // operation, which the tests leave empty for a release.
            EXPECT_EQ(added->value(r, 3).toString(), added->value(r, 7).toString());
            EXPECT_EQ(id(added->value(r, 4)), op.idSetorIndustria);
            EXPECT_EQ(id(added->value(r, 5)), op.idMotivoBloqueio);
            EXPECT_EQ(added->value(r, 6).toString(), op.observacaoParecer);
        }
        EXPECT_TRUE(sameSet(released, held));
        // Covers the labels of the whole plant, not just those of the blocks, so that a release
        // reaching a foreign label is caught. Labels that were held are expected at 0 and the
        // others at their earlier flag.
        std::vector<std::pair<qint64, int>> flags, expectedFlags;   // (label, BLOQUEADO)
        for (const auto &[label, box] : after.boxes) {
            flags.emplace_back(label, box.bloqueado);
            expectedFlags.emplace_back(label, held.count(label) ? 0 : before.boxes.at(label).bloqueado);
        }
        EXPECT_TRUE(sameSet(flags, expectedFlags));

        const QStringList rowsAfter = blockRows(blocks);
        int i = 0;
        for (qint64 block : blocks) {
            SCOPED_TRACE(block);
            // The fields follow the order of the select in blockRows(): 0 sector, 1 reason, 2
            // document number, 3 release opinion, 4 user, 5 release date. The texts must not
            // contain the separator, or the positions would shift.
            const QStringList was = rowsBefore[i].split(QLatin1Char('|')), is = rowsAfter[i].split(QLatin1Char('|'));
            ++i;
            // A release date was there already, so the block was released earlier. Its row must
            // stay as it was, even though labels it still held are freed now.
            if (was[5] != QLatin1String("NULL")) {
                EXPECT_EQ(is, was) << "a released block keeps its release";
                continue;
            }
            EXPECT_EQ(is[0], QString::number(op.idSetorIndustria));
            EXPECT_EQ(is[1], QString::number(op.idMotivoBloqueio));
            // The release takes over the sector and the reason of the operation but leaves the
            // block's document number alone.
            EXPECT_EQ(is[2], was[2]);
            EXPECT_EQ(is[3], op.observacaoParecer);
            EXPECT_NE(is[5], QLatin1String("NULL"));
        }
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM CLAUSULA_IN")), 0);   // nothing left behind
    }

    // The block and release procedure on the labels chosen.
    void labels(const std::vector<qint64> &chosen, const OperacaoBloqueio &op)
    {
        // Works on a copy, so that one operation can be used for several groups of labels. The ids
        // are those of labels here, so op must not be one that works on whole blocks.
        OperacaoBloqueio operacao = op;
        operacao.ids = chosen;
        orbex::quality::ExecutaBloqueioDesbloqueio(db(), operacao);
    }

    std::unique_ptr<orbex::test::ServerDatabase> server;
};

// Picks real places and documents from the seeded plant, builds a case for each main filter and
// checks each result against the base tables. Nothing here writes, so one snapshot serves the
// whole test.
TEST_P(SeededPlantTest, SearchesMatchTheBaseTables)
{
    const Plant p = readPlant();

    // The boxes the seed's own history holds must carry the flag it gives.
    std::vector<std::pair<qint64, int>> flags, historyFlags;   // (label, BLOQUEADO)
    // A label without history must be free, and one with history must carry the flag of its latest
    // row. The later oracles use the flag and the history side by side and depend on the two
    // agreeing.
    for (const auto &[label, box] : p.boxes) {
        const auto h = p.latest.find(label);
        flags.emplace_back(label, box.bloqueado);
        historyFlags.emplace_back(label, h == p.latest.end() ? 0 : h->second.bloqueado);
    }
    EXPECT_TRUE(sameSet(flags, historyFlags));

    // The demo's places and documents: the warehouse of a shared label number
    // and its fullest product, the fullest pallet, sales order, line and
    // receipt, a return analysed in part, the latest open quality block.
    const QString shared = orbex::test::scalar(db(), QStringLiteral(
        "SELECT MIN(NUMERO_CAIXA) FROM LOTE_ENTRADA GROUP BY NUMERO_CAIXA HAVING COUNT(*) > 1 "
        " ORDER BY 1")).toString();
    // Without a shared number the cases on the label number and the count of 2 would have nothing
    // to work on.
    ASSERT_FALSE(shared.isEmpty()) << "the seed shares a label number";
    const auto byNumber = [&](const QString &sql) {
        return number(sql, [&](Query &q) { q.param(QStringLiteral("N")).setAsString(shared); });
    };
    const qint64 almox = byNumber(QStringLiteral("SELECT MIN(CODIGO_ALMOXARIFADO) FROM LOTE_ENTRADA WHERE NUMERO_CAIXA = :N"));
    // The most frequent value of a label column: {value, its warehouse}.
    const auto fullest = [&](const char *column, const QString &extra = {}) {
        // The most frequent value comes first and ties go to the lowest value, so both engines
        // choose the same one. The warehouse is the lowest that holds the value; filter and oracle
        // are then both limited to it.
        const auto q = query(QStringLiteral("SELECT %1, MIN(CODIGO_ALMOXARIFADO), COUNT(*) FROM LOTE_ENTRADA "
                                            " WHERE %1 IS NOT NULL %2 GROUP BY %1 ORDER BY 3 DESC, 1")
                                 .arg(QLatin1String(column), extra));
        EXPECT_FALSE(q->isEmpty()) << column;
        return std::pair<qint64, qint64>{id(q->value(0, 0)), id(q->value(0, 1))};
    };
    const auto [pallet, palletAlmox] = fullest("ID_PALLET");
    const auto [ordemVenda, ordemVendaAlmox] = fullest("ID_ORDEM_VENDA");
    const auto [linha, linhaAlmox] = fullest("ID_LINHA_PRODUCAO");
    // Limited to the warehouse of the shared number, so that the product case runs in a warehouse
    // that has that product.
    const auto [produtoSeq, produtoAlmox] = fullest(
        "SEQUENCIAL_PRODUTO", QStringLiteral("AND CODIGO_ALMOXARIFADO = %1").arg(almox));
    // The label stores the product's sequence number while the filter takes its code, so the code
    // has to be looked up.
    const qint64 produto = number(QStringLiteral("SELECT CODIGO_PRODUTO FROM PRODUTO WHERE SEQUENCIAL_PRODUTO = %1")
                                      .arg(produtoSeq));
    const auto receipt = query(QStringLiteral(
        "SELECT I.ID_RECEPCAO_PRODUTO, MIN(LE.CODIGO_ALMOXARIFADO), COUNT(*) FROM LOTE_ENTRADA LE "
        "  JOIN ITEM_RECEPCAO_PRODUTO I ON I.ID_ITEM_RECEPCAO_PRODUTO = LE.ID_ITEM_RECEPCAO_PRODUTO "
        " GROUP BY I.ID_RECEPCAO_PRODUTO ORDER BY 3 DESC, 1"));
    ASSERT_FALSE(receipt->isEmpty());
    // A return of a company that keeps returns apart, with a block that holds
    // some of its boxes and has released others.
    const auto ret = query(QStringLiteral(
        "SELECT B.ID_BOLETIM_OCORRENCIA_DEV, LD.CODIGO_ALMOXARIFADO "
        "  FROM BLOQUEIO_LOTE_ENTRADA B "
        "  JOIN PARAMETROS PA ON PA.CODIGO_EMPRESA = B.CODIGO_EMPRESA AND PA.ATIVA_BLOQUEIO_DEVOLUCAO = 1 "
        "  JOIN LOTE_DEVOLUCAO LD ON LD.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV "
        " WHERE (SELECT COUNT(DISTINCT LE.BLOQUEADO) FROM LOTE_ENTRADA LE "
        "          JOIN ITEM_LOTE_DEVOLUCAO I ON I.ID_ITEM_LOTE_DEVOLUCAO = LE.ID_ITEM_LOTE_DEVOLUCAO "
        "         WHERE I.ID_LOTE_DEVOLUCAO = LD.ID_LOTE_DEVOLUCAO) = 2 "
        " ORDER BY 1"));
    ASSERT_FALSE(ret->isEmpty()) << "the seed analyses a return in part";
    // The query above asked for exactly two different BLOQUEADO values among the boxes of the
    // return, that is, some held and some free.
    const qint64 bo = id(ret->value(0, 0)), boAlmox = id(ret->value(0, 1));
    // The week up to the latest open block that is no return block, in the
    // warehouse of its boxes.
    const auto open = query(QStringLiteral(
        "SELECT B.DATA_BLOQUEIO, MIN(LE.CODIGO_ALMOXARIFADO) FROM BLOQUEIO_LOTE_ENTRADA B "
        "  JOIN HIST_BLOQUEIO_LOTE_ENTRADA H ON H.ID_BLOQUEIO_LOTE_ENTRADA = B.ID_BLOQUEIO_LOTE_ENTRADA "
        "  JOIN LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = H.ID_LOTE_ENTRADA "
        " WHERE B.DATA_DESBLOQUEIO IS NULL AND B.ID_BOLETIM_OCORRENCIA_DEV IS NULL "
        " GROUP BY B.ID_BLOQUEIO_LOTE_ENTRADA, B.DATA_BLOQUEIO ORDER BY 1 DESC"));
    ASSERT_FALSE(open->isEmpty()) << "the seed leaves a quality block open";
    const QDateTime blockedAt = open->value(0, 0).toDateTime();
    const qint64 blockAlmox = id(open->value(0, 1));
    // Seven days ending on the day of the block: a block on the 20th gives the 14th to the 20th.
    const DateRange blockWeek{blockedAt.date().addDays(-6), blockedAt.date()};

    // The oracle for the filter on active labels, written as three separate conditions: not
    // shipped, not cancelled and not deboned.
    const QString active = QStringLiteral(
        " AND LE.EXPEDIDO = 0 AND LE.CANCELADO = 0 "
        " AND NOT EXISTS (SELECT 1 FROM PESAGEM_DESOSSA P WHERE P.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA)");
    // The oracle for the return switch. It reads the history snapshot, so it is applied to the
    // labels after the SQL has run.
    const auto notOwnReturn = [&](qint64 label) { return !p.heldByOwnReturn(label); };

    std::vector<Case> cases;
    const auto add = [&](Case c) { cases.push_back(std::move(c)); };
    add({"company and warehouse, everything", in(almox), 2, 0, at(almox), {}, {}});
    add({"company and warehouse, returns apart", in(almox), 2, 1, at(almox), {}, notOwnReturn});
    // State 0 and the active filter together: the flag must be 0 and the box must still be in
    // stock.
    add({"free active boxes", in(almox, true), 0, 0, at(almox) + QStringLiteral(" AND LE.BLOQUEADO = 0") + active, {}, {}});
    add({"blocked boxes, returns apart", in(boAlmox), 1, 1, at(boAlmox) + QStringLiteral(" AND LE.BLOQUEADO = 1"), {},
         notOwnReturn});
    {
        Case c{"production dates, free active", in(almox, true), 0, 0,
               at(almox) + QStringLiteral(" AND LE.BLOQUEADO = 0 AND LE.DATA_PRODUCAO >= :INI AND LE.DATA_PRODUCAO <= :FIM") + active,
               [](Query &q) {
                   // The oracle puts both ends at midnight, so a box produced later on the 25th
                   // would lie outside, in step with the filter's own rule for the end day.
                   q.param(QStringLiteral("INI")).setAsDateTime(QDateTime(QDate(2025, 11, 19), QTime(0, 0)));
                   q.param(QStringLiteral("FIM")).setAsDateTime(QDateTime(QDate(2025, 11, 25), QTime(0, 0)));
               },
               {}};
        // The plant's days end on 28/11/2025; the end day counts at midnight.
        c.filters.dataProducao = DateRange{QDate(2025, 11, 19), QDate(2025, 11, 25)};
        add(c);
    }
    {
        // The filter has the product code and the label has the sequence number, so the oracle
        // goes through PRODUTO to get from one to the other.
        Case c{"product, active", in(produtoAlmox, true), 2, 0,
               at(produtoAlmox) + QStringLiteral(" AND LE.SEQUENCIAL_PRODUTO IN (SELECT SEQUENCIAL_PRODUTO FROM PRODUTO "
                                                 "WHERE CODIGO_PRODUTO = %1)").arg(produto) + active,
               {}, {}};
        c.filters.produto = double(produto);
        add(c);
    }
    {
        Case c{"pallet", in(palletAlmox), 2, 0, at(palletAlmox) + QStringLiteral(" AND LE.ID_PALLET = %1").arg(pallet), {}, {}};
        c.filters.pallet = double(pallet);
        add(c);
    }
    {
        Case c{"sales order", in(ordemVendaAlmox), 2, 0,
               at(ordemVendaAlmox) + QStringLiteral(" AND LE.ID_ORDEM_VENDA = %1").arg(ordemVenda), {}, {}};
        c.filters.ordemVenda = double(ordemVenda);
        add(c);
    }
    {
        const qint64 recepcao = id(receipt->value(0, 0)), almoxRecepcao = id(receipt->value(0, 1));
        Case c{"receipt", in(almoxRecepcao), 2, 0,
               at(almoxRecepcao) + QStringLiteral(" AND LE.ID_ITEM_RECEPCAO_PRODUTO IN (SELECT ID_ITEM_RECEPCAO_PRODUTO "
                                                  "FROM ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = %1)").arg(recepcao),
               {}, {}};
        c.filters.recepcao = double(recepcao);
        add(c);
    }
    // The same report is searched with the switch off and on. With 0 the boxes that the return's
    // block still holds are listed as well; with 1 they drop out and the boxes already released
    // remain. The oracle's extra condition is therefore added just for 1.
    for (int ativa : {0, 1}) {
        Case c{"return report, switch " + std::to_string(ativa), in(boAlmox), 2, ativa,
               at(boAlmox) + QStringLiteral(" AND LE.ID_ITEM_LOTE_DEVOLUCAO IN (SELECT I.ID_ITEM_LOTE_DEVOLUCAO "
                                            "FROM ITEM_LOTE_DEVOLUCAO I JOIN LOTE_DEVOLUCAO LD "
                                            "ON LD.ID_LOTE_DEVOLUCAO = I.ID_LOTE_DEVOLUCAO "
                                            "WHERE LD.ID_BOLETIM_OCORRENCIA_DEV = %1)").arg(bo),
               {}, ativa == 1 ? std::function<bool(qint64)>(notOwnReturn) : nullptr};
        c.filters.bo = double(bo);
        add(c);
    }
    {
        // Blocked at any time of the range's days, by the label's latest row.
        const QDateTime from(blockWeek.ini, QTime(0, 0)), to(blockWeek.fim.addDays(1), QTime(0, 0));
        Case c{"blocking dates", in(blockAlmox), 2, 0, at(blockAlmox) + QStringLiteral(" AND LE.BLOQUEADO = 1"), {},
               [&p, from, to](qint64 label) {
                   // Together with the flag in the SQL, the latest row is the block in force. The
                   // range is open at its upper end: for a week that ends on the 20th, a block at
                   // 23:59 on the 20th is in and one at 00:00 on the 21st is out.
                   const auto h = p.latest.find(label);
                   return h != p.latest.end() && h->second.data >= from && h->second.data < to;
               }};
        c.filters.dataBloqueio = blockWeek;
        add(c);
    }
    {
        Case c{"production line", in(linhaAlmox), 2, 0, at(linhaAlmox) + QStringLiteral(" AND LE.ID_LINHA_PRODUCAO = %1").arg(linha), {}, {}};
        c.filters.linhaProducao = double(linha);
        add(c);
    }
    {
        Case c{"without a line", in(almox), 2, 0, at(almox) + QStringLiteral(" AND LE.ID_LINHA_PRODUCAO IS NULL"), {}, {}};
        c.filters.semLinhaProducao = true;
        // Set on purpose next to semLinhaProducao. The oracle asks just for labels without a line,
        // so the case fails if the line code has any effect.
        c.filters.linhaProducao = double(linha);
        add(c);
    }
    {
        // Packed from 14:00 of one day to 10:00 of the next.
        const QDateTime from(QDate(2025, 11, 24), QTime(14, 0)), to(QDate(2025, 11, 25), QTime(10, 0));
        // The range crosses midnight and has a time at both ends, so a comparison by date alone
        // would list too many boxes. Both ends are included.
        Case c{"packing date-times", in(almox), 2, 0, at(almox) + QStringLiteral(" AND LE.DATA_ETIQUETA >= :INI AND LE.DATA_ETIQUETA <= :FIM"),
               [from, to](Query &q) {
                   q.param(QStringLiteral("INI")).setAsDateTime(from);
                   q.param(QStringLiteral("FIM")).setAsDateTime(to);
               },
               {}};
        c.filters.dataEmbalagem = orbex::quality::DateTimeRange{from, to};
        add(c);
    }
    {
        // Taken from the sales order chosen above, so that the case has at least the boxes of that
        // order to find.
        const qint64 destino = number(QStringLiteral("SELECT ID_DESTINO_ABATE FROM ORDEM_VENDA WHERE ID_ORDEM_VENDA = %1").arg(ordemVenda));
        Case c{"destination", in(ordemVendaAlmox), 2, 0,
               at(ordemVendaAlmox) + QStringLiteral(" AND LE.ID_ORDEM_VENDA IN (SELECT ID_ORDEM_VENDA FROM ORDEM_VENDA "
                                                    "WHERE ID_DESTINO_ABATE = %1)").arg(destino),
               {}, {}};
        c.filters.destino = double(destino);
        add(c);
    }
    {
        // Boxes made from a received lot: the receiving order and the traced item's document.
        const auto origin = query(QStringLiteral(
            "SELECT LE.ID_RECEPCAO_ORIGEM, MIN(LE.CODIGO_ALMOXARIFADO), IR.DOCUMENTO, COUNT(*) FROM LOTE_ENTRADA LE "
            "  JOIN RECEPCAO_ITEM_RASTREADO IR ON IR.ID_RECEPCAO_ITEM_RASTREADO = LE.ID_RASTREIO_ORIGEM "
            " GROUP BY LE.ID_RECEPCAO_ORIGEM, IR.DOCUMENTO ORDER BY 4 DESC, 1, 3"));
        ASSERT_FALSE(origin->isEmpty()) << "the seed makes boxes of received lots";
        const qint64 recebimento = id(origin->value(0, 0)), almoxOrigem = id(origin->value(0, 1));
        const QString documento = origin->value(0, 2).toString();
        // Sets two filters at once. A box must satisfy both, the receiving order on the label and
        // the document on its traced item.
        Case c{"receiving order and origin document", in(almoxOrigem), 2, 0,
               at(almoxOrigem) + QStringLiteral(" AND LE.ID_RECEPCAO_ORIGEM = %1 AND LE.ID_RASTREIO_ORIGEM IN "
                                                "(SELECT ID_RECEPCAO_ITEM_RASTREADO FROM RECEPCAO_ITEM_RASTREADO "
                                                "WHERE DOCUMENTO = :D)").arg(recebimento),
               [documento](Query &q) { q.param(QStringLiteral("D")).setAsString(documento); }, {}};
        c.filters.ordemRecebimento = double(recebimento);
        c.filters.documentoOrigem = documento;
        add(c);
    }
    {
        // This case has to stay the last one added, because the check after the loop takes its
        // filters from cases.back().
        Case c{"shared label number", in(almox), 2, 0, at(almox) + QStringLiteral(" AND LE.NUMERO_CAIXA = :N"),
               [&](Query &q) { q.param(QStringLiteral("N")).setAsString(shared); }, {}};
        c.filters.etiqueta = shared;
        add(c);
    }

    for (const Case &c : cases)
        check(c, p);
    // The shared number lists both boxes, each counting 2.
    EXPECT_EQ(search(cases.back().filters, 2, 0).order.size(), 2u);

    // The label field's lookup: the first box in stock of a number or a
    // pallet; a shipped box is not found.
    const auto firstInStock = [&](const QString &condition, const std::function<void(Query &)> &bind) {
        // The lookup's rule in plain SQL: neither cancelled nor shipped, and the lowest label id
        // first. The condition is joined in as text and may name a parameter, which bind then
        // fills.
        const auto q = query(QStringLiteral("SELECT LE.CODIGO_ALMOXARIFADO, LE.SEQUENCIAL_PRODUTO FROM LOTE_ENTRADA LE "
                                            " WHERE LE.CANCELADO = 0 AND LE.EXPEDIDO = 0 AND ") + condition
                                 + QStringLiteral(" ORDER BY LE.ID_LOTE_ENTRADA"), bind);
        return q->isEmpty() ? std::optional<std::pair<qint64, qint64>>()
                            : std::pair<qint64, qint64>{id(q->value(0, 0)), id(q->value(0, 1))};
    };
    // Reduces the lookup's answer to warehouse and product, the two values that firstInStock()
    // gives, so that found and not found can be compared in one step.
    const auto located = [](const QString &text) {
        const auto l = orbex::quality::LocalizaEtiqueta(text);
        return l ? std::pair<qint64, qint64>{qint64(l->almoxarifado), qint64(l->sequencialProduto)}
                 : std::optional<std::pair<qint64, qint64>>();
    };
    // The number belongs to two boxes, so this also checks that both sides choose the same one of
    // them.
    EXPECT_EQ(located(shared), firstInStock(QStringLiteral("LE.NUMERO_CAIXA = :N"), [&](Query &q) {
                  q.param(QStringLiteral("N")).setAsString(shared);
              }));
    EXPECT_EQ(located(QStringLiteral("P%1").arg(pallet)),
              firstInStock(QStringLiteral("LE.ID_PALLET = %1").arg(pallet), {}));
    // A number whose boxes have all been shipped. A second box with the same number still
    // unshipped could be found by the lookup, so such numbers are left out.
    const QString shipped = orbex::test::scalar(db(), QStringLiteral(
        "SELECT MIN(NUMERO_CAIXA) FROM LOTE_ENTRADA L WHERE EXPEDIDO = 1 AND NOT EXISTS "
        "(SELECT 1 FROM LOTE_ENTRADA O WHERE O.NUMERO_CAIXA = L.NUMERO_CAIXA AND O.EXPEDIDO = 0)")).toString();
    ASSERT_FALSE(shipped.isEmpty());
    EXPECT_FALSE(located(shipped));
}

// Takes boxes through a chain of operations: blocked together, two released alone, one blocked
// again, then whole blocks released as documents. After each step the flags, the history and the
// lists must agree on which block holds which box. The steps build on each other and cannot be
// reordered.
TEST_P(SeededPlantTest, BlockAndReleaseFollowTheHistory)
{
    // Free boxes that may be blocked, spread over the warehouse that has most.
    const qint64 almox = number(QStringLiteral(
        "SELECT CODIGO_ALMOXARIFADO FROM LOTE_ENTRADA WHERE BLOQUEADO = 0 AND EXPEDIDO = 0 AND CANCELADO = 0 "
        " GROUP BY CODIGO_ALMOXARIFADO ORDER BY COUNT(*) DESC, 1"));
    const LabelFilters warehouse = in(almox);
    const double empresa = warehouse.empresa;
    // The free and active boxes before anything is changed. The list is used twice: to choose the
    // boxes and, less those, as the expected list of free boxes after the block.
    const Result blockable = search(in(almox, true), 0, 0);
    std::vector<qint64> chosen;
    const int status = blockable.rows->fieldIndex(QStringLiteral("STATUS"));
    // Takes a row in seven so that the five boxes are spread over the list: rows 0, 7, 14, 21 and
    // 28 if each has one of the three stock statuses.
    for (int row = 0; row < blockable.rows->rowCount() && chosen.size() < 5; row += 7) {
        const QString text = blockable.rows->value(row, status).toString();
        if (text == QLatin1String("Produzida") || text == QLatin1String("Devolvida") || text == QLatin1String("Recepcionada"))
            chosen.push_back(blockable.order[size_t(row)]);
    }
    ASSERT_EQ(chosen.size(), 5u);
    const Ids chosenSet(chosen.begin(), chosen.end());

    const QString documento = QStringLiteral("RNC 0042/2026");
    // "B" blocks and "D" releases. The value after the company says what the ids are: 0 for
    // labels, as here, and 1 for whole blocks. The empty list at the end is filled in by labels()
    // or releaseBlocks().
    labels(chosen, {1, 1, QStringLiteral("B"), documento, QStringLiteral("Temperatura acima de 7 °C na expedição."),
                    empresa, 0, {}});
    // The block just written has the highest id, so this must be read before another block is
    // made.
    const qint64 novo = number(QStringLiteral("SELECT MAX(ID_BLOQUEIO_LOTE_ENTRADA) FROM BLOQUEIO_LOTE_ENTRADA"));
    const auto block = query(QStringLiteral("SELECT CODIGO_EMPRESA, NUMERO_DOCUMENTO, DATA_BLOQUEIO, DATA_DESBLOQUEIO "
                                            "  FROM BLOQUEIO_LOTE_ENTRADA WHERE ID_BLOQUEIO_LOTE_ENTRADA = %1").arg(novo));
    EXPECT_EQ(id(block->value(0, 0)), qint64(empresa));
    EXPECT_EQ(block->value(0, 1).toString(), documento);
    EXPECT_TRUE(block->isNull(0, 3));
    // The time is taken from the stored row and not from the clock, so the checks below compare
    // with exactly what the procedure wrote.
    const QDateTime blockedAt = block->value(0, 2).toDateTime();

    // "Bloqueados" on the day of the block lists exactly them, with the new
    // block's date and document; "Desbloqueados" lists the others.
    Plant p = readPlant();
    // Searches the day of the new block in the whole warehouse. Seeing just the five boxes also
    // means that no blocked box of the seed falls on that day.
    LabelFilters today = warehouse;
    today.dataBloqueio = DateRange{blockedAt.date(), blockedAt.date()};
    const Result blocked = search(today, 1, 0);
    EXPECT_TRUE(sameSet(Ids(blocked.order.begin(), blocked.order.end()), chosenSet));
    checkRows(blocked, p);
    for (int row = 0; row < blocked.rows->rowCount(); ++row) {
        EXPECT_EQ(blocked.rows->value(row, blocked.rows->fieldIndex(QStringLiteral("DATA_BLOQUEIO"))).toDateTime(), blockedAt);
        EXPECT_EQ(blocked.rows->value(row, blocked.rows->fieldIndex(QStringLiteral("NUMERO_DOCUMENTO"))).toString(), documento);
        EXPECT_EQ(id(blocked.rows->value(row, blocked.rows->fieldIndex(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA")))), novo);
    }
    // The boxes that were free before, less the five chosen. Comparing the full list shows that
    // the block touched no other box.
    Ids stillFree(blockable.order.begin(), blockable.order.end());
    for (qint64 label : chosen)
        stillFree.erase(label);
    const Result freeNow = search(in(almox, true), 0, 0);
    EXPECT_TRUE(sameSet(Ids(freeNow.order.begin(), freeNow.order.end()), stillFree));

    // Two released by themselves: a release row without a block, the block open.
    labels({chosen[0], chosen[1]}, {2, 9, QStringLiteral("D"), QString(),
                                    QStringLiteral("Temperatura normalizada após reinspeção."), empresa, 0, {}});
    p = readPlant();
    // The two released alone have a newest row with flag 0 and no block, while the other three
    // still point to the new block.
    for (qint64 label : chosen) {
        const bool alone = label == chosen[0] || label == chosen[1];
        EXPECT_EQ(p.boxes.at(label).bloqueado, alone ? 0 : 1) << label;
        EXPECT_EQ(p.latest.at(label).bloqueado, alone ? 0 : 1) << label;
        EXPECT_EQ(p.latest.at(label).bloqueio, alone ? 0 : novo) << label;
    }
    EXPECT_TRUE(orbex::test::scalar(db(), QStringLiteral("SELECT DATA_DESBLOQUEIO FROM BLOQUEIO_LOTE_ENTRADA "
                                                         " WHERE ID_BLOQUEIO_LOTE_ENTRADA = %1").arg(novo)).isNull());

    // One of them blocked again by another block (its rows may well share
    // their second), then the first block released as a document: it frees
    // the three it still holds.
    const OperacaoBloqueio outroBloqueio{2, 3, QStringLiteral("B"), QStringLiteral("NC-SIF 0077"),
                                         QStringLiteral("Nova coleta para análise."), empresa, 0, {}};
    // The box now has three history rows: the first block, the release and this second block.
    // Releasing the first block must not free it.
    labels({chosen[0]}, outroBloqueio);
    const qint64 other = number(QStringLiteral("SELECT MAX(ID_BLOQUEIO_LOTE_ENTRADA) FROM BLOQUEIO_LOTE_ENTRADA"));
    const OperacaoBloqueio liberacao{2, 11, QStringLiteral("D"), QString(),
                                     QStringLiteral("Laudo laboratorial aprovado, produto liberado."), empresa, 1, {}};
    // Three of the five remain with the first block: one left it by release and the other went on
    // to a new block.
    EXPECT_TRUE(sameSet(heldBy(readPlant(), {novo}), Ids(chosen.begin() + 2, chosen.end())));
    releaseBlocks({novo}, liberacao);
    // The release of the first block must have left the second block as the newest row of this
    // box.
    EXPECT_EQ(readPlant().latest.at(chosen[0]).bloqueio, other);

    // An open block of the seed that some of its boxes left by themselves;
    // one more leaves it here and is blocked again by another block.
    p = readPlant();
    const auto open = ids(QStringLiteral("SELECT ID_BLOQUEIO_LOTE_ENTRADA FROM BLOQUEIO_LOTE_ENTRADA "
                                         " WHERE DATA_DESBLOQUEIO IS NULL AND ID_BOLETIM_OCORRENCIA_DEV IS NULL"));
    qint64 seedBlock = 0;
    for (qint64 b : open) {
        // The boxes this block has ever held, including those that have left it since.
        Ids boxes;
        for (const Plant::Hist &h : p.historyOf[b])
            if (h.bloqueado == 1)
                boxes.insert(h.label);
        // At least two must still be held, as one is taken out below and one has to remain for the
        // release. Fewer held than were blocked means that a box has already left. A block with 4
        // of 6 boxes fits; one with 6 of 6 or 1 of 6 does not.
        if (const size_t held = heldBy(p, {b}).size(); held >= 2 && held < boxes.size()) {
            seedBlock = b;
            break;
        }
    }
    ASSERT_NE(seedBlock, 0) << "the seed releases a box of an open block by itself";
    const Ids held = heldBy(p, {seedBlock});
    const qint64 again = *held.begin();
    // Releases the box by itself and at once blocks it under a new block, so its old row in the
    // seed's block must no longer count.
    labels({again}, {2, 12, QStringLiteral("D"), QString(), QStringLiteral("Caixa reinspecionada e liberada."), empresa, 0, {}});
    labels({again}, outroBloqueio);
    const qint64 third = number(QStringLiteral("SELECT MAX(ID_BLOQUEIO_LOTE_ENTRADA) FROM BLOQUEIO_LOTE_ENTRADA"));
    Ids expected = held;
    expected.erase(again);
    EXPECT_TRUE(sameSet(heldBy(readPlant(), {seedBlock}), expected));
    // A return analysed in part (released, some boxes still held) goes with it.
    Ids batch{seedBlock};
    p = readPlant();
    // Looks for a block with an occurrence report that has been released but still holds boxes.
    // The first one found is enough.
    for (const auto &[b, bo] : p.blockBo)
        if (bo != 0 && !heldBy(p, {b}).empty()
            && orbex::test::scalar(db(), QStringLiteral("SELECT DATA_DESBLOQUEIO FROM BLOQUEIO_LOTE_ENTRADA "
                                                        " WHERE ID_BLOQUEIO_LOTE_ENTRADA = %1").arg(b)).isValid()) {
            batch.insert(b);
            break;
        }
    // One open block and one released before, so that releaseBlocks() goes through both of its
    // checks on the block rows: the release written, and the earlier release kept.
    EXPECT_EQ(batch.size(), 2u) << "the seed analyses a return in part";
    releaseBlocks(batch, liberacao);
    p = readPlant();
    // The box now belongs to the third block, so it must stay blocked although the block that held
    // it first has been released.
    EXPECT_EQ(p.boxes.at(again).bloqueado, 1);
    EXPECT_EQ(p.latest.at(again).bloqueio, third);

    // The lists still match the base tables, with history rows sharing their second.
    check({"warehouse after the operations", warehouse, 2, 0, at(almox), {}, {}}, p);
    // The seed's block may lie in another warehouse than the one used so far, so its warehouse is
    // read from the box itself.
    const qint64 seedAlmox = number(QStringLiteral("SELECT CODIGO_ALMOXARIFADO FROM LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = %1").arg(again));
    // Blocked labels with returns apart: the box just blocked again is in this list, so the oracle
    // has at least one label to find.
    check({"blocked after the operations", in(seedAlmox), 1, 1, at(seedAlmox) + QStringLiteral(" AND LE.BLOQUEADO = 1"), {},
           [&p](qint64 label) { return !p.heldByOwnReturn(label); }}, p);
}

// Gives the parameterised tests their engines, so both tests run on each engine.
QC_INSTANTIATE_ENGINES(SeededPlantTest);

} // namespace
