// The demo plant that the seed makes holds a box of every kind the label
// inquiry tells apart: every history branch, both tables of the label query,
// each traceability origin and the addressing fall-backs, so that a user of
// the demo can look each one up.
#include "data/SqlResource.h"
#include "db/Database.h"
#include "db/Query.h"
#include "support/Engines.h"
#include "support/ServerDatabase.h"

#include <QSet>
#include <gtest/gtest.h>

namespace orbex::test {
namespace {

// Gives each test its own database server holding the demo plant, built after the base fixture has
// settled the engine and dropped again in TearDown. Tests reach the data through server->db, so
// nothing may use it once the test body has ended.
class DemoPlant : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or failure in the base SetUp only sets a flag and returns normally, so it has to
        // be asked for here; otherwise the server would be built regardless. TearDown then resets
        // an empty pointer, which does nothing.
        if (IsSkipped() || HasFailure())
            return;
        server = std::make_unique<ServerDatabase>(engine(), true, 2000, 20261215);
    }
    void TearDown() override { server.reset(); }

    // Runs the statement on a query of its own and returns its first column as text, one entry per
    // row. A NULL still adds an entry, so isEmpty() on the result means that no row matched, not
    // that the values were blank.
    QStringList coluna(const QString &sql)
    {
        db::Query q(server->db.get());
        q.setText(sql);
        q.open();
        QStringList valores;
        for (int row = 0; row < q.rowCount(); ++row)
            valores << q.value(row, 0).toString();
        return valores;
    }

    std::unique_ptr<ServerDatabase> server;
};

