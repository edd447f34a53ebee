#include "ui/grid/GridPopups.h"

#include "ui/grid/DataGrid.h"

#include <QAbstractListModel>
#include <QKeyEvent>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace orbex::ui {

class FilterListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void fill(const QStringList &texts, const QStringList &selected)
    {
        beginResetModel();
        m_texts = texts;
        m_checked.assign(size_t(texts.size()) + 1, 0);
        const QSet<QString> chosen(selected.begin(), selected.end());
        for (qsizetype i = 0; i < texts.size(); ++i)
            m_checked[size_t(i) + 1] = chosen.contains(texts[i]) ? 1 : 0;
        m_checked[0] = selected.isEmpty() ? 1 : 0;
        endResetModel();
    }

    // The values to filter on after toggling a row; empty: no filter.
    QStringList toggle(int row)
    {
        if (row <= 0) {
            std::fill(m_checked.begin(), m_checked.end(), 0);
        } else if (size_t(row) < m_checked.size()) {
            m_checked[size_t(row)] ^= 1;
        }
        QStringList values;
        for (qsizetype i = 0; i < m_texts.size(); ++i)
            if (m_checked[size_t(i) + 1])
                values << m_texts[i];
        m_checked[0] = values.isEmpty() ? 1 : 0;
        emit dataChanged(index(0), index(rowCount() - 1));
        return values;
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_checked.size()); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const int row = index.row();
        if (row < 0 || size_t(row) >= m_checked.size())
            return {};
        if (role == Qt::DisplayRole) {
            if (row == 0)
                return GridFilterPopup::allText();
            const QString &text = m_texts[row - 1];
            return text.isEmpty() ? GridFilterPopup::emptyText() : text;
        }
        if (role == Qt::CheckStateRole)
            return m_checked[size_t(row)] ? Qt::Checked : Qt::Unchecked;
        return {};
    }

private:
    QStringList m_texts;
    std::vector<unsigned char> m_checked;   // [0] is "(Todos)"
};

GridFilterPopup::GridFilterPopup(QWidget *parent) : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("filterPopup"));
    setFrameShape(QFrame::StyledPanel);
    m_model = new FilterListModel(this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("filterList"));
    m_list->setUniformItemSizes(true);   // long lists (200,000 labels) scroll without measuring each
    m_list->setModel(m_model);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_list);
    // A click anywhere on an entry toggles it (the entries are not
    // user-checkable, so the box does not toggle it a second time).
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) { toggle(index.row()); });
}

QString GridFilterPopup::allText() { return QStringLiteral("(Todos)"); }
QString GridFilterPopup::emptyText() { return QStringLiteral("(Vazios)"); }

namespace {
// Keeps a popup of that size on its screen.
QPoint onScreen(const QWidget *popup, QPoint pos)
{
    if (const QScreen *screen = popup->screen()) {
        const QRect area = screen->availableGeometry();
        pos.setX(std::max(area.left(), std::min(pos.x(), area.right() - popup->width())));
        pos.setY(std::max(area.top(), std::min(pos.y(), area.bottom() - popup->height())));
    }
    return pos;
}
} // namespace

void GridFilterPopup::open(int column, const QStringList &texts, const QStringList &selected, const QPoint &globalPos)
{
    m_column = column;
    m_model->fill(texts, selected);
    // Measured on the first entries only: a list may hold 200,000 texts.
    int widest = fontMetrics().horizontalAdvance(allText());
    for (qsizetype i = 0; i < std::min<qsizetype>(texts.size(), 200); ++i)
        widest = std::max(widest, fontMetrics().horizontalAdvance(texts[i]));
    const int rowHeight = std::max(m_list->sizeHintForRow(0), fontMetrics().height() + 4);
    const int rows = std::min(int(texts.size()) + 1, 16);
    resize(std::clamp(widest + 60, 180, 400), rows * rowHeight + 6);
    move(onScreen(this, globalPos));
    show();
    m_list->setFocus();
    m_list->setCurrentIndex(m_model->index(0));
}

void GridFilterPopup::toggle(int row)
{
    emit filterChosen(m_column, m_model->toggle(row));
}

bool GridFilterPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            toggle(m_list->currentIndex().row());
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

GridMemoPopup::GridMemoPopup(QWidget *parent) : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("memoPopup"));
    setFrameShape(QFrame::StyledPanel);
    m_editor = new QPlainTextEdit(this);
    m_editor->setReadOnly(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_editor);
}

void GridMemoPopup::open(const QString &text, const QSize &size, const QPoint &globalPos)
{
    m_editor->setPlainText(text);
    resize(size);
    move(onScreen(this, globalPos));
    show();
    m_editor->setFocus();
}

GridColumnChooser::GridColumnChooser(QWidget *parent) : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("columnChooser"));
    setWindowTitle(QStringLiteral("Selecionar Colunas"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("columnList"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_list);
    resize(200, 300);
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!m_filling)
            emit visibilityChosen(item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked);
    });
}

void GridColumnChooser::refresh(const std::vector<GridColumn> &columns)
{
    m_filling = true;
    m_list->clear();
    for (size_t c = 0; c < columns.size(); ++c) {
        if (!columns[c].inColumnChooser || columns[c].tick)
            continue;
        auto *item = new QListWidgetItem(columns[c].caption.isEmpty() ? columns[c].field : columns[c].caption, m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(columns[c].visible ? Qt::Checked : Qt::Unchecked);
        item->setData(Qt::UserRole, int(c));
    }
    m_filling = false;
}

} // namespace orbex::ui
