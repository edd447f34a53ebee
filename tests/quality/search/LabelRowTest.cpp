// The label row (the view V_LOTE_ENTRADA), the one definition of a label that
// every list of labels reads: the labels tab's search and a block's labels in
// the detail dialogs. What a block's list reads besides the search's columns,
// and that each grid of labels finds every column it shows.

#include "quality/LabelGrid.h"
#include "quality/data/LabelSearch.h"

#include "db/Database.h"
#include "db/Query.h"
#include "support/PlantFixture.h"
#include "support/ServerDatabase.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using orbex::quality::LabelGridKind;
using orbex::test::PlantFixture;
using Label = PlantFixture::Label;

class LabelRowTest : public orbex::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        server = std::make_unique<orbex::test::ServerDatabase>(engine());
        fx = std::make_unique<PlantFixture>(*server->db);
    }
    void TearDown() override
    {
        fx.reset();
        server.reset();
    }
    orbex::db::Database &db() { return *server->db; }

    // A block's labels as a detail dialog lists them: the label row, the
    // list's tick and its count of rows per label number.
    std::unique_ptr<orbex::db::Query> blockLabels(qint64 block)
    {
        auto query = std::make_unique<orbex::db::Query>(&db());
        query->setText(QStringLiteral(
            "SELECT CAST(0 AS INTEGER) AS SELECIONADO, LE.*,"
            "       COUNT(*) OVER (PARTITION BY LE.NUMERO_CAIXA) AS QUANTIDADE_ETIQUETA"
            "  FROM V_LOTE_ENTRADA LE WHERE LE.ID_BLOQUEIO_LOTE_ENTRADA = :ID_BLOQUEIO_LOTE_ENTRADA"));
        query->param(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA")).setAsFloat(double(block));
        query->open();
        return query;
    }
    QVariant valueOf(orbex::db::Query &query, qint64 label, const char *field)
    {
        EXPECT_TRUE(query.locate(QStringLiteral("ID_LOTE_ENTRADA"), label)) << label;
        return query.value(QString::fromLatin1(field));
    }

    std::unique_ptr<orbex::test::ServerDatabase> server;
    std::unique_ptr<PlantFixture> fx;
};

TEST_P(LabelRowTest, EveryGridOfLabelsFindsItsColumns)
{
    const qint64 label = fx->label();
    const qint64 block = fx->block({label});

    orbex::db::Query search(&db());
    orbex::quality::loadLabelQuery(search);
    orbex::quality::LabelFilters filters;
    filters.empresa = PlantFixture::Empresa;
    filters.almoxarifado = PlantFixture::Almoxarifado;
    orbex::quality::AplicaFiltrosEtiquetas(search, filters);
    orbex::quality::bindLabelSearchState(search, 2, 0, 0);
    search.open();
    const std::unique_ptr<orbex::db::Query> ofBlock = blockLabels(block);

    struct Grid {
        const char *name;
        orbex::db::Query &list;
        bool withTick;
        LabelGridKind kind;
    };
    const Grid grids[] = {
        {"labels tab", search, true, LabelGridKind::LabelsTab},
        {"a block's labels", *ofBlock, false, LabelGridKind::BlockLabels},
        {"a block's labels, ticked", *ofBlock, true, LabelGridKind::BlockLabels},
    };
    for (const Grid &grid : grids) {
        SCOPED_TRACE(grid.name);
        ASSERT_EQ(grid.list.rowCount(), 1);
        const std::vector<orbex::ui::GridColumn> columns = orbex::quality::labelGridColumns(grid.withTick, grid.kind);
        EXPECT_EQ(columns.front().tick, grid.withTick);
        for (const orbex::ui::GridColumn &column : columns)
            EXPECT_GE(grid.list.fieldIndex(column.field), 0) << column.field.toStdString();
    }
}

TEST_P(LabelRowTest, ABlocksListReadsTheLatestOperationAndTheProductionSif)
{
    const qint64 held = fx->label([] {
        Label caixa;
        caixa.linha = PlantFixture::Linha;
        caixa.codigoSif = QStringLiteral("9999");
        return caixa;
    }());
    const qint64 freed = fx->label();
    const qint64 block = fx->block({held, freed}, QStringLiteral("DOC-7"));
    // The block's release of one label: its latest operation is a release row
    // of the same block with the release's document.
    orbex::db::Query release(&db());
    release.setText(QStringLiteral(
        "INSERT INTO HIST_BLOQUEIO_LOTE_ENTRADA (ID_HIST_BLOQUEIO_LOTE_ENTRADA, ID_LOTE_ENTRADA,"
        " ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO, BLOQUEADO, DATA_OPERACAO, USUARIO, ID_BLOQUEIO_LOTE_ENTRADA,"
        " NUMERO_DOCUMENTO) VALUES (:ID, :LABEL, :SETOR, :MOTIVO, 0, :QUANDO, 'QA', :BLOCK, 'LIB-3')"));
    release.param(QStringLiteral("ID")).setAsInteger(900001);
    release.param(QStringLiteral("LABEL")).setAsInteger(freed);
    release.param(QStringLiteral("SETOR")).setAsInteger(PlantFixture::Setor);
    release.param(QStringLiteral("MOTIVO")).setAsInteger(PlantFixture::MotivoDesbloqueio);
    release.param(QStringLiteral("QUANDO")).setAsDateTime(QDateTime(QDate(2026, 12, 6), QTime(9, 0)));
    release.param(QStringLiteral("BLOCK")).setAsInteger(block);
    release.execSql();
    release.setText(QStringLiteral("UPDATE LOTE_ENTRADA SET BLOQUEADO = 0 WHERE ID_LOTE_ENTRADA = :LABEL"));
    release.param(QStringLiteral("LABEL")).setAsInteger(freed);
    release.execSql();

    const std::unique_ptr<orbex::db::Query> list = blockLabels(block);
    ASSERT_EQ(list->rowCount(), 2);
    // The label's own SIF first; the production's (the line's) as the block's list shows it.
    EXPECT_EQ(valueOf(*list, held, "SIF").toString(), QStringLiteral("9999"));
    EXPECT_EQ(valueOf(*list, held, "SIF_PRODUCAO").toString(), QStringLiteral("1234"));
    EXPECT_EQ(valueOf(*list, held, "STATUS").toString(), QStringLiteral("Bloqueada"));
    EXPECT_EQ(valueOf(*list, held, "NUMERO_DOCUMENTO").toString(), QStringLiteral("DOC-7"));
    EXPECT_EQ(valueOf(*list, held, "NUMERO_DOCUMENTO_OPERACAO").toString(), QStringLiteral("DOC-7"));
    // A label no longer blocked shows no block columns, but its latest operation's document.
    EXPECT_EQ(valueOf(*list, freed, "STATUS").toString(), QStringLiteral("Produzida"));
    EXPECT_TRUE(valueOf(*list, freed, "NUMERO_DOCUMENTO").isNull());
    EXPECT_TRUE(valueOf(*list, freed, "DATA_BLOQUEIO").isNull());
    EXPECT_EQ(valueOf(*list, freed, "NUMERO_DOCUMENTO_OPERACAO").toString(), QStringLiteral("LIB-3"));
}

QC_INSTANTIATE_ENGINES(LabelRowTest);

} // namespace
