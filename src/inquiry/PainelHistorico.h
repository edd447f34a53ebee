#pragma once

// The inquiry's history list: one panel per row of the history query, drawn
// by a delegate on a list view, so a box with hundreds of operations costs
// one painted panel per visible row rather than a widget per operation.

#include <QAbstractListModel>
#include <QStyledItemDelegate>

namespace orbex::db { class Query; }

namespace orbex::inquiry {

// The history query's rows as list items, in the query's order (newest
// first). Follows the query: reset when it opens or closes.
class ModeloHistorico : public QAbstractListModel {
    Q_OBJECT
public:
    // What a panel shows, one role each.
    enum Papel {
        Sequencia = Qt::UserRole + 1, DataOperacao, Operacao, Linha1, Linha2, Linha3, Linha4, Linha5, Linha6, Status
    };
    explicit ModeloHistorico(db::Query *query, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    db::Query *m_query;
    int m_rows = 0;
    std::vector<int> m_colunas;   // the query's column of each role, -1 when absent
};

// One history panel, 556 by 185: the grey bar with the sequence box, the
// date and the operation in white bold, then the six text lines.
class PainelHistorico : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int Largura = 556, Altura = 185;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace orbex::inquiry
