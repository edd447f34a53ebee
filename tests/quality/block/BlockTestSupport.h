#pragma once

// What the block tests share: a plant on the module's connection "Data_Base"
// and a picture of every table a block, release or save writes, the IN-list
// included.

#include "data/U_ORBEX.h"
#include "quality/data/BloqueioLoteEntrada.h"
#include "db/Database.h"
#include "db/Query.h"
#include "support/PlantFixture.h"
#include "support/ServerDatabase.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace orbex::test {

// The writes as the dialogs hand them over, on the fixture's plant.
inline quality::OperacaoBloqueio bloqueio(const std::vector<qint64> &etiquetas,
                                          const QString &documento = QStringLiteral("NF 4711"))
{
    quality::OperacaoBloqueio op;
    op.ids = etiquetas;
    op.idSetorIndustria = PlantFixture::Setor;
    op.idMotivoBloqueio = PlantFixture::MotivoBloqueio;
    op.tipoOperacao = QStringLiteral("B");
    op.numeroDocumento = documento;
    op.observacaoParecer = QStringLiteral("Amostra com suspeita de contaminação");
    op.codigoEmpresa = PlantFixture::Empresa;
    return op;
}
inline quality::OperacaoBloqueio liberacao(int tipoOperacaoDocumento, const std::vector<qint64> &ids)
{
    quality::OperacaoBloqueio op;
    op.ids = ids;
    op.idSetorIndustria = PlantFixture::Setor;
    op.idMotivoBloqueio = PlantFixture::MotivoDesbloqueio;
    op.tipoOperacao = QStringLiteral("D");
    op.observacaoParecer = QStringLiteral("Laudo negativo, produto liberado");
    op.codigoEmpresa = PlantFixture::Empresa;
    op.tipoOperacaoDocumento = tipoOperacaoDocumento;
    return op;
}
// The dialogs' release of one block: all its labels, or a return's ticked boxes.
inline quality::OperacaoDocumento liberacaoDocumento(qint64 bloco,
                                                     std::optional<std::vector<qint64>> etiquetas = std::nullopt)
{
    quality::OperacaoDocumento op;
    op.tipoOperacao = QStringLiteral("D");
    op.idBloqueioLoteEntrada = bloco;
    op.idSetorIndustria = PlantFixture::Setor;
    op.idMotivoBloqueio = PlantFixture::MotivoDesbloqueio;
    op.numeroDocumento = QStringLiteral("DOC-1");
    op.parecerDesbloqueio = QStringLiteral("Análise concluída, produto apto");
    op.etiquetas = std::move(etiquetas);
    return op;
}

class BlockTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        server = std::make_unique<ServerDatabase>(engine());
        fx = std::make_unique<PlantFixture>(db());
    }
    void TearDown() override
    {
        fx.reset();
        server.reset();
    }

    db::Database &db() { return *server->db; }

    // Rows under a key of the IN-list, as an earlier operation might have left them.
    void lista(ChaveClausulaIn chave, const std::vector<qint64> &ids) { InsereClausulaIn(db(), chave, ids); }
    qint64 linhasClausulaIn() { return count(db(), QStringLiteral("SELECT COUNT(*) FROM CLAUSULA_IN")); }

    // Every row of the tables a block or release writes, as text.
    QStringList snapshot()
    {
        QStringList rows;
        for (const char *sql : {"SELECT * FROM BLOQUEIO_LOTE_ENTRADA ORDER BY ID_BLOQUEIO_LOTE_ENTRADA",
                                "SELECT * FROM HIST_BLOQUEIO_LOTE_ENTRADA ORDER BY ID_HIST_BLOQUEIO_LOTE_ENTRADA",
                                "SELECT ID_LOTE_ENTRADA, BLOQUEADO FROM LOTE_ENTRADA ORDER BY ID_LOTE_ENTRADA",
                                "SELECT CHAVE, NUMERO FROM CLAUSULA_IN ORDER BY CHAVE, NUMERO"}) {
            db::Query query(&db());
            query.setText(QString::fromLatin1(sql));
            query.open();
            for (int row = 0; row < query.rowCount(); ++row) {
                QStringList values;
                for (int column = 0; column < query.fieldCount(); ++column)
                    values << (query.isNull(row, column) ? QStringLiteral("NULL") : query.value(row, column).toString());
                rows << values.join(QLatin1Char('|'));
            }
        }
        return rows;
    }

    // The labels' flags, in the order asked.
    std::vector<int> flags(const std::vector<qint64> &labels)
    {
        std::vector<int> result;
        for (qint64 label : labels)
            result.push_back(scalar(db(), QStringLiteral("SELECT BLOQUEADO FROM LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :ID"),
                                    [&](db::Query &q) { q.param(QStringLiteral("ID")).setAsInteger(label); })
                                 .toInt());
        return result;
    }

    std::unique_ptr<ServerDatabase> server;
    std::unique_ptr<PlantFixture> fx;
};

} // namespace orbex::test
