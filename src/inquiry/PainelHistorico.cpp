/*
 * Shows the rows of the history query as painted panels. The model takes its row count and column
 * positions from the query at each open or close and answers one text per role; the delegate asks
 * for those texts and draws them, holding no data of its own. Values are read from the query when
 * they are asked for, so the query must outlive the model.
 */
#include "inquiry/PainelHistorico.h"

#include "db/Query.h"
#include "ui/DateFormat.h"

#include <QPainter>

namespace orbex::inquiry {

namespace {

// In the order of the Papel roles, since a role less Sequencia is the index here: Linha1 is
// Sequencia + 3 and finds LINHA_1 at 3. A role added or moved has to be added or moved in both.
const char *const kColunas[] = {"SEQUENCIA_OPERACAO", "DATA_OPERACAO", "OPERACAO", "LINHA_1", "LINHA_2",
                                "LINHA_3", "LINHA_4", "LINHA_5", "LINHA_6", "STATUS"};

const QColor kBarra(174, 174, 174), kSequencia(111, 111, 111);

} // namespace

ModeloHistorico::ModeloHistorico(db::Query *query, QObject *parent) : QAbstractListModel(parent), m_query(query)
{
    // Count and positions change together between begin and end of the reset, so a view never
    // pairs the rows of one result with the columns of another. A closed query leaves no rows.
    const auto acompanha = [this] {
        beginResetModel();
        m_colunas.clear();
        m_rows = m_query->isOpen() ? m_query->rowCount() : 0;
        if (m_query->isOpen())
            for (const char *coluna : kColunas)
                m_colunas.push_back(m_query->fieldIndex(QLatin1String(coluna)));
        endResetModel();
    };
    connect(m_query, &db::Query::afterOpen, this, acompanha);
    connect(m_query, &db::Query::afterClose, this, acompanha);
}

int ModeloHistorico::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

QVariant ModeloHistorico::data(const QModelIndex &index, int role) const
{
    // Qt's own roles, such as DisplayRole, lie below Sequencia and come out negative, so they get
    // no value.
    const int papel = role - Sequencia;
    if (!index.isValid() || index.row() >= m_rows || papel < 0 || size_t(papel) >= m_colunas.size())
        return {};
    const int coluna = m_colunas[size_t(papel)];
    if (coluna < 0 || m_query->isNull(index.row(), coluna))
        return {};
    const QVariant valor = m_query->value(index.row(), coluna);
    if (role == DataOperacao)
        return valor.toDateTime().toString(ui::shortDateFormat() + QStringLiteral(" hh:mm:ss"));
    if (role == Sequencia)
        return QString::number(valor.toLongLong());
    return valor.toString();
}

void PainelHistorico::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto texto = [&index](int papel) { return index.data(papel).toString(); };
    painter->save();
    const QRect painel = option.rect.adjusted(2, 2, -2, -2);
    painter->fillRect(option.rect, option.palette.base());
    painter->setPen(QColor(200, 200, 200));
    painter->drawRect(painel.adjusted(0, 0, -1, -1));

    // The bar: the sequence box, the date and the operation.
    QFont negrito = option.font;
    negrito.setBold(true);
    negrito.setPixelSize(16);
    painter->setFont(negrito);
    const QRect barra(painel.left(), painel.top(), painel.width(), 28);
    painter->fillRect(barra, kBarra);
    const QRect sequencia(barra.left() + 4, barra.top() + 3, 48, barra.height() - 6);
    painter->fillRect(sequencia, kSequencia);
    painter->setPen(Qt::white);
    painter->drawText(sequencia, Qt::AlignCenter, texto(ModeloHistorico::Sequencia));
    const QString quando = texto(ModeloHistorico::DataOperacao);
    // The box is as wide as the date in the bold font, so that font must be set before this
    // measure; the operation takes the rest of the bar and is elided to it.
    const QRect data(sequencia.right() + 8, barra.top(), painter->fontMetrics().horizontalAdvance(quando) + 4,
                     barra.height());
    painter->drawText(data, Qt::AlignVCenter | Qt::AlignLeft, quando);
    const QRect operacao(data.right() + 12, barra.top(), barra.right() - data.right() - 16, barra.height());
    painter->drawText(operacao, Qt::AlignVCenter | Qt::AlignLeft,
                      painter->fontMetrics().elidedText(texto(ModeloHistorico::Operacao), Qt::ElideRight,
                                                        operacao.width()));

    // The lines: 1 and 4 side by side, then 2, 3, and 5 and 6 two lines high with word wrap.
    painter->setFont(option.font);
    painter->setPen(option.palette.color(QPalette::Text));
    // With a font height of 16, linha is 18: in an item at the top of the view the rows start at
    // 34, 52 and 70, Linha5 at 88 and Linha6 at 124, ending at 160 of the 185 pixels.
    const int linha = painter->fontMetrics().height() + 2;
    const int esquerda = painel.left() + 6, largura = painel.width() - 12;
    int y = barra.bottom() + 5;
    const QRect primeira(esquerda, y, largura / 2, linha);
    painter->drawText(primeira, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(texto(ModeloHistorico::Linha1), Qt::ElideRight, primeira.width()));
    const QRect quarta(esquerda + largura / 2, y, largura - largura / 2, linha);
    painter->drawText(quarta, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(texto(ModeloHistorico::Linha4), Qt::ElideRight, quarta.width()));
    for (int papel : {ModeloHistorico::Linha2, ModeloHistorico::Linha3}) {
        y += linha;
        const QRect r(esquerda, y, largura, linha);
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(texto(papel), Qt::ElideRight, largura));
    }
    for (int papel : {ModeloHistorico::Linha5, ModeloHistorico::Linha6}) {
        y += linha;
        painter->drawText(QRect(esquerda, y, largura, 2 * linha), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                          texto(papel));
        y += linha;
    }
    // Drawn last, so that the bar's fill does not cover the frame.
    if (option.state & QStyle::State_Selected) {
        painter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
        painter->drawRect(painel.adjusted(1, 1, -2, -2));
    }
    painter->restore();
}

QSize PainelHistorico::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {Largura, Altura};
}

} // namespace orbex::inquiry
