#pragma once

// Boxes of every kind the label inquiry tells apart, on the test plant: one
// call per kind of history row, traceability origin and addressing movement.
// Every value a test compares is fixed here.

#include "support/PlantFixture.h"

#include <QDateTime>
#include <QString>

namespace orbex::test {

class InquiryPlant {
public:
    // Materials for both products, family 7 "BOVINOS", entry invoice
    // category 3 "COMPRA", order category 4 "VENDA INTERNA", supplier 8 of
    // entity 1, a production order of line 5 in family 7.
    explicit InquiryPlant(PlantFixture &plant);

    static constexpr qint64 Familia = 7, CategoriaNota = 3, CategoriaPedido = 4, Fornecedor = 8;
    qint64 ordem = 0;   // ID_TABELA_PCP of the production order

    // A box produced on the order; returns ID_LOTE_ENTRADA. `numero` empty:
    // the fixture's number.
    qint64 produzida(const QString &numero = {}, const QDateTime &impressa = QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
    QString numero(qint64 label) const;

    // A received box: the receipt (serie "1") and its item; `comNota`: the
    // supplier's entry invoice of the receipt's number; `notaSaida`: the
    // receipt refers to a cancelled exit invoice.
    qint64 recebida(bool comNota, bool notaSaida = false);
    // A shipped box on an order of category 4; `faturada`: its exit invoice
    // and the electronic invoice.
    qint64 expedida(bool faturada);
    // A box returned on an occurrence report with its entry invoice.
    qint64 devolvida();
    qint64 requisitada();
    qint64 canceladaEmInventario();
    qint64 consumida();
    // A box with `motivos` quarter anomalies, the n-th reason "MOTIVO n" at
    // 07:0n on 2 December, written newest first.
    qint64 desclassificada(int motivos);
    qint64 reclassificada();
    // A reversed box with `numero`: of production (reason 9), of a return
    // report, or of a receipt. Returns its identifier.
    enum class Estorno { Producao, Devolucao, Recepcao };
    qint64 estornada(const QString &numero, Estorno tipo, const QDateTime &quando);

    PlantFixture &plant;
};

} // namespace orbex::test
