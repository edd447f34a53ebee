#pragma once

// A small plant written row by row, for tests that need a handful of label
// boxes with known properties (the demo seed is for volume, not for naming
// rows). The master data is written at construction with fixed identifiers
// the tests can name; labels, orders, receipts, returns and blocks are
// added one call each. Every call writes at once on the given connection.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <utility>
#include <optional>
#include <vector>

namespace orbex::db { class Database; }

namespace orbex::test {

class PlantFixture {
public:
    // Companies 1 and 2, both visible to every user.
    static constexpr qint64 Empresa = 1, OutraEmpresa = 2;
    // Warehouses: 10 and 11 of company 1, 20 of company 2 (all active).
    static constexpr qint64 Almoxarifado = 10, OutroAlmoxarifado = 11, AlmoxarifadoOutraEmpresa = 20;
    // Cold room 1 (code 1) of warehouse 10 with address 100; room 2 (code 2) with address 200.
    static constexpr qint64 Camara = 1, OutraCamara = 2, Endereco = 100, OutroEndereco = 200;
    // Active production line 5 of company 1 (SIF "1234"); line 6 of company 2.
    static constexpr qint64 Linha = 5, LinhaOutraEmpresa = 6;
    // Products: SEQUENCIAL_PRODUTO 1 / CODIGO_PRODUTO 1001 "PICANHA BOVINA",
    // 2 / 1002 "ALCATRA BOVINA".
    static constexpr qint64 Produto = 1, CodigoProduto = 1001, Produto2 = 2, CodigoProduto2 = 1002;
    // Sectors: identifier 1 code 11 "QUALIDADE" active, 2 code 12 "EXPEDICAO" inactive.
    static constexpr qint64 Setor = 1, CodigoSetor = 11, SetorInativo = 2, CodigoSetorInativo = 12;
    // Reasons: 1 code 21 block "CONTAMINACAO", 2 code 22 release "LIBERADO APOS ANALISE",
    // 3 code 23 block inactive "TEMPERATURA".
    static constexpr qint64 MotivoBloqueio = 1, CodigoMotivoBloqueio = 21;
    static constexpr qint64 MotivoDesbloqueio = 2, CodigoMotivoDesbloqueio = 22;
    static constexpr qint64 MotivoInativo = 3, CodigoMotivoInativo = 23;
    // Destination market 1 "UE" (TIPO_DESTINO 'D', active), country 1.
    static constexpr qint64 Destino = 1, Pais = 1;
    // Customer 1, supplier entity 1.
    static constexpr qint64 Cliente = 1, Entidade = 1;

    // `ativaBloqueioDevolucao`: company 1's return-blocking switch in
    // PARAMETROS; nullopt writes no parameter row for company 1.
    explicit PlantFixture(db::Database &db, std::optional<int> ativaBloqueioDevolucao = 0);

    // A label box. Identifiers left 0 are NULL.
    struct Label {
        QString numeroCaixa;                // empty: "9" followed by the identifier, 8 digits
        qint64 produto = Produto;           // SEQUENCIAL_PRODUTO
        qint64 almoxarifado = Almoxarifado;
        QDate dataProducao = QDate(2026, 12, 1);
        QDate dataAbate;                    // null: NULL
        QDateTime dataEtiqueta;             // null: dataProducao at 08:00
        double peso = 10.5;
        qint64 camara = 0, endereco = 0, pallet = 0, tabelaPcp = 0, linha = 0, ordemVenda = 0;
        qint64 itemRecepcao = 0;            // ID_ITEM_RECEPCAO_PRODUTO
        qint64 itemLoteDevolucao = 0;       // ID_ITEM_LOTE_DEVOLUCAO
        qint64 recepcaoOrigem = 0;          // ID_RECEPCAO_ORIGEM
        qint64 rastreioOrigem = 0;          // ID_RASTREIO_ORIGEM
        qint64 itemPedidoLote = 0;          // ID_ITEM_PEDIDO_LOTE (no foreign key)
        bool expedido = false, cancelado = false;
        std::optional<int> liberadoSaida;
        QString codigoSif;                  // empty: NULL
    };
    // Returns ID_LOTE_ENTRADA.
    qint64 label(const Label &caixa);
    qint64 label() { return label(Label{}); }

    // An open pallet of the warehouse and product; returns ID_PALLET.
    qint64 pallet(qint64 almoxarifado = Almoxarifado, qint64 produto = Produto);
    // A production order of the line with an item for each product (the
    // item's RASTREABILIDADE as given, empty: NULL); returns ID_TABELA_PCP.
    qint64 productionOrder(qint64 linha = Linha, const QString &rastreabilidade = {});
    // A sales order of company 1 to the market; returns ID_ORDEM_VENDA.
    qint64 salesOrder(qint64 destino = Destino);
    // A goods receipt of company 1 from entity 1; returns ID_RECEPCAO_PRODUTO.
    qint64 receipt();
    // An item of the receipt (product 1); returns ID_ITEM_RECEPCAO_PRODUTO.
    qint64 receiptItem(qint64 recepcao);
    // A traced origin of the receipt; returns ID_RECEPCAO_ITEM_RASTREADO.
    qint64 tracedItem(qint64 recepcao, const QString &documento, const QString &lote, const QString &sif);
    // A return occurrence report of customer 1; returns ID_BOLETIM_OCORRENCIA_DEV.
    qint64 occurrenceReport();
    // A returned item (lot of the report, product 1); returns ID_ITEM_LOTE_DEVOLUCAO.
    qint64 returnItem(qint64 boletim);
    // Ships the label on an order item: EXPEDIDO 1 and ID_ITEM_PEDIDO_LOTE
    // set; returns ID_ITEM_PEDIDO_LOTE.
    qint64 ship(qint64 label, int liberadoSaida = 0);
    // A deboning weighing of the label (CANCELADO is left as it is).
    qint64 debone(qint64 label);

    // A block as the module writes it: one BLOQUEIO_LOTE_ENTRADA row of
    // company 1 (sector 1, reason 1, the occurrence report when not 0), one
    // history row per label with BLOQUEADO 1 at `when`, the labels' flags
    // set to 1. Identifiers from the sequences. Returns ID_BLOQUEIO_LOTE_ENTRADA.
    qint64 block(const std::vector<qint64> &labels, const QString &numeroDocumento = QStringLiteral("DOC-1"),
                 const QDateTime &when = QDateTime(QDate(2026, 12, 5), QTime(10, 30)), qint64 boletim = 0);
    // The same for a block of any company, sector and reason.
    struct Bloqueio {
        QString numeroDocumento = QStringLiteral("DOC-1");
        QDateTime when = QDateTime(QDate(2026, 12, 5), QTime(10, 30));
        qint64 boletim = 0;
        qint64 empresa = Empresa, setor = Setor, motivo = MotivoBloqueio;
    };
    qint64 block(const std::vector<qint64> &labels, const Bloqueio &bloqueio);
    // A single release of the label (history row BLOQUEADO 0 without a
    // block, flag 0) at `when`.
    void releaseLabel(qint64 label, const QDateTime &when);

    db::Database &database() { return m_db; }

    // Any row of any table, and any statement, with bound values (a null
    // QVariant of a type is NULL); for the few rows a test adds beside the
    // calls above. A new identifier for such a row.
    using Column = std::pair<const char *, QVariant>;
    void insertRow(const QString &table, std::initializer_list<Column> columns);
    void execute(const QString &sql, std::initializer_list<Column> values);
    qint64 newId() { return nextId(); }

private:
    qint64 nextId();
    db::Database &m_db;
    qint64 m_next = 1000;
};

} // namespace orbex::test