TEST_P(DemoPlant, HoldsABoxOfEveryKind)
{
    const SqlFile sql(QStringLiteral(":/inquiry/TF_ConsultaEtiqueta.sql"));
    db::Query historico(server->db.get());
    historico.setText(sql("Q_Operacoes"));
    QSet<QString> operacoes;
    // UNION drops duplicates, so a box that sits in both tables is looked up once. The operations
    // of all boxes go into one set: the test shows that each operation occurs somewhere, not which
    // box has it.
    for (const QString &numero : coluna(QStringLiteral("SELECT NUMERO_CAIXA FROM LOTE_ENTRADA UNION "
                                                        "SELECT NUMERO_CAIXA FROM LOTE_ENTRADA_ESTORNO"))) {
        // One query object serves every box, so the previous result is closed before the parameter
        // changes and the statement is opened again.
        historico.close();
        historico.param(QStringLiteral("NUMERO_CAIXA")).setAsString(numero);
        historico.open();
        for (int row = 0; row < historico.rowCount(); ++row)
            operacoes.insert(historico.value(row, historico.fieldIndex(QStringLiteral("OPERACAO"))).toString());
    }
    // The set matches whole strings, so \"Recepção - NFe Cancelada\" does not satisfy
    // \"Recepção\". \"Expedição\" and \"Produção Desbloqueada\" are checked only here, as the
    // table of fixed numbers below has no case for them.
    for (const char *operacao :
         {"Estorno Produção", "Excluída - Devolução Física", "Excluída - Recepção de Produtos", "Produção Bloqueada",
          "Produção Desbloqueada", "Recepção", "Recepção - NFe Cancelada", "Expedição", "Faturamento", "Devolução",
          "Requisição", "Cancelada em Inventário", "Consumo em O.P.", "Desclassificação Quartos", "Produção",
          "Reclassificação"})
        EXPECT_TRUE(operacoes.contains(QString::fromUtf8(operacao))) << operacao;

    // A box in both tables.
    EXPECT_FALSE(coluna(QStringLiteral("SELECT L.NUMERO_CAIXA FROM LOTE_ENTRADA L INNER JOIN LOTE_ENTRADA_ESTORNO E "
                                       "ON E.NUMERO_CAIXA = L.NUMERO_CAIXA")).isEmpty());

    // Each traceability origin occurs for some box.
    const SqlFile detalhe(QStringLiteral(":/inquiry/TF_ConsultaEtiquetaDetalhe.sql"));
    db::Query rastreio(server->db.get());
    rastreio.setText(detalhe("Q_LoteEntradaDetalhe"));
    // The origins of the first of the boxes that has any.
    const auto origens = [&](const QString &caixasSql) {
        db::Query caixas(server->db.get());
        caixas.setText(caixasSql);
        caixas.open();
        QStringList procedencias;
        for (int row = 0; row < caixas.rowCount() && procedencias.isEmpty(); ++row) {
            rastreio.close();
            rastreio.param(QStringLiteral("ID_LOTE_ENTRADA")).setAsFloat(caixas.asFloat(row, 0));
            // The time of day is cut off, so a box dated 2026-12-01 09:30 is looked up with
            // 2026-12-01 00:00.
            rastreio.param(QStringLiteral("DATA_ABATE")).setAsDateTime(QDateTime(caixas.value(row, 1).toDateTime().date(), QTime(0, 0)));
            rastreio.open();
            for (int linha = 0; linha < rastreio.rowCount(); ++linha)
                procedencias << rastreio.value(linha, rastreio.fieldIndex(QStringLiteral("PROCEDENCIA"))).toString();
        }
        return procedencias;
    };
    const auto temOrigem = [&](const QString &caixasSql) { return !origens(caixasSql).isEmpty(); };
    // %1 takes the condition that picks the kind of box. The slaughter date is preferred and the
    // production date fills in when it is NULL; LIMIT 40 caps how many detail queries one check
    // can cost.
    const QString caixasDe = QStringLiteral(
        "SELECT L.ID_LOTE_ENTRADA, COALESCE(L.DATA_ABATE, L.DATA_PRODUCAO) FROM LOTE_ENTRADA L "
        "INNER JOIN PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO WHERE %1 ORDER BY L.ID_LOTE_ENTRADA DESC LIMIT 40");
    EXPECT_TRUE(temOrigem(caixasDe.arg(QStringLiteral("P.TIPO_CLASSIFICACAO = 'CCO' AND EXISTS (SELECT 1 FROM QUARTEIO Q "
                                                      "WHERE Q.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA)"))))
        << "bone-in";
    EXPECT_TRUE(temOrigem(caixasDe.arg(QStringLiteral("P.TIPO_CLASSIFICACAO = 'MIU'")))) << "offal";
    EXPECT_TRUE(temOrigem(caixasDe.arg(QStringLiteral("P.TIPO_CLASSIFICACAO IS NULL AND L.DATA_IMPRESSA IS NOT NULL"))))
        << "boneless";
    // A boneless box whose order deboned received quarters: one line per reception, one of them with its SIF.
    const QStringList recebidos = origens(caixasDe.arg(QStringLiteral(
        "P.TIPO_CLASSIFICACAO IS NULL AND EXISTS (SELECT 1 FROM ORDEM_PRODUCAO O "
        "INNER JOIN PESAGEM_DESOSSA PD ON PD.ID_ORDEM_PRODUCAO = O.ID_ORDEM_PRODUCAO "
        "INNER JOIN LOTE_ENTRADA LQ ON LQ.ID_LOTE_ENTRADA = PD.ID_LOTE_ENTRADA "
        "WHERE O.ID_TABELA_PCP = L.ID_TABELA_PCP AND LQ.ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL)")));
    // Exactly one line may carry a SIF and at least one more must come without: a list of one SIF
    // line passes here but fails the size check that follows. Only the first box with lines is
    // judged.
    EXPECT_EQ(recebidos.filter(QStringLiteral(" - SIF: ")).size(), 1) << recebidos.join(QLatin1Char('|')).toStdString();
    EXPECT_GE(recebidos.size(), 2) << recebidos.join(QLatin1Char('|')).toStdString();

    // The addressing fall-backs: a movement without a room, one without an address.
    EXPECT_FALSE(coluna(QStringLiteral("SELECT ID_LOTE_ENTRADA FROM ENDERECAMENTO_CAIXA WHERE ID_CAMARA IS NULL")).isEmpty());
    EXPECT_FALSE(coluna(QStringLiteral("SELECT ID_LOTE_ENTRADA FROM ENDERECAMENTO_CAIXA "
                                       "WHERE ID_ENDERECO_ALMOXARIFADO IS NULL")).isEmpty());
}

