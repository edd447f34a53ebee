/*
 * Builds boxes for the label inquiry tests, each with the rows that give it one kind of history.
 * The constructor lays down the reference rows and the production order that the other methods
 * build on, so they depend on it having run. Most kinds start from produzida() and then add or
 * update rows around that box; received and returned boxes are labelled directly from their own
 * receipt or return item. The methods that make a box return its row id, and numero() turns a
 * LOTE_ENTRADA id into the printed number. Fixed dates in one month keep the expected results
 * stable.
 */
#include "inquiry/InquiryPlant.h"

#include "db/Database.h"
#include "db/Query.h"

namespace orbex::test {

namespace {

// A moment in December 2026, so a later day is always a later event: at(3, 11, 5) is 2026-12-03
// 11:05. Day, hour and minute must be in calendar range, or Qt yields an invalid value.
QDateTime at(int day, int hour, int minute = 0) { return QDateTime(QDate(2026, 12, day), QTime(hour, minute)); }

} // namespace

InquiryPlant::InquiryPlant(PlantFixture &p) : plant(p)
{
    for (qint64 material : {501, 502})
        plant.insertRow(QStringLiteral("MATERIAL"), {{"CODIGO_MATERIAL", material},
                                                     {"DESCRICAO", QStringLiteral("MATERIAL %1").arg(material)},
                                                     {"CODIGO_ALMOXARIFADO", PlantFixture::Almoxarifado}});
    // Ties each product to a material by number: product 1 gets 501 and product 2 gets 502, the
    // two rows inserted above. A product with another number would point at a material that this
    // constructor does not create.
    plant.execute(QStringLiteral("UPDATE PRODUTO SET CODIGO_MATERIAL = 500 + SEQUENCIAL_PRODUTO"), {});
    plant.insertRow(QStringLiteral("FAMILIA"), {{"CODIGO_FAMILIA", Familia}, {"DESCRICAO", QStringLiteral("BOVINOS")}});
    plant.insertRow(QStringLiteral("CATEGORIA_NOTA_ENTRADA"),
                    {{"ID_CATEGORIA_NOTA_ENTRADA", CategoriaNota}, {"DESCRICAO", QStringLiteral("COMPRA")}});
    plant.insertRow(QStringLiteral("CATEGORIA_PEDIDO"),
                    {{"ID_CATEGORIA_PEDIDO", CategoriaPedido}, {"DESCRICAO", QStringLiteral("VENDA INTERNA")}});
    plant.insertRow(QStringLiteral("FORNECEDOR"), {{"CODIGO_FORNECEDOR", Fornecedor}, {"ID_ENTIDADE", PlantFixture::Entidade},
                                                   {"RAZAO_SOCIAL", QStringLiteral("FAZENDA BOA VISTA LTDA")}});
    // Kept for the whole life of the object: produced boxes, reversed boxes and the consuming
    // production order all refer to it. The family is set afterwards because the row exists only
    // once the fixture has made it.
    ordem = plant.productionOrder();
    plant.execute(QStringLiteral("UPDATE TABELA_PCP SET CODIGO_FAMILIA = :F WHERE ID_TABELA_PCP = :T"),
                  {{"F", Familia}, {"T", ordem}});
}

// Reads row 0 without checking the count, so the id must belong to a box in LOTE_ENTRADA. The id
// returned by estornada() does not qualify, since that method writes to LOTE_ENTRADA_ESTORNO.
QString InquiryPlant::numero(qint64 label) const
{
    db::Query q(&plant.database());
    q.setText(QStringLiteral("SELECT NUMERO_CAIXA FROM LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :ID"));
    q.param(QStringLiteral("ID")).setAsInteger(label);
    q.open();
    return q.value(0, 0).toString();
}

// The common starting point for the shipped, requisitioned, cancelled, consumed, downgraded and
// reclassified boxes. It carries the shared order, a line, a room and an address; label fields not
// set here keep the fixture's defaults.
qint64 InquiryPlant::produzida(const QString &numero, const QDateTime &impressa)
{
    PlantFixture::Label caixa;
    caixa.numeroCaixa = numero;
    caixa.tabelaPcp = ordem;
    caixa.linha = PlantFixture::Linha;
    caixa.dataEtiqueta = impressa;
    caixa.camara = PlantFixture::Camara;
    caixa.endereco = PlantFixture::Endereco;
    return plant.label(caixa);
}

// The two flags are independent: comNota adds an incoming note, notaSaida a cancelled outgoing
// one, and with neither the box has just its receipt.
qint64 InquiryPlant::recebida(bool comNota, bool notaSaida)
{
    const qint64 recepcao = plant.receipt();
    plant.execute(QStringLiteral("UPDATE RECEPCAO_PRODUTO SET SERIE = '1' WHERE ID_RECEPCAO_PRODUTO = :R"), {{"R", recepcao}});
    // No id links this note to the receipt. What they share is series 1, set on the receipt above,
    // and a note number derived from the receipt id: receipt 12 gives 50012.
    if (comNota)
        plant.insertRow(QStringLiteral("NOTA_ENTRADA"),
                        {{"SEQUENCIAL_NOTA_ENTRADA", plant.newId()}, {"CODIGO_EMPRESA", PlantFixture::Empresa},
                         {"NOTA_ENTRADA", recepcao + 50000}, {"SERIE", QStringLiteral("1")},
                         {"ESPECIE", QStringLiteral("NFE")}, {"CODIGO_FORNECEDOR", Fornecedor},
                         {"ID_CATEGORIA_NOTA_ENTRADA", CategoriaNota}});
    // Here the link is an id held by the receipt, so the note is inserted first and the receipt
    // updated after. The cancellation at 16:00 falls seven hours after the label date below.
    if (notaSaida) {
        const qint64 nota = plant.newId();
        plant.insertRow(QStringLiteral("NOTA_SAIDA"),
                        {{"SEQUENCIAL_NOTA_SAIDA", nota}, {"CODIGO_EMPRESA", PlantFixture::Empresa},
                         {"NOTA_SAIDA", qint64(7001)}, {"SERIE", QStringLiteral("2")},
                         {"DATA_CANCELAMENTO", at(1, 16)}, {"CODIGO_CLIENTE", PlantFixture::Cliente},
                         {"ID_CATEGORIA_PEDIDO", CategoriaPedido}});
        plant.execute(QStringLiteral("UPDATE RECEPCAO_PRODUTO SET SEQUENCIAL_NOTA_SAIDA = :N WHERE ID_RECEPCAO_PRODUTO = :R"),
                      {{"N", nota}, {"R", recepcao}});
    }
    // The box hangs on a receipt item instead of the shared production order, which is what sets
    // it apart from one made by produzida().
    PlantFixture::Label caixa;
    caixa.itemRecepcao = plant.receiptItem(recepcao);
    caixa.dataEtiqueta = at(1, 9);
    return plant.label(caixa);
}

qint64 InquiryPlant::expedida(bool faturada)
{
    const qint64 label = produzida();
    // The id that comes back is the ITEM_PEDIDO_LOTE row. It is the only handle on the order, so
    // the statements below climb from it through ITEM_PEDIDO to PEDIDO.
    const qint64 itemLote = plant.ship(label, faturada ? 1 : 0);
    plant.execute(QStringLiteral("UPDATE ITEM_PEDIDO_LOTE SET USUARIO_CRIACAO = 'EXPEDICAO' WHERE ID_ITEM_PEDIDO_LOTE = :I"),
                  {{"I", itemLote}});
    // Runs for both values of faturada, so an unbilled box also has an order with DATA_FATURAMENTO
    // set. What the flag changes is the value given to ship() and the note rows below.
    plant.execute(QStringLiteral("UPDATE PEDIDO SET ID_CATEGORIA_PEDIDO = :C, DATA_FATURAMENTO = :D "
                                 "WHERE SEQUENCIAL_PEDIDO = (SELECT IP.SEQUENCIAL_PEDIDO FROM ITEM_PEDIDO IP "
                                 "INNER JOIN ITEM_PEDIDO_LOTE IPL ON IPL.ID_ITEM_PEDIDO = IP.ID_ITEM_PEDIDO "
                                 "WHERE IPL.ID_ITEM_PEDIDO_LOTE = :I)"),
                  {{"C", CategoriaPedido}, {"D", at(2, 17)}, {"I", itemLote}});
    if (faturada) {
        const qint64 nota = plant.newId();
        plant.insertRow(QStringLiteral("NOTA_SAIDA"),
                        {{"SEQUENCIAL_NOTA_SAIDA", nota}, {"CODIGO_EMPRESA", PlantFixture::Empresa},
                         {"NOTA_SAIDA", qint64(8001)}, {"SERIE", QStringLiteral("1")}, {"ESPECIE", QStringLiteral("NFE")},
                         {"CODIGO_CLIENTE", PlantFixture::Cliente}, {"ID_CATEGORIA_PEDIDO", CategoriaPedido}});
        // The note goes in without an order and is tied to it here, with the same climb from the
        // shipped item. The NOTA_FISCAL row then follows, dated an hour after the billing date.
        plant.execute(QStringLiteral("UPDATE NOTA_SAIDA SET SEQUENCIAL_PEDIDO = (SELECT IP.SEQUENCIAL_PEDIDO FROM ITEM_PEDIDO IP "
                                     "INNER JOIN ITEM_PEDIDO_LOTE IPL ON IPL.ID_ITEM_PEDIDO = IP.ID_ITEM_PEDIDO "
                                     "WHERE IPL.ID_ITEM_PEDIDO_LOTE = :I) WHERE SEQUENCIAL_NOTA_SAIDA = :N"),
                      {{"I", itemLote}, {"N", nota}});
        plant.insertRow(QStringLiteral("NOTA_FISCAL"),
                        {{"ID_NOTA_FISCAL", plant.newId()}, {"SEQUENCIAL_NOTA_SAIDA", nota}, {"DATA_CRIACAO", at(2, 18)}});
    }
    return label;
}

// Builds a chain from the box outwards: box, return item, report item, report, incoming note. Rows
// are created before anything refers to them, and the fixture's own report and return item are
// completed by updates.
qint64 InquiryPlant::devolvida()
{
    const qint64 boletim = plant.occurrenceReport();
    const qint64 nota = plant.newId();
    plant.insertRow(QStringLiteral("NOTA_ENTRADA"),
                    {{"SEQUENCIAL_NOTA_ENTRADA", nota}, {"CODIGO_EMPRESA", PlantFixture::Empresa},
                     {"NOTA_ENTRADA", qint64(9001)}, {"SERIE", QStringLiteral("3")}, {"ESPECIE", QStringLiteral("NFE")},
                     {"CODIGO_CLIENTE", PlantFixture::Cliente}, {"ID_CATEGORIA_NOTA_ENTRADA", CategoriaNota}});
    plant.execute(QStringLiteral("UPDATE BOLETIM_OCORRENCIA_DEV SET SEQUENCIAL_NOTA_ENTRADA = :N "
                                 "WHERE ID_BOLETIM_OCORRENCIA_DEV = :B"),
                  {{"N", nota}, {"B", boletim}});
    const qint64 itemBoletim = plant.newId();
    plant.insertRow(QStringLiteral("BOLETIM_OCORRENCIA_DEV_ITEM"),
                    {{"ID_BOLETIM_OCORRENCIA_DEV_ITEM", itemBoletim}, {"ID_BOLETIM_OCORRENCIA_DEV", boletim},
                     {"SEQUENCIAL_PRODUTO", PlantFixture::Produto}});
    PlantFixture::Label caixa;
    // The id is kept in the label itself, so the update below and the new box are sure to name the
    // same return item.
    caixa.itemLoteDevolucao = plant.returnItem(boletim);
    plant.execute(QStringLiteral("UPDATE ITEM_LOTE_DEVOLUCAO SET ID_BOLETIM_OCORRENCIA_DEV_ITEM = :I "
                                 "WHERE ID_ITEM_LOTE_DEVOLUCAO = :L"),
                  {{"I", itemBoletim}, {"L", caixa.itemLoteDevolucao}});
    caixa.dataEtiqueta = at(4, 10);
    return plant.label(caixa);
}

// Inserts the requisition, then its item, and only then points the box at the item, so no
// reference is written before its target exists.
qint64 InquiryPlant::requisitada()
{
    const qint64 label = produzida();
    const qint64 requisicao = plant.newId(), item = plant.newId();
    plant.insertRow(QStringLiteral("REQUISICAO_PRODUTO"), {{"ID_REQUISICAO_PRODUTO", requisicao},
                                                           {"CODIGO_EMPRESA", PlantFixture::Empresa},
                                                           {"DATA_MOVIMENTO", at(5, 8)}, {"USUARIO", QStringLiteral("ALMOX")}});
    plant.insertRow(QStringLiteral("REQUISICAO_PRODUTO_ITEM"), {{"ID_REQUISICAO_PRODUTO_ITEM", item},
                                                                {"ID_REQUISICAO_PRODUTO", requisicao},
                                                                {"USUARIO", QStringLiteral("ALMOX")}});
    plant.execute(QStringLiteral("UPDATE LOTE_ENTRADA SET ID_REQUISICAO_PRODUTO_ITEM = :I WHERE ID_LOTE_ENTRADA = :L"),
                  {{"I", item}, {"L", label}});
    return label;
}

qint64 InquiryPlant::canceladaEmInventario()
{
    const qint64 label = produzida();
    // Here produto is the id of the INVENTARIO_PRODUTO row, not of a product; the product itself
    // is PlantFixture::Produto.
    const qint64 inventario = plant.newId(), produto = plant.newId();
    plant.insertRow(QStringLiteral("INVENTARIO"), {{"ID_INVENTARIO", inventario},
                                                   {"CODIGO_ALMOXARIFADO", PlantFixture::Almoxarifado},
                                                   {"DATA_FIM_CONTAGEM", at(6, 18)}});
    plant.insertRow(QStringLiteral("INVENTARIO_PRODUTO"), {{"ID_INVENTARIO_PRODUTO", produto}, {"ID_INVENTARIO", inventario},
                                                           {"SEQUENCIAL_PRODUTO", PlantFixture::Produto}});
    plant.insertRow(QStringLiteral("INVENTARIO_CANCELADAS"), {{"ID_INVENTARIO_CANCELADAS", plant.newId()},
                                                              {"ID_INVENTARIO_PRODUTO", produto}, {"ID_LOTE_ENTRADA", label}});
    // The flag alone does not identify this kind, as consumida() sets it too. The
    // INVENTARIO_CANCELADAS row is what tells the two apart.
    plant.execute(QStringLiteral("UPDATE LOTE_ENTRADA SET CANCELADO = 1 WHERE ID_LOTE_ENTRADA = :L"), {{"L", label}});
    return label;
}

qint64 InquiryPlant::consumida()
{
    const qint64 label = produzida();
    const qint64 ordemProducao = plant.newId();
    // Uses the same ID_TABELA_PCP that the box was produced under, so producing and consuming meet
    // in one order.
    plant.insertRow(QStringLiteral("ORDEM_PRODUCAO"), {{"ID_ORDEM_PRODUCAO", ordemProducao}, {"ID_TABELA_PCP", ordem}});
    const qint64 pesagem = plant.debone(label);
    plant.execute(QStringLiteral("UPDATE PESAGEM_DESOSSA SET ID_ORDEM_PRODUCAO = :O, USUARIO = 'DESOSSA' "
                                 "WHERE ID_PESAGEM_DESOSSA = :P"),
                  {{"O", ordemProducao}, {"P", pesagem}});
    // Unlike an inventory cancellation, consumption also records when the box left: 2026-12-03
    // 11:05.
    plant.execute(QStringLiteral("UPDATE LOTE_ENTRADA SET CANCELADO = 1, DATA_SAIDA = :D WHERE ID_LOTE_ENTRADA = :L"),
                  {{"D", at(3, 11, 5)}, {"L", label}});
    return label;
}

// Gives the box one history row per reason. With motivos = 2 the reasons are M1 and M2, and the
// history gets M2 at 07:02, then M1 at 07:01. Zero leaves a plain produced box. The counter
// doubles as the minute, so it has to stay below 60.
qint64 InquiryPlant::desclassificada(int motivos)
{
    const qint64 label = produzida();
    for (int n = 1; n <= motivos; ++n)
        plant.insertRow(QStringLiteral("MOTIVO_DESCLASSIFICACAO"),
                        {{"ID_MOTIVO_DESCLASSIFICACAO", plant.newId()}, {"SIGLA", QStringLiteral("M%1").arg(n)},
                         {"DESCRICAO", QStringLiteral("MOTIVO %1").arg(n)}});
    // Newest first, so that the order of the rows is not the reasons' order.
    for (int n = motivos; n >= 1; --n)
        plant.insertRow(QStringLiteral("HISTORICO_ANOMALIA_QUARTOS"),
                        {{"ID_HISTORICO_ANOMALIA_QUARTOS", plant.newId()}, {"ID_LOTE_ENTRADA", label},
                         {"SIGLA_MOTIVO", QStringLiteral("M%1").arg(n)}, {"DATA", at(2, 7, n)}});
    return label;
}

// Enters the box in a product transformation whose source is Produto2 and whose target is the
// other warehouse. The LOTE_ENTRADA row is left untouched, so the change shows only through the
// transformation rows.
qint64 InquiryPlant::reclassificada()
{
    const qint64 label = produzida();
    const qint64 transformacao = plant.newId();
    plant.insertRow(QStringLiteral("TRANSFORMACAO_PRODUTO"),
                    {{"ID_TRANSFORMACAO_PRODUTO", transformacao}, {"DATA", at(7, 9)}, {"DATA_FECHAMENTO", at(7, 12)},
                     {"PRODUTO_ORIGEM", PlantFixture::Produto2},
                     {"CODIGO_ALMOXARIFADO_DESTINO", PlantFixture::OutroAlmoxarifado}});
    plant.insertRow(QStringLiteral("TRANSFORMACAO_PRODUTO_ITEM"),
                    {{"ID_TRANSFORMACAO_PRODUTO_ITEM", plant.newId()}, {"ID_TRANSFORMACAO_PRODUTO", transformacao},
                     {"ID_LOTE_ENTRADA", label}, {"QUANTIDADE_CONFERIDA", 12.0}});
    return label;
}

// Writes a row to LOTE_ENTRADA_ESTORNO only. Because the caller chooses the number, passing that
// of an existing box puts one number in both tables. tipo decides which of the three references is
// filled: reason, occurrence report or receipt.
qint64 InquiryPlant::estornada(const QString &numero, Estorno tipo, const QDateTime &quando)
{
    const qint64 id = plant.newId();
    if (tipo == Estorno::Producao)
        plant.insertRow(QStringLiteral("MOTIVO_ESTORNO_PRODUCAO"),
                        {{"ID_MOTIVO_ESTORNO", qint64(9)}, {"DESCRICAO", QStringLiteral("ETIQUETA DANIFICADA")}});
    // Reports and receipts are created only for the kind that needs them; 0 marks the reference as
    // absent.
    const qint64 boletim = tipo == Estorno::Devolucao ? plant.occurrenceReport() : 0;
    const qint64 recepcao = tipo == Estorno::Recepcao ? plant.receipt() : 0;
    // Turns 0 into a NULL that still has a 64-bit integer type, so the unused references are
    // stored as NULL and not as id 0.
    const auto ref = [](qint64 v) { return v ? QVariant(v) : QVariant(QMetaType(QMetaType::LongLong)); };
    // The reversal is dated an hour after quando, while DATA_PRODUCAO stays at 1 December whatever
    // date is passed. The 9 used for the reason must match the id inserted above.
    plant.insertRow(QStringLiteral("LOTE_ENTRADA_ESTORNO"),
                    {{"ID_LOTE_ENTRADA", id}, {"NUMERO_CAIXA", numero}, {"SEQUENCIAL_PRODUTO", PlantFixture::Produto},
                     {"CODIGO_ALMOXARIFADO", PlantFixture::Almoxarifado}, {"ID_TABELA_PCP", ordem},
                     {"DATA_PRODUCAO", QDateTime(QDate(2026, 12, 1), QTime(0, 0))}, {"DATA_ETIQUETA", quando},
                     {"PESO", 11.25}, {"QUANTIDADE", 1.0}, {"DATA_ESTORNO", quando.addSecs(3600)},
                     {"USUARIO_ESTORNO", QStringLiteral("PCP")},
                     {"ID_MOTIVO_ESTORNO", ref(tipo == Estorno::Producao ? 9 : 0)},
                     {"ID_BOLETIM_OCORRENCIA_DEV", ref(boletim)}, {"ID_RECEPCAO_PRODUTO", ref(recepcao)}});
    return id;
}

} // namespace orbex::test
