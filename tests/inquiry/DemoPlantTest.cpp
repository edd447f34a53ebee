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

class DemoPlant : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        server = std::make_unique<ServerDatabase>(engine(), true, 2000, 20261215);
    }
    void TearDown() override { server.reset(); }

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
    for (const QString &numero : coluna(QStringLiteral("SELECT NUMERO_CAIXA FROM LOTE_ENTRADA UNION "
                                                        "SELECT NUMERO_CAIXA FROM LOTE_ENTRADA_ESTORNO"))) {
        historico.close();
        historico.param(QStringLiteral("NUMERO_CAIXA")).setAsString(numero);
        historico.open();
        for (int row = 0; row < historico.rowCount(); ++row)
            operacoes.insert(historico.value(row, historico.fieldIndex(QStringLiteral("OPERACAO"))).toString());
    }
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
    const auto temOrigem = [&](const QString &caixasSql) {
        db::Query caixas(server->db.get());
        caixas.setText(caixasSql);
        caixas.open();
        for (int row = 0; row < caixas.rowCount(); ++row) {
            rastreio.close();
            rastreio.param(QStringLiteral("ID_LOTE_ENTRADA")).setAsFloat(caixas.asFloat(row, 0));
            rastreio.param(QStringLiteral("DATA_ABATE")).setAsDateTime(QDateTime(caixas.value(row, 1).toDateTime().date(), QTime(0, 0)));
            rastreio.open();
            if (!rastreio.isEmpty())
                return true;
        }
        return false;
    };
    const QString caixasDe = QStringLiteral(
        "SELECT L.ID_LOTE_ENTRADA, COALESCE(L.DATA_ABATE, L.DATA_PRODUCAO) FROM LOTE_ENTRADA L "
        "INNER JOIN PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO WHERE %1 ORDER BY L.ID_LOTE_ENTRADA DESC LIMIT 40");
    EXPECT_TRUE(temOrigem(caixasDe.arg(QStringLiteral("P.TIPO_CLASSIFICACAO = 'CCO' AND EXISTS (SELECT 1 FROM QUARTEIO Q "
                                                      "WHERE Q.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA)"))))
        << "bone-in";
    EXPECT_TRUE(temOrigem(caixasDe.arg(QStringLiteral("P.TIPO_CLASSIFICACAO = 'MIU'")))) << "offal";
    EXPECT_TRUE(temOrigem(caixasDe.arg(QStringLiteral("P.TIPO_CLASSIFICACAO IS NULL AND L.DATA_IMPRESSA IS NOT NULL"))))
        << "boneless";

    // The addressing fall-backs: a movement without a room, one without an address.
    EXPECT_FALSE(coluna(QStringLiteral("SELECT ID_LOTE_ENTRADA FROM ENDERECAMENTO_CAIXA WHERE ID_CAMARA IS NULL")).isEmpty());
    EXPECT_FALSE(coluna(QStringLiteral("SELECT ID_LOTE_ENTRADA FROM ENDERECAMENTO_CAIXA "
                                       "WHERE ID_ENDERECO_ALMOXARIFADO IS NULL")).isEmpty());
}

QC_INSTANTIATE_ENGINES(DemoPlant);

} // namespace
} // namespace orbex::test
