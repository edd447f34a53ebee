#pragma once

// What the block tests share: a plant on the module's connection "Data_Base"
// and a picture of every table a block, release or save writes, the IN-list
// included.

#include "data/U_ORBEX.h"
#include "db/Database.h"
#include "db/Query.h"
#include "support/PlantFixture.h"
#include "support/ServerDatabase.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace orbex::test {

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