// The boxes the user guide names carry the same numbers on every plant: each
// shows its kind's operation, and the traceability kinds their origins.
TEST_P(DemoPlant, TheUserGuidesBoxesHaveFixedNumbers)
{
    const SqlFile sql(QStringLiteral(":/inquiry/TF_ConsultaEtiqueta.sql"));
    const SqlFile detalhe(QStringLiteral(":/inquiry/TF_ConsultaEtiquetaDetalhe.sql"));
    // Nenhuma means that the origins are not looked at, not that there must be none. Alguma asks
    // for at least one line, RecepcoesComESemSif for two or more with a SIF on exactly one.
    enum class Origem { Nenhuma, Alguma, RecepcoesComESemSif };
    struct Caso {
        const char *numero, *operacao;
        Origem origem = Origem::Nenhuma;
    };
    const Caso casos[] = {
        {"1999990001", "Recepção - NFe Cancelada"},
        {"1999990002", "Recepção"},
        {"1999990003", "Faturamento"},
        {"1999990004", "Devolução"},
        {"1999990005", "Produção Bloqueada"},
        {"1999990006", "Consumo em O.P."},
        {"1999990007", "Requisição"},
        {"1999990008", "Cancelada em Inventário"},
        {"1999990009", "Desclassificação Quartos"},
        {"1999990010", "Reclassificação"},
        {"1999990011", "Estorno Produção"},
        {"1999990012", "Estorno Produção"},
        {"1999990013", "Excluída - Devolução Física"},
        {"1999990014", "Excluída - Recepção de Produtos"},
        {"1999990015", "Produção", Origem::Alguma},
        {"1999990016", "Produção", Origem::Alguma},
        {"1999990017", "Produção", Origem::Alguma},
        {"1999990018", "Produção", Origem::RecepcoesComESemSif},
        {"1999990019", "Consumo em O.P."},
        {"1999990020", "Consumo em O.P."},
    };
    for (const Caso &caso : casos) {
        // Adds the box number to every failure below, since all cases share the same expectations.
        SCOPED_TRACE(caso.numero);
        db::Query historico(server->db.get());
        historico.setText(sql("Q_Operacoes"));
        historico.param(QStringLiteral("NUMERO_CAIXA")).setAsString(QString::fromLatin1(caso.numero));
        historico.open();
        QStringList operacoes;
        for (int row = 0; row < historico.rowCount(); ++row)
            operacoes << historico.value(row, historico.fieldIndex(QStringLiteral("OPERACAO"))).toString();
        // The operation only has to be among those the box shows; further operations in its
        // history do not fail the case.
        EXPECT_TRUE(operacoes.contains(QString::fromUtf8(caso.operacao))) << operacoes.join(QLatin1Char('|')).toStdString();
        if (caso.origem == Origem::Nenhuma)
            continue;
        db::Query caixa(server->db.get());
        caixa.setText(QStringLiteral("SELECT ID_LOTE_ENTRADA, DATA_PRODUCAO FROM LOTE_ENTRADA WHERE NUMERO_CAIXA = :N"));
        caixa.param(QStringLiteral("N")).setAsString(QString::fromLatin1(caso.numero));
        caixa.open();
        // An assertion, because row 0 is read next. It leaves the whole test, so later cases do
        // not run. A case with an origin therefore needs a number found exactly once in
        // LOTE_ENTRADA; one held only in LOTE_ENTRADA_ESTORNO would stop here.
        ASSERT_EQ(caixa.rowCount(), 1);
        db::Query rastreio(server->db.get());
        rastreio.setText(detalhe("Q_LoteEntradaDetalhe"));
        rastreio.param(QStringLiteral("ID_LOTE_ENTRADA")).setAsFloat(caixa.asFloat(0, 0));
        // Built from DATA_PRODUCAO alone, cut to midnight, whereas the test above prefers
        // DATA_ABATE.
        rastreio.param(QStringLiteral("DATA_ABATE")).setAsDateTime(QDateTime(caixa.value(0, 1).toDateTime().date(), QTime(0, 0)));
        rastreio.open();
        QStringList procedencias;
        for (int row = 0; row < rastreio.rowCount(); ++row)
            procedencias << rastreio.value(row, rastreio.fieldIndex(QStringLiteral("PROCEDENCIA"))).toString();
        EXPECT_FALSE(procedencias.isEmpty());
        if (caso.origem == Origem::RecepcoesComESemSif) {
            EXPECT_EQ(procedencias.filter(QStringLiteral(" - SIF: ")).size(), 1) << procedencias.join(QLatin1Char('|')).toStdString();
            EXPECT_GE(procedencias.size(), 2);
        }
    }
}

// The tests are parameterised, so they run only for the engines this line supplies.
QC_INSTANTIATE_ENGINES(DemoPlant);

} // namespace
} // namespace orbex::test
