/*
 * Builds the column list of a label grid as blocks appended in display order. Two choices shape
 * it: withTick puts the tick column first, and the kind decides which extra blocks go in between
 * or after the shared ones. The result is a plain vector with no tie to a query, since a column
 * knows its field by name alone.
 */
#include "quality/LabelGrid.h"

namespace orbex::quality {

std::vector<ui::GridColumn> labelGridColumns(bool withTick, LabelGridKind kind)
{
    using ui::GridColumn;
    using ui::Summary;
    // Captions carry accents and are read as UTF-8; the field names are plain ASCII, so Latin-1 is
    // enough.
    const auto col = [](const char *caption, const char *field) {
        return GridColumn::of(QString::fromUtf8(caption), QString::fromLatin1(field));
    };
    const bool labelsTab = kind == LabelGridKind::LabelsTab;
    std::vector<GridColumn> columns;
    // Appends at the end, so the order of the calls is the order of the columns. With the tick,
    // Status comes eighth on the labels tab but seventh in a block's list, which has no Número
    // Documento.
    const auto add = [&columns](std::initializer_list<GridColumn> more) {
        columns.insert(columns.end(), more);
    };
    if (withTick)
        add({GridColumn::tickColumn(QStringLiteral("SELECIONADO")).frozen()});
    // The tick, the product and the label number stay in view while the rest scroll sideways.
    add({
        col("Código", "CODIGO_PRODUTO").frozen(),
        col("Descrição Produto", "DESCRICAO_PRODUTO").withWidth(200).frozen(),
        col("Etiqueta", "NUMERO_CAIXA").withWidth(110).frozen(),
        col("Quantidade", "QUANTIDADE_ETIQUETA").summary(Summary::Count, QStringLiteral(",0")),
        col("Peso", "PESO").format(QStringLiteral(",0.000")).summary(Summary::Sum, QStringLiteral(",0.000")),
    });
    if (labelsTab)
        add({col("Número Documento", "NUMERO_DOCUMENTO").withWidth(110)});
    add({
        col("Status", "STATUS").withWidth(110),
        col("Endereço", "DESCRICAO_ENDERECO").withWidth(120),
        col("Câmara", "DESCRICAO_CAMARA").withWidth(120),
    });
    if (labelsTab)
        add({
            col("Ordem Recebimento", "ID_RECEPCAO_ORIGEM"),
            col("ID Rastreio", "ID_RASTREIO_ORIGEM"),
            col("Lote Origem", "LOTE_ORIGEM"),
            col("Documento Origem", "DOCUMENTO_ORIGEM"),
            col("SIF Origem", "SIF_ORIGEM"),
        });
    // The tail both kinds share. Identifiers are hidden rather than dropped, so they remain
    // columns of the grid; ID_BLOQUEIO_LOTE_ENTRADA is also kept out of the column chooser.
    add({
        col("Pallet", "ID_PALLET"),
        col("Ordem Produção", "ID_TABELA_PCP"),
        col("Ordem Venda", "ID_ORDEM_VENDA"),
        col("Mercado Destino", "MERCADO_DESTINO"),
        col("Data Produção", "DATA_PRODUCAO").format(QStringLiteral("dd/MM/yyyy")),
        col("Data Abate", "DATA_ABATE").format(QStringLiteral("dd/MM/yyyy")),
        col("Rastreabilidade", "CODIGO_RASTREABILIDADE").withWidth(150),
        col("SIF", "SIF"),
        col("Data Bloqueio", "DATA_BLOQUEIO").withWidth(130),
        col("Usuário Bloqueio", "USUARIO_BLOQUEIO"),
        col("Setor Bloqueio", "DESCRICAO_SETOR_INDUSTRIA").withWidth(120),
        col("Motivo Bloqueio", "DESCRICAO_MOTIVO_BLOQUEIO").withWidth(120),
        col("ID_LOTE_ENTRADA", "ID_LOTE_ENTRADA").hidden(),
        col("Recepção", "ID_RECEPCAO_PRODUTO"),
        col("B.O.", "ID_BOLETIM_OCORRENCIA_DEV"),
        col("Linha de Produção", "DS_LINHA_PRODUCAO").withWidth(150),
        col("SITUACAO_BLOQUEIO", "SITUACAO_BLOQUEIO").hidden(),
        col("ID_BLOQUEIO_LOTE_ENTRADA", "ID_BLOQUEIO_LOTE_ENTRADA").hidden().notInChooser(),
    });
    // Added last, so it shifts none of the columns above.
    if (!labelsTab)
        add({col("OBSERVACAO_PARECER", "OBSERVACAO_PARECER").hidden()});
    return columns;
}

} // namespace orbex::quality
