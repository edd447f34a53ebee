/*
 * Shapes the label list's statement and answers two small lookups. A label query is loaded once
 * with its field types, count and order; each search then switches all filter blocks off, switches
 * on those whose filter is set and binds their values through Composition, which also remembers
 * whether a filter that counts was used. The state parameters are bound apart from the blocks. The
 * two lookups build and open queries of their own and return plain values, with a fallback when no
 * row is found.
 */
#include "quality/data/LabelSearch.h"

#include "data/ModuleError.h"
#include "data/SqlResource.h"
#include "data/U_ORBEX.h"
#include "db/Query.h"

#include <QRegularExpression>

namespace orbex::quality {

namespace {

// Overloads let Composition::range serve both range types: the type of the range's ends picks the
// date or the date-time binding.
void bind(db::Param &param, const QDate &value) { param.setAsDate(value); }
void bind(db::Param &param, const QDateTime &value) { param.setAsDateTime(value); }

// Switching a block on re-derives the statement's parameters from its text,
// so each block is switched on alone and its values are bound right after;
// values bound earlier survive under their names.
class Composition {
public:
    explicit Composition(db::Query &query) : m_query(query) {}

    bool filterUsed() const { return m_filterUsed; }

    // `marks` false switches a block on without counting it as a filter the user set; a mark once
    // made stays for the life of the Composition.
    void on(const QString &block, bool marks = true)
    {
        AtivaFiltros(m_query, {block}, true);
        m_filterUsed = m_filterUsed || marks;
    }
    // Zero and negative codes mean "not set": the block stays off and its parameter is not
    // touched.
    void code(const QString &block, const QString &param, double value)
    {
        if (value <= 0)
            return;
        on(block);
        m_query.param(param).setAsNumber(value);
    }
    // The caller passes `set` because the text filters differ in their test: some trim first, some
    // do not, one goes by a number. The value is bound exactly as given.
    void text(const QString &block, const QString &param, const QString &value, bool set)
    {
        if (!set)
            return;
        on(block);
        m_query.param(param).setAsString(value);
    }
    // The blocks' parameters are NAME_INI and NAME_FIM; dates bind as dates,
    // the packing date-times as date-times.
    template <class Range>
    void range(const QString &block, const QString &stem, const std::optional<Range> &range)
    {
        if (!range)
            return;
        on(block);
        bind(m_query.param(stem + QStringLiteral("_INI")), range->ini);
        bind(m_query.param(stem + QStringLiteral("_FIM")), range->fim);
    }

private:
    db::Query &m_query;
    bool m_filterUsed = false;
};

bool filled(const QString &text) { return !text.trimmed().isEmpty(); }

} // namespace

void loadLabelQuery(db::Query &query)
{
    query.setText(sqlResource(QStringLiteral(":/quality/Q_LoteEntrada.sql")));
    // SQLite gives computed columns no type: the tick takes the grid's 1/0,
    // the dates read as dates.
    query.declareField(QStringLiteral("SELECIONADO"), db::FieldType::Integer);
    query.declareField(QStringLiteral("SITUACAO_BLOQUEIO"), db::FieldType::Integer);
    // Filled by the row count set up below, not by a value the statement computes.
    query.declareField(QStringLiteral("QUANTIDADE_ETIQUETA"), db::FieldType::Integer);
    for (const char *date : {"DATA_PRODUCAO", "DATA_ABATE", "DATA_BLOQUEIO"})
        query.declareField(QString::fromLatin1(date), db::FieldType::DateTime);
    query.declareField(QStringLiteral("PESO"), db::FieldType::Float, QStringLiteral(",0.000"));
    // The count of each box number's rows in the list (a number printed twice
    // shows 2 on both rows) and the list's order, made as the rows arrive.
    query.countRowsPer(QStringLiteral("NUMERO_CAIXA"), QStringLiteral("QUANTIDADE_ETIQUETA"));
    // The identifier comes last so that boxes of one product with the same production time still
    // have a fixed order.
    query.orderRowsBy({QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("DATA_PRODUCAO"), QStringLiteral("ID_LOTE_ENTRADA")});
}

// The statement is stored with every block on, so a new block must be listed here as well as
// handled in AplicaFiltrosEtiquetas; left out, it would stay on in every search. The list is built
// on the first call and the reference stays valid afterwards.
const QStringList &labelFilterBlocks()
{
    static const QStringList blocks = {
        QStringLiteral("P_DATA_BLOQUEIO"),      QStringLiteral("P_DATA_PRODUCAO"),
        QStringLiteral("P_DATA_EMBALAGEM"),     QStringLiteral("P_DATA_ABATE"),
        QStringLiteral("P_CAMARA"),             QStringLiteral("P_ENDERECO"),
        QStringLiteral("P_PALLET"),             QStringLiteral("P_ORDEM_PRODUCAO"),
        QStringLiteral("P_ORDEM_VENDA"),        QStringLiteral("P_DESTINO"),
        QStringLiteral("P_RASTREABILIDADE"),    QStringLiteral("P_SIF"),
        QStringLiteral("P_ETIQUETA"),           QStringLiteral("P_PRODUTO"),
        QStringLiteral("P_RECEPCAO"),           QStringLiteral("P_BO"),
        QStringLiteral("P_EMPRESA"),            QStringLiteral("P_ALMOXARIFADO"),
        QStringLiteral("P_LINHA_PRODUCAO"),     QStringLiteral("P_SEM_LINHA_PRODUCAO"),
        QStringLiteral("P_ETIQUETAS_ATIVAS"),   QStringLiteral("P_ORDEM_RECEBIMENTO"),
        QStringLiteral("P_ID_RASTREIO_ORIGEM"), QStringLiteral("P_DOCUMENTO_ORIGEM"),
        QStringLiteral("P_LOTE_ORIGEM"),        QStringLiteral("P_SIF_ORIGEM"),
    };
    return blocks;
}

// Expects a query prepared by loadLabelQuery. With default filters only P_ETIQUETAS_ATIVAS is
// switched on and the result is false; with empresa 3 as well, P_EMPRESA is on with CODIGO_EMPRESA
// 3 and the result is true.
bool AplicaFiltrosEtiquetas(db::Query &query, const LabelFilters &f)
{
    // Starting from all blocks off keeps a filter cleared since the last search from staying in
    // the statement.
    AtivaFiltros(query, labelFilterBlocks(), false);
    Composition c(query);
    // A day or a year of labels: a search by a period is planned for its
    // period; a search by a label, a pallet or an order keeps its plan.
    query.setPlanForEachRun(f.dataBloqueio || f.dataProducao || f.dataEmbalagem || f.dataAbate);

    // Presence decides, not content: an empty text that is set still switches the block on and
    // counts as a used filter.
    if (f.etiqueta)
        c.text(QStringLiteral("P_ETIQUETA"), QStringLiteral("NUMERO_CAIXA"), *f.etiqueta, true);

    c.range(QStringLiteral("P_DATA_BLOQUEIO"), QStringLiteral("DATA_BLOQUEIO"), f.dataBloqueio);
    c.range(QStringLiteral("P_DATA_PRODUCAO"), QStringLiteral("DATA_PRODUCAO"), f.dataProducao);
    c.range(QStringLiteral("P_DATA_EMBALAGEM"), QStringLiteral("DATA_EMBALAGEM"), f.dataEmbalagem);
    c.range(QStringLiteral("P_DATA_ABATE"), QStringLiteral("DATA_ABATE"), f.dataAbate);

    c.code(QStringLiteral("P_EMPRESA"), QStringLiteral("CODIGO_EMPRESA"), f.empresa);
    c.code(QStringLiteral("P_ALMOXARIFADO"), QStringLiteral("CODIGO_ALMOXARIFADO"), f.almoxarifado);
    // "Without a line" leaves the line code out.
    if (f.semLinhaProducao)
        c.on(QStringLiteral("P_SEM_LINHA_PRODUCAO"), false);
    else
        c.code(QStringLiteral("P_LINHA_PRODUCAO"), QStringLiteral("ID_LINHA_PRODUCAO"), f.linhaProducao);

    c.code(QStringLiteral("P_CAMARA"), QStringLiteral("ID_CAMARA"), f.camara);
    c.code(QStringLiteral("P_ENDERECO"), QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), f.endereco);
    c.code(QStringLiteral("P_PALLET"), QStringLiteral("ID_PALLET"), f.pallet);
    c.code(QStringLiteral("P_ORDEM_PRODUCAO"), QStringLiteral("ID_TABELA_PCP"), f.ordemProducao);
    c.code(QStringLiteral("P_ORDEM_VENDA"), QStringLiteral("ID_ORDEM_VENDA"), f.ordemVenda);
    c.code(QStringLiteral("P_DESTINO"), QStringLiteral("ID_DESTINO_ABATE"), f.destino);
    c.code(QStringLiteral("P_PRODUTO"), QStringLiteral("CODIGO_PRODUTO"), f.produto);

