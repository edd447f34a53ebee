/*
 * Fills a database that already has the schema with a small fixed plant, then adds labels, orders,
 * receipts, returns and blocks to it on request. The constructor writes the master rows under
 * constant ids, parents before the rows that name them, and the builder methods refer to those
 * constants. A builder inserts its rows and returns the id that the next one takes: a label first,
 * for instance, then ship(), debone() or block() on it. Builder ids come from the one counter
 * behind nextId(), except for blocks and their history, which draw on database sequences. Values
 * travel as QVariant through insert() or exec() to bind(), which keeps the type of a NULL.
 */
#include "support/PlantFixture.h"

#include "db/Database.h"
#include "db/Query.h"

#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <utility>

namespace orbex::test {

namespace {

using Column = std::pair<const char *, QVariant>;

// A QVariant built from a type alone is null but still knows that type, which is how bind() can
// choose the field type of a NULL.
QVariant nullOf(QMetaType::Type type) { return QVariant(QMetaType(type)); }
// A reference column: 0 is NULL.
QVariant ref(qint64 id) { return id ? QVariant(id) : nullOf(QMetaType::LongLong); }
// An empty string is stored as NULL, so a builder that passes its argument through here cannot
// write an empty text.
QVariant text(const QString &v) { return v.isEmpty() ? nullOf(QMetaType::QString) : QVariant(v); }
// The date columns take a date and time, so a day is stored as its midnight; an invalid date
// becomes NULL.
QVariant date(const QDate &d) { return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : nullOf(QMetaType::QDateTime); }

// Chooses the parameter's type from the variant's type, for NULL as well as for a value. Integers
// of both widths go in as 64 bits.
void bind(db::Param &param, const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        value.isNull() ? param.setNull(db::FieldType::Integer) : param.setAsInteger(value.toLongLong());
        break;
    case QMetaType::Double:
        value.isNull() ? param.setNull(db::FieldType::Float) : param.setAsFloat(value.toDouble());
        break;
    case QMetaType::QDateTime:
        value.isNull() ? param.setNull(db::FieldType::DateTime) : param.setAsDateTime(value.toDateTime());
        break;
    // Strings end here, and so does a type without a case of its own: a QDate would be bound as
    // text, which is why callers pass a QDateTime or go through date().
    default:
        value.isNull() ? param.setNull(db::FieldType::String) : param.setAsString(value.toString());
        break;
    }
}

// Names the parameters after the columns, so a column may appear once in the list. For PAIS the
// text becomes INSERT INTO PAIS (ID_PAIS, NOME, SIGLA) VALUES (:ID_PAIS, :NOME, :SIGLA). Table and
// column names are spliced into the statement as they stand; only the values are bound.
void insert(db::Database &database, const QString &table, std::initializer_list<Column> columns)
{
    QStringList names, params;
    for (const Column &c : columns) {
        names << QString::fromLatin1(c.first);
        params << QStringLiteral(":") + QString::fromLatin1(c.first);
    }
    db::Query query(&database);
    query.setText(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, names.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
    for (const Column &c : columns)
        bind(query.param(QString::fromLatin1(c.first)), c.second);
    query.execSql();
}

// Like insert(), but the caller writes the statement, and the first of each pair is the
// parameter's name without its colon, not a column.
void exec(db::Database &database, const QString &sql, std::initializer_list<std::pair<const char *, QVariant>> values)
{
    db::Query query(&database);
    query.setText(sql);
    for (const auto &v : values)
        bind(query.param(QString::fromLatin1(v.first)), v.second);
    query.execSql();
}

// The number comes from the database's next_id and not from m_next, so the fixture keeps no count
// of its own for these ids. Calling it uses a number up, even if the row is then not written.
qint64 sequence(db::Database &database, const char *name)
{
    db::Query query(&database);
    query.setText(QStringLiteral("SELECT next_id(:S) AS ID"));
    query.param(QStringLiteral("S")).setAsString(QString::fromLatin1(name));
    query.open();
    return query.value(0, 0).toLongLong();
}

} // namespace

// The builders go on using the database after this returns, so it must outlive the fixture. The
// ids are constants: a second fixture on the same database would insert the same rows again.
PlantFixture::PlantFixture(db::Database &db, std::optional<int> ativaBloqueioDevolucao) : m_db(db)
{
    // A company comes with a USUARIO_EMPRESA row for the user '*', so both companies are covered
    // by that entry.
    const auto company = [&](qint64 code, const char *name, const char *sif) {
        insert(m_db, QStringLiteral("EMPRESA"), {{"CODIGO_EMPRESA", code}, {"RAZAO_SOCIAL", QString::fromUtf8(name)},
                                                 {"SIF", QString::fromLatin1(sif)}, {"CIDADE", QStringLiteral("LINS")},
                                                 {"UF", QStringLiteral("SP")}});
        insert(m_db, QStringLiteral("USUARIO_EMPRESA"), {{"USUARIO", QStringLiteral("*")}, {"CODIGO_EMPRESA", code}});
    };
    company(Empresa, "FRIGORIFICO TESTE LTDA", "1234");
    company(OutraEmpresa, "FRIGORIFICO FILIAL LTDA", "5678");
    // Three cases: without a value there is no PARAMETROS row at all, while 0 and 1 both write a
    // row holding that number.
    if (ativaBloqueioDevolucao)
        insert(m_db, QStringLiteral("PARAMETROS"),
               {{"CODIGO_EMPRESA", Empresa}, {"ATIVA_BLOQUEIO_DEVOLUCAO", qint64(*ativaBloqueioDevolucao)}});

    insert(m_db, QStringLiteral("PAIS"), {{"ID_PAIS", Pais}, {"NOME", QStringLiteral("ALEMANHA")}, {"SIGLA", QStringLiteral("DE")}});
    insert(m_db, QStringLiteral("DESTINO_ABATE"), {{"ID_DESTINO_ABATE", Destino}, {"SIGLA", QStringLiteral("UE")},
                                                   {"DESCRICAO", QStringLiteral("UNIAO EUROPEIA")},
                                                   {"TIPO_DESTINO", QStringLiteral("D")}, {"ATIVO", qint64(1)}});

    // Inside this lambda company is the number passed in; it hides the lambda of the same name
    // above.
    const auto warehouse = [&](qint64 code, qint64 company, const char *name) {
        insert(m_db, QStringLiteral("ALMOXARIFADO"), {{"CODIGO_ALMOXARIFADO", code}, {"CODIGO_EMPRESA", company},
                                                      {"NOME", QString::fromUtf8(name)}, {"ATIVO", qint64(1)}});
    };
    // Two warehouses under one company and a third under the other let a test tell a filter on the
    // warehouse from a filter on the company.
    warehouse(Almoxarifado, Empresa, "ESTOQUE PRODUTO ACABADO");
    warehouse(OutroAlmoxarifado, Empresa, "ESTOQUE CONGELADOS");
    warehouse(AlmoxarifadoOutraEmpresa, OutraEmpresa, "ESTOQUE FILIAL");

    // Writes a room and one address in it, both in Almoxarifado; the other two warehouses have no
    // rooms. The room's id also serves as its code and number, so a test cannot tell these three
    // columns apart by value.
    const auto room = [&](qint64 id, const char *name, qint64 address, const char *addressName) {
        insert(m_db, QStringLiteral("CAMARA"), {{"ID_CAMARA", id}, {"CODIGO_CAMARA", id}, {"NUMERO_CAMARA", id},
                                                {"DESCRICAO", QString::fromUtf8(name)},
                                                {"CODIGO_ALMOXARIFADO", Almoxarifado}});
        insert(m_db, QStringLiteral("ENDERECO_ALMOXARIFADO"),
               {{"ID_ENDERECO_ALMOXARIFADO", address}, {"CODIGO_ALMOXARIFADO", Almoxarifado}, {"ID_CAMARA", id},
                {"DESCRICAO", QString::fromUtf8(addressName)}, {"RUA", qint64(1)}, {"NIVEL", qint64(1)}});
    };
    room(Camara, "CAMARA RESFRIADOS", Endereco, "RUA 01 NIVEL 01");
    room(OutraCamara, "CAMARA CONGELADOS", OutroEndereco, "RUA 02 NIVEL 01");

    // Other rows refer to a product by seq; code is a separate number, and mixing the two up finds
    // a different product or none.
    const auto product = [&](qint64 seq, qint64 code, const char *name) {
        insert(m_db, QStringLiteral("PRODUTO"), {{"SEQUENCIAL_PRODUTO", seq}, {"CODIGO_PRODUTO", code},
                                                 {"DESCRICAO", QString::fromUtf8(name)}, {"ESPECIE", QStringLiteral("B")},
                                                 {"CONSERVACAO", QStringLiteral("R")}, {"ATIVO", qint64(1)}});
    };
    product(Produto, CodigoProduto, "PICANHA BOVINA");
    product(Produto2, CodigoProduto2, "ALCATRA BOVINA");

    // One production line per company, carrying the same SIF as the company it belongs to.
    insert(m_db, QStringLiteral("LINHA_PRODUCAO"), {{"ID_LINHA_PRODUCAO", Linha}, {"CODIGO_EMPRESA", Empresa},
                                                    {"DESCRICAO", QStringLiteral("DESOSSA BOVINOS")},
                                                    {"ATIVA", qint64(1)}, {"SIF", QStringLiteral("1234")}});
    insert(m_db, QStringLiteral("LINHA_PRODUCAO"), {{"ID_LINHA_PRODUCAO", LinhaOutraEmpresa}, {"CODIGO_EMPRESA", OutraEmpresa},
                                                    {"DESCRICAO", QStringLiteral("DESOSSA FILIAL")},
                                                    {"ATIVA", qint64(1)}, {"SIF", QStringLiteral("5678")}});

    // The active flag is a parameter so that one of the two sectors is switched off, which gives a
    // filter on ATIVO something to leave out.
    const auto sector = [&](qint64 id, qint64 code, const char *name, qint64 active) {
        insert(m_db, QStringLiteral("SETOR_INDUSTRIA"), {{"ID_SETOR_INDUSTRIA", id}, {"CODIGO_SETOR", code},
                                                         {"DESCRICAO", QString::fromUtf8(name)}, {"ATIVO", active}});
    };
    sector(Setor, CodigoSetor, "QUALIDADE", 1);
    sector(SetorInativo, CodigoSetorInativo, "EXPEDICAO", 0);

    // The kind separates the reasons: releaseLabel() uses the one of kind D. The third is of kind
    // B like the first but inactive, so the two filters can be tested apart.
    const auto reason = [&](qint64 id, qint64 code, const char *name, const char *kind, qint64 active) {
        insert(m_db, QStringLiteral("MOTIVO_BLOQUEIO"), {{"ID_MOTIVO_BLOQUEIO", id}, {"CODIGO_MOTIVO_BLOQUEIO", code},
                                                         {"DESCRICAO", QString::fromUtf8(name)},
                                                         {"TIPO", QString::fromLatin1(kind)}, {"ATIVO", active}});
    };
    reason(MotivoBloqueio, CodigoMotivoBloqueio, "CONTAMINACAO", "B", 1);
    reason(MotivoDesbloqueio, CodigoMotivoDesbloqueio, "LIBERADO APOS ANALISE", "D", 1);
    reason(MotivoInativo, CodigoMotivoInativo, "TEMPERATURA", "B", 0);

    // The partners that later rows name: sales orders, shipments and occurrence reports use the
    // client, receipts use the entity.
    insert(m_db, QStringLiteral("CLIENTE"), {{"CODIGO_CLIENTE", Cliente}, {"RAZAO_SOCIAL", QStringLiteral("MERCADO CENTRAL LTDA")},
                                             {"CIDADE", QStringLiteral("CAMPINAS")}, {"UF", QStringLiteral("SP")}});
    insert(m_db, QStringLiteral("ENTIDADE"), {{"ID_ENTIDADE", Entidade}, {"CODIGO_ENTIDADE", Entidade},
                                              {"NOME", QStringLiteral("FAZENDA BOA VISTA")},
                                              {"CIDADE", QStringLiteral("ARACATUBA")}, {"UF", QStringLiteral("SP")}});
}

// One counter serves all the tables, so an id given to a pallet is not given to an order as well,
// and a join on the wrong id column does not match by chance among these rows.
qint64 PlantFixture::nextId() { return ++m_next; }

// For rows no builder covers. The caller supplies the id, usually from nextId(), and typed NULLs
// work as they do in the builders.
void PlantFixture::insertRow(const QString &table, std::initializer_list<Column> columns)
{
    insert(m_db, table, columns);
}

void PlantFixture::execute(const QString &sql, std::initializer_list<Column> values)
{
    exec(m_db, sql, values);
}

// Adds one box, unblocked whatever the argument says; blocking is left to block(), which writes
// the history along with the flag. The other references take 0 for NULL, but product and warehouse
// are written as given and need a real id.
qint64 PlantFixture::label(const Label &caixa)
{
    const qint64 id = nextId();
    // Without a number of its own the box gets a 9 followed by the id padded to eight digits: id
    // 1001 gives 900001001. As ids do not repeat, neither do these numbers.
    const QString number = caixa.numeroCaixa.isEmpty() ? QStringLiteral("9%1").arg(id, 8, 10, QLatin1Char('0'))
                                                      : caixa.numeroCaixa;
    // Without a print time the label counts as printed at 08:00 on the production day.
    const QDateTime printed = caixa.dataEtiqueta.isValid() ? caixa.dataEtiqueta
                                                          : QDateTime(caixa.dataProducao, QTime(8, 0));
    // The EXPEDIDO flag set here stands alone: no order rows are written for it, so a test that
    // joins to the order needs ship() instead. LIBERADO_SAIDA keeps NULL and 0 apart: no value
    // gives NULL, a value of 0 gives 0.
    insert(m_db, QStringLiteral("LOTE_ENTRADA"),
           {{"ID_LOTE_ENTRADA", id},
            {"NUMERO_CAIXA", number},
            {"SEQUENCIAL_PRODUTO", caixa.produto},
            {"CODIGO_ALMOXARIFADO", caixa.almoxarifado},
            {"ID_CAMARA", ref(caixa.camara)},
            {"ID_ENDERECO_ALMOXARIFADO", ref(caixa.endereco)},
            {"ID_PALLET", ref(caixa.pallet)},
            {"ID_TABELA_PCP", ref(caixa.tabelaPcp)},
            {"ID_LINHA_PRODUCAO", ref(caixa.linha)},
            {"ID_ORDEM_VENDA", ref(caixa.ordemVenda)},
            {"DATA_PRODUCAO", date(caixa.dataProducao)},
            {"DATA_ABATE", date(caixa.dataAbate)},
            {"DATA_ETIQUETA", printed},
            {"PESO", caixa.peso},
            {"QUANTIDADE", qint64(1)},
            {"CODIGO_SIF", text(caixa.codigoSif)},
            {"BLOQUEADO", qint64(0)},
            {"EXPEDIDO", qint64(caixa.expedido ? 1 : 0)},
            {"CANCELADO", qint64(caixa.cancelado ? 1 : 0)},
            {"LIBERADO_SAIDA", caixa.liberadoSaida ? QVariant(qint64(*caixa.liberadoSaida)) : nullOf(QMetaType::LongLong)},
            {"ID_ITEM_PEDIDO_LOTE", ref(caixa.itemPedidoLote)},
            {"ID_ITEM_RECEPCAO_PRODUTO", ref(caixa.itemRecepcao)},
            {"ID_ITEM_LOTE_DEVOLUCAO", ref(caixa.itemLoteDevolucao)},
            {"ID_RECEPCAO_ORIGEM", ref(caixa.recepcaoOrigem)},
            {"ID_RASTREIO_ORIGEM", ref(caixa.rastreioOrigem)}});
    return id;
}

// Only warehouse and product vary; company, room and opening time are fixed. The pallet starts
// empty, and a box joins it by carrying the returned id in Label::pallet.
qint64 PlantFixture::pallet(qint64 almoxarifado, qint64 produto)
{
    const qint64 id = nextId();
    insert(m_db, QStringLiteral("PALLET"), {{"ID_PALLET", id}, {"CODIGO_EMPRESA", Empresa},
                                            {"CODIGO_ALMOXARIFADO", almoxarifado}, {"ID_CAMARA", Camara},
                                            {"SEQUENCIAL_PRODUTO", produto},
                                            {"DATA_ABERTURA", QDateTime(QDate(2026, 12, 1), QTime(6, 0))},
                                            {"SITUACAO", QStringLiteral("I")}});
    return id;
}

// Writes the order and an item for each of the two products, taking three ids in a row: the order
// gets N, the items N+1 and N+2, and N is returned.
qint64 PlantFixture::productionOrder(qint64 linha, const QString &rastreabilidade)
{
    const qint64 id = nextId();
    insert(m_db, QStringLiteral("TABELA_PCP"), {{"ID_TABELA_PCP", id}, {"CODIGO_EMPRESA", Empresa},
                                                {"ID_LINHA_PRODUCAO", linha},
                                                {"DESCRICAO", QStringLiteral("PROGRAMACAO %1").arg(id)},
                                                {"DATA_PROGRAMACAO", QDateTime(QDate(2026, 12, 1), QTime(0, 0))}});
    // Both items get the same traceability text, so the choice of product does not change it; an
    // empty text is stored as NULL.
    for (qint64 product : {Produto, Produto2})
        insert(m_db, QStringLiteral("ITEM_TABELA_PCP"), {{"ID_ITEM_TABELA_PCP", nextId()}, {"ID_TABELA_PCP", id},
                                                         {"SEQUENCIAL_PRODUTO", product},
                                                         {"QUANTIDADE_PROGRAMADA", 100.0},
                                                         {"RASTREABILIDADE", text(rastreabilidade)}});
    return id;
}

// A destino of 0 leaves the destination NULL, while the country stays filled in.
qint64 PlantFixture::salesOrder(qint64 destino)
{
    const qint64 id = nextId();
    insert(m_db, QStringLiteral("ORDEM_VENDA"), {{"ID_ORDEM_VENDA", id}, {"CODIGO_EMPRESA", Empresa},
                                                 {"DESCRICAO", QStringLiteral("EXPORTACAO %1").arg(id)},
                                                 {"PAIS_DESTINO", Pais}, {"ID_DESTINO_ABATE", ref(destino)},
                                                 {"CODIGO_CLIENTE", Cliente},
                                                 {"DATA_CRIACAO", QDateTime(QDate(2026, 11, 20), QTime(9, 0))}});
    return id;
}

// The invoice number is the id plus 50000, so id 1007 gets 51007: different for each receipt and
// not to be mistaken for the id.
qint64 PlantFixture::receipt()
{
    const qint64 id = nextId();
    insert(m_db, QStringLiteral("RECEPCAO_PRODUTO"), {{"ID_RECEPCAO_PRODUTO", id}, {"CODIGO_EMPRESA", Empresa},
                                                      {"CODIGO_ALMOXARIFADO", Almoxarifado},
                                                      {"DATA_RECEPCAO", QDateTime(QDate(2026, 11, 28), QTime(7, 0))},
                                                      {"NUMERO_NOTA_ENTRADA", id + 50000}, {"ID_ENTIDADE", Entidade}});
    return id;
}

// The receipt must exist first. A box is tied to the returned item through Label::itemRecepcao.
qint64 PlantFixture::receiptItem(qint64 recepcao)
{
    const qint64 id = nextId();
    insert(m_db, QStringLiteral("ITEM_RECEPCAO_PRODUTO"), {{"ID_ITEM_RECEPCAO_PRODUTO", id},
                                                           {"ID_RECEPCAO_PRODUTO", recepcao},
                                                           {"SEQUENCIAL_PRODUTO", Produto},
                                                           {"QUANTIDADE", 1.0}, {"PESO", 10.0}});
    return id;
}

// Hangs a traced item directly on the receipt, not on a receipt item. An empty document, lot or
// SIF becomes NULL, and the slaughter date is three days before the day receipt() uses.
qint64 PlantFixture::tracedItem(qint64 recepcao, const QString &documento, const QString &lote, const QString &sif)
{
    const qint64 id = nextId();
    insert(m_db, QStringLiteral("RECEPCAO_ITEM_RASTREADO"), {{"ID_RECEPCAO_ITEM_RASTREADO", id},
                                                             {"ID_RECEPCAO_PRODUTO", recepcao},
                                                             {"DOCUMENTO", text(documento)}, {"LOTE", text(lote)},
                                                             {"SIF", text(sif)},
                                                             {"DATA_ABATE", QDateTime(QDate(2026, 11, 25), QTime(0, 0))},
                                                             {"QUANTIDADE", 10.0}, {"PESO", 100.0}});
    return id;
}

// The returned id can be passed to returnItem() or, as boletim, to block().
qint64 PlantFixture::occurrenceReport()
{
    const qint64 id = nextId();
    insert(m_db, QStringLiteral("BOLETIM_OCORRENCIA_DEV"), {{"ID_BOLETIM_OCORRENCIA_DEV", id},
                                                            {"CODIGO_EMPRESA", Empresa},
                                                            {"DATA", QDateTime(QDate(2026, 12, 3), QTime(14, 0))},
                                                            {"CODIGO_CLIENTE", Cliente},
                                                            {"OPERACAO", QStringLiteral("P")},
                                                            {"GERA_RECEPCAO_FISICA", qint64(1)}});
    return id;
}

// Opens a new return lot on every call, so two calls for one report give two lots of one item
// each. Only the item's id is returned; the lot is reached through the item's ID_LOTE_DEVOLUCAO.
qint64 PlantFixture::returnItem(qint64 boletim)
{
    const qint64 lot = nextId();
    insert(m_db, QStringLiteral("LOTE_DEVOLUCAO"), {{"ID_LOTE_DEVOLUCAO", lot}, {"ID_BOLETIM_OCORRENCIA_DEV", boletim},
                                                    {"CODIGO_ALMOXARIFADO", Almoxarifado},
                                                    {"DATA", QDateTime(QDate(2026, 12, 4), QTime(9, 0))}});
    const qint64 id = nextId();
    insert(m_db, QStringLiteral("ITEM_LOTE_DEVOLUCAO"), {{"ID_ITEM_LOTE_DEVOLUCAO", id}, {"ID_LOTE_DEVOLUCAO", lot},
                                                         {"SEQUENCIAL_PRODUTO", Produto},
                                                         {"QUANTIDADE", 1.0}, {"PESO", 10.0}});
    return id;
}

// Builds the chain order, order item, item-to-label link, and returns the id of the link, the last
// of the three. The item is for Produto with fixed quantity and weight, whatever the label holds.
qint64 PlantFixture::ship(qint64 label, int liberadoSaida)
{
    const qint64 order = nextId();
    insert(m_db, QStringLiteral("PEDIDO"), {{"SEQUENCIAL_PEDIDO", order}, {"CODIGO_EMPRESA", Empresa},
                                            {"CODIGO_CLIENTE", Cliente},
                                            {"DATA_EMISSAO", QDateTime(QDate(2026, 12, 2), QTime(10, 0))}});
    const qint64 item = nextId();
    insert(m_db, QStringLiteral("ITEM_PEDIDO"), {{"ID_ITEM_PEDIDO", item}, {"SEQUENCIAL_PEDIDO", order},
                                                 {"SEQUENCIAL_PRODUTO", Produto}, {"QUANTIDADE", 1.0}, {"PESO", 10.0}});
    const qint64 id = nextId();
    insert(m_db, QStringLiteral("ITEM_PEDIDO_LOTE"), {{"ID_ITEM_PEDIDO_LOTE", id}, {"ID_ITEM_PEDIDO", item},
                                                      {"ID_LOTE_ENTRADA", label},
                                                      {"DATA_MOVIMENTACAO", QDateTime(QDate(2026, 12, 2), QTime(15, 0))}});
    // The link and the label point at each other, so the label can be updated only once the link
    // has its id. Shipping the same label again moves this pointer to the new link and leaves the
    // earlier rows in place.
    exec(m_db, QStringLiteral("UPDATE LOTE_ENTRADA SET EXPEDIDO = 1, ID_ITEM_PEDIDO_LOTE = :I, LIBERADO_SAIDA = :L "
                              "WHERE ID_LOTE_ENTRADA = :ID"),
         {{"I", id}, {"L", qint64(liberadoSaida)}, {"ID", label}});
    return id;
}

// Records a weighing for the label and leaves the label's own row untouched, so its flags do not
// show that it was deboned.
qint64 PlantFixture::debone(qint64 label)
{
    const qint64 id = nextId();
    insert(m_db, QStringLiteral("PESAGEM_DESOSSA"), {{"ID_PESAGEM_DESOSSA", id}, {"ID_LOTE_ENTRADA", label},
                                                     {"PESO", 10.0},
                                                     {"DATA_MOVIMENTO", QDateTime(QDate(2026, 12, 3), QTime(11, 0))}});
    return id;
}

// Short form for the common case: company, sector and reason keep the defaults of Bloqueio. The
// three values are passed by position, so they depend on the order of its members.
qint64 PlantFixture::block(const std::vector<qint64> &labels, const QString &numeroDocumento, const QDateTime &when,
                           qint64 boletim)
{
    return block(labels, Bloqueio{numeroDocumento, when, boletim});
}

// Writes one block row, then a history row and a flag update for each label: two labels make one
// block, two history rows and two updates. With no labels the block stands without history, and a
// label listed twice gets two history rows.
qint64 PlantFixture::block(const std::vector<qint64> &labels, const Bloqueio &b)
{
    const qint64 id = sequence(m_db, "SQ_BLOQUEIO_LOTE_ENTRADA");
    insert(m_db, QStringLiteral("BLOQUEIO_LOTE_ENTRADA"),
           {{"ID_BLOQUEIO_LOTE_ENTRADA", id}, {"CODIGO_EMPRESA", b.empresa}, {"ID_SETOR_INDUSTRIA", b.setor},
            {"ID_MOTIVO_BLOQUEIO", b.motivo}, {"ID_BOLETIM_OCORRENCIA_DEV", ref(b.boletim)},
            {"NUMERO_DOCUMENTO", text(b.numeroDocumento)}, {"OBSERVACAO", QStringLiteral("AMOSTRA EM ANALISE")},
            {"USUARIO_BLOQUEIO", QStringLiteral("QUALIDADE")}, {"DATA_BLOQUEIO", b.when}});
    // The history repeats the block's sector, reason, time and document, and also holds the
    // block's id, so it can be read by itself or joined back.
    for (qint64 label : labels) {
        insert(m_db, QStringLiteral("HIST_BLOQUEIO_LOTE_ENTRADA"),
               {{"ID_HIST_BLOQUEIO_LOTE_ENTRADA", sequence(m_db, "SQ_HIST_BLOQUEIO_LOTE_ENTRADA")},
                {"ID_LOTE_ENTRADA", label}, {"ID_SETOR_INDUSTRIA", b.setor}, {"ID_MOTIVO_BLOQUEIO", b.motivo},
                {"BLOQUEADO", qint64(1)}, {"DATA_OPERACAO", b.when}, {"USUARIO", QStringLiteral("QUALIDADE")},
                {"ID_BLOQUEIO_LOTE_ENTRADA", id}, {"NUMERO_DOCUMENTO", text(b.numeroDocumento)},
                {"OBSERVACAO_PARECER", QStringLiteral("AMOSTRA EM ANALISE")}});
        // The label's flag repeats what its newest history row says; changing one without the
        // other would make the two disagree.
        exec(m_db, QStringLiteral("UPDATE LOTE_ENTRADA SET BLOQUEADO = 1 WHERE ID_LOTE_ENTRADA = :ID"), {{"ID", label}});
    }
    return id;
}

// Appends a release to the history and leaves the block and its earlier history rows as they were.
// The new row names no block and no document. Pass a time later than the block's, or the release
// will not come last when the history is read by date.
void PlantFixture::releaseLabel(qint64 label, const QDateTime &when)
{
    insert(m_db, QStringLiteral("HIST_BLOQUEIO_LOTE_ENTRADA"),
           {{"ID_HIST_BLOQUEIO_LOTE_ENTRADA", sequence(m_db, "SQ_HIST_BLOQUEIO_LOTE_ENTRADA")},
            {"ID_LOTE_ENTRADA", label}, {"ID_SETOR_INDUSTRIA", Setor}, {"ID_MOTIVO_BLOQUEIO", MotivoDesbloqueio},
            {"BLOQUEADO", qint64(0)}, {"DATA_OPERACAO", when}, {"USUARIO", QStringLiteral("QUALIDADE")},
            {"OBSERVACAO_PARECER", QStringLiteral("LIBERADO APOS NOVA ANALISE")}});
    // Clears the flag that block() set, matching the BLOQUEADO 0 of the row just added.
    exec(m_db, QStringLiteral("UPDATE LOTE_ENTRADA SET BLOQUEADO = 0 WHERE ID_LOTE_ENTRADA = :ID"), {{"ID", label}});
}

} // namespace orbex::test