    c.text(QStringLiteral("P_RASTREABILIDADE"), QStringLiteral("RASTREABILIDADE"), f.rastreabilidade,
           filled(f.rastreabilidade));
    c.text(QStringLiteral("P_SIF"), QStringLiteral("SIF"), f.sif, filled(f.sif));

    c.code(QStringLiteral("P_RECEPCAO"), QStringLiteral("ID_RECEPCAO_PRODUTO"), f.recepcao);
    c.code(QStringLiteral("P_BO"), QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"), f.bo);

    if (f.etiquetasAtivas)
        c.on(QStringLiteral("P_ETIQUETAS_ATIVAS"), false);

    c.code(QStringLiteral("P_ORDEM_RECEBIMENTO"), QStringLiteral("ID_RECEPCAO_ORIGEM"), f.ordemRecebimento);
    c.code(QStringLiteral("P_ID_RASTREIO_ORIGEM"), QStringLiteral("ID_RASTREIO_ORIGEM"), f.rastreioOrigem);
    // Tested without trimming, as is the lot below: a text of spaces alone switches these blocks
    // on, while RASTREABILIDADE and SIF ignore it.
    c.text(QStringLiteral("P_DOCUMENTO_ORIGEM"), QStringLiteral("DOCUMENTO_ORIGEM"), f.documentoOrigem,
           !f.documentoOrigem.isEmpty());
    c.text(QStringLiteral("P_LOTE_ORIGEM"), QStringLiteral("LOTE_ORIGEM"), f.loteOrigem, !f.loteOrigem.isEmpty());
    // The number only decides whether the block is on; the value bound is the text.
    c.text(QStringLiteral("P_SIF_ORIGEM"), QStringLiteral("SIF_ORIGEM"), f.sifOrigemText, f.sifOrigem > 0);

    return c.filterUsed();
}

// These three belong to no filter block and AplicaFiltrosEtiquetas does not bind them, so a search
// needs this call as well.
void bindLabelSearchState(db::Query &query, int situacao, int selecionar, int ativaBloqueioDevolucao)
{
    query.param(QStringLiteral("BLOQUEADO")).setAsInteger(situacao);
    query.param(QStringLiteral("selecionar")).setAsInteger(selecionar);
    query.param(QStringLiteral("ATIVA_BLOQUEIO_DEVOLUCAO")).setAsInteger(ativaBloqueioDevolucao);
}

// The stored statement holds a pallet block and a label block; each branch switches off the one it
// does not need and binds the parameter of the other. Only a capital P selects the pallet branch,
// so "p123" is looked up as a label number.
std::optional<LabelLocation> LocalizaEtiqueta(const QString &fieldText)
{
    if (fieldText.isEmpty())
        return std::nullopt;
    db::Query query;
    query.setText(sqlResource(QStringLiteral(":/quality/Q_LocalizaEtiqueta.sql")));
    const QString trimmed = fieldText.trimmed();
    if (trimmed.startsWith(QLatin1Char('P'))) {
        // The server would refuse to read "PX" as a number, or one of more
        // digits than a pallet identifier has: such a pallet does not exist,
        // whatever the engine.
        static const QRegularExpression wholeNumber(QStringLiteral("^0*([0-9]{1,18})$"));
        const QRegularExpressionMatch number = wholeNumber.match(trimmed.mid(1).trimmed());
        if (!number.hasMatch())
            return std::nullopt;
        // The capture drops leading zeros but keeps one digit: "P 00123" gives "123" and "P000"
        // gives "0". With at most 18 digits the number fits a signed 64-bit integer.
        const QString pallet = number.captured(1);
        AtivaFiltros(query, {QStringLiteral("P_ETIQUETA")}, false);
        query.param(QStringLiteral("ID_PALLET")).setAsString(pallet);
    } else {
        AtivaFiltros(query, {QStringLiteral("P_PALLET")}, false);
        // The text as typed is bound, not `trimmed`, which only serves to recognise a pallet.
        query.param(QStringLiteral("NUMERO_CAIXA")).setAsString(fieldText);
    }
    query.open();
    if (query.isEmpty())
        return std::nullopt;
    // Columns are read by position, so the statement must select company, warehouse, product
    // sequence and product code in this order.
    return LabelLocation{query.asFloat(0, 0), query.asFloat(0, 1), query.asFloat(0, 2), query.asFloat(0, 3)};
}

int AtivaBloqueioDevolucao(double codigoEmpresa)
{
    db::Query query;
    query.setText(sqlResource(QStringLiteral(":/quality/Q_AtivaBloqueioDevolucao.sql")));
    query.param(QStringLiteral("CODIGO_EMPRESA")).setAsNumber(codigoEmpresa);
    query.open();
    // The fraction, if there is one, is cut off by the conversion; the result suits the
    // ativaBloqueioDevolucao argument of bindLabelSearchState.
    return query.isEmpty() ? 0 : int(query.asFloat(0, 0));
}

} // namespace orbex::quality
