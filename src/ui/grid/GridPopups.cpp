/*
 * Builds the grid's pop-up windows: a column filter, a read-only text viewer and a column list
 * with check boxes. The filter keeps its values in a list model that owns the ticks and the
 * search, while the popup turns clicks, keys and typed operands into signals carrying the column
 * and the chosen values or condition. Opening it loads the model first, then the condition fields,
 * then sizes, places and shows the window. None of these windows filters or hides anything in the
 * grid itself; they only emit what was chosen. Across the filter code an empty list of values
 * means no filter.
 */
#include "ui/grid/GridPopups.h"

#include "ui/grid/DataGrid.h"

#include "ui/DateFormat.h"
#include "ui/NumberFormat.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace orbex::ui {

// A column's values in its drop-down: "(Todos)" first, then the values the
// search box leaves (every one while it is empty), each with its tick. The
// values are one list of texts and the search a list of the values shown:
// 200,000 values cost no object each, a keystroke one pass over them.
class FilterListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // Loads a new column. The ticks are sized from m_texts, so tick() has to run after the move,
    // and m_search and m_shown are cleared together because row lookup trusts them to agree.
    void fill(TextList texts, const QStringList &selected)
    {
        beginResetModel();
        m_texts = std::move(texts);
        m_search.clear();
        m_shown.clear();
        tick(selected);
        endResetModel();
    }

    // Ticks exactly `selected`; "(Todos)" when none.
    void check(const QStringList &selected)
    {
        // The rows shown stay the same, only their ticks differ, so dataChanged is enough and the
        // view keeps its current row, which a reset would drop.
        tick(selected);
        emit dataChanged(index(0), index(rowCount() - 1));
    }

    // The values to filter on after toggling a row (0 is "(Todos)"); empty: no filter.
    QStringList toggle(int row)
    {
        // Row 0 clears the ticks of all values, including those the search hides at the moment.
        if (row <= 0) {
            std::fill(m_ticked.begin(), m_ticked.end(), 0);
        } else if (row < rowCount()) {
            m_ticked[size_t(valueOf(row))] ^= 1;
        }
        // Collected over all values, not only the rows shown: with "A" ticked, searching "b" and
        // ticking "B" returns both A and B. The result follows the order of m_texts, not the order
        // of ticking.
        QStringList values;
        for (qsizetype i = 0; i < m_texts.size(); ++i)
            if (m_ticked[size_t(i)])
                values << m_texts.at(i).toString();
        m_anyTicked = !values.isEmpty();
        emit dataChanged(index(0), index(rowCount() - 1));
        return values;
    }

    // Leaves the values whose shown text contains `text` (case aside).
    void search(const QString &text)
    {
        // An unchanged search skips the pass over the values and the reset.
        if (text == m_search)
            return;
        beginResetModel();
        m_search = text;
        m_shown.clear();
        // An empty search leaves m_shown empty on purpose, as rows then map straight to values.
        // For the texts "A", "B", "AB", searching "b" stores 1 and 2, so rowCount() is 3 and row 2
        // is "AB". Matching uses the shown text, so an empty value is found by typing part of its
        // label.
        if (!text.isEmpty())
            for (qsizetype i = 0; i < m_texts.size(); ++i)
                if (shownText(i).contains(text, Qt::CaseInsensitive))
                    m_shown.push_back(i);
        endResetModel();
    }

    // The value a row shows (rows from 1; 0 is "(Todos)").
    QString value(int row) const { return m_texts.at(valueOf(row)).toString(); }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : 1 + int(m_search.isEmpty() ? m_texts.size() : qsizetype(m_shown.size()));
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const int row = index.row();
        if (row < 0 || row >= rowCount())
            return {};
        if (role == Qt::DisplayRole)
            return row == 0 ? GridFilterPopup::allText() : shownText(valueOf(row)).toString();
        if (role == Qt::CheckStateRole)
            return (row == 0 ? !m_anyTicked : m_ticked[size_t(valueOf(row))] != 0) ? Qt::Checked : Qt::Unchecked;
        return {};
    }

private:
    // Maps a row to its index in m_texts. The row must be from 1 to rowCount() - 1; row 0 has no
    // value, so callers handle it first.
    qsizetype valueOf(int row) const { return m_search.isEmpty() ? row - 1 : m_shown[size_t(row) - 1]; }

    // Gives the label for an empty value but only for display: ticks and filters keep using the
    // real empty text.
    QStringView shownText(qsizetype value) const
    {
        const QStringView text = m_texts.at(value);
        return text.isEmpty() ? QStringView(emptyText()) : text;
    }

    static const QString &emptyText()
    {
        // Kept static because shownText() returns a view that does not own its characters; a
        // temporary string would leave that view dangling.
        static const QString text = GridFilterPopup::emptyText();
        return text;
    }

    // Rebuilds the ticks from scratch, one per value, so earlier ticks are lost. Callers announce
    // the change to the view themselves.
    void tick(const QStringList &selected)
    {
        m_ticked.assign(size_t(m_texts.size()), 0);
        m_anyTicked = false;
        if (selected.isEmpty())
            return;
        // The set holds views into the strings of `selected`, which outlive it, so no text is
        // copied. Hashing keeps the work to one pass over the values instead of one search of
        // `selected` per value.
        QSet<QStringView> chosen;
        for (const QString &text : selected)
            chosen.insert(text);
        for (qsizetype i = 0; i < m_texts.size(); ++i)
            if (chosen.contains(m_texts.at(i)))
                m_ticked[size_t(i)] = 1;
        m_anyTicked = std::find(m_ticked.begin(), m_ticked.end(), 1) != m_ticked.end();
    }

    TextList m_texts;
    std::vector<unsigned char> m_ticked;   // per value
    bool m_anyTicked = false;              // "(Todos)" is ticked when none is
    // Being empty or not decides how rows map to values, so it must change together with m_shown
    // and inside a model reset.
    QString m_search;
    std::vector<qsizetype> m_shown;        // the values the search leaves, while there is one
};

namespace {

// Dates get wording of their own for the two open-ended comparisons; the other names are shared by
// all column kinds.
QString conditionName(FilterKind kind, ColumnKind column)
{
    const bool date = column == ColumnKind::Date;
    switch (kind) {
    case FilterKind::Contains: return QStringLiteral("Contém");
    case FilterKind::StartsWith: return QStringLiteral("Começa com");
    case FilterKind::Equals: return QStringLiteral("Igual a");
    case FilterKind::AtLeast: return date ? QStringLiteral("A partir de") : QStringLiteral("Maior ou igual a");
    case FilterKind::AtMost: return date ? QStringLiteral("Até") : QStringLiteral("Menor ou igual a");
    case FilterKind::Between: return QStringLiteral("Entre");
    case FilterKind::Blank: return QStringLiteral("Vazio");
    case FilterKind::NotBlank: return QStringLiteral("Não vazio");
    }
    return {};
}

// The order is the order in the combo box, and the first entry is the default: Contains for texts,
// Equals for the rest.
std::vector<FilterKind> conditionsOf(ColumnKind column)
{
    if (column == ColumnKind::Text)
        return {FilterKind::Contains, FilterKind::StartsWith, FilterKind::Equals, FilterKind::Blank, FilterKind::NotBlank};
    return {FilterKind::Equals, FilterKind::AtLeast, FilterKind::AtMost, FilterKind::Between, FilterKind::Blank,
            FilterKind::NotBlank};
}

// Decides both which operand fields are visible and which ones are read, so the two cannot
// disagree.
int operandCount(FilterKind kind)
{
    return kind == FilterKind::Between ? 2 : kind == FilterKind::Blank || kind == FilterKind::NotBlank ? 0 : 1;
}

// Keeps a popup of that size on its screen.
QPoint onScreen(const QWidget *popup, QPoint pos)
{
    // Uses the popup's current size, so resize it before calling. With an area from 0 to 1919 and
    // a popup 400 wide, x = 1700 becomes 1519. The left and top limits are applied last, so a
    // popup larger than the screen keeps its top-left corner in sight.
    if (const QScreen *screen = popup->screen()) {
        const QRect area = screen->availableGeometry();
        pos.setX(std::max(area.left(), std::min(pos.x(), area.right() - popup->width())));
        pos.setY(std::max(area.top(), std::min(pos.y(), area.bottom() - popup->height())));
    }
    return pos;
}

} // namespace

GridFilterPopup::GridFilterPopup(QWidget *parent) : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("filterPopup"));
    setFrameShape(QFrame::StyledPanel);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("filterSearch"));
    m_search->setPlaceholderText(QStringLiteral("Pesquisar"));
    m_search->setClearButtonEnabled(true);
    // Key presses in the search box and in the list pass through eventFilter() before the widgets
    // handle them.
    m_search->installEventFilter(this);
    m_condition = new QComboBox(this);
    m_condition->setObjectName(QStringLiteral("filterCondition"));
    m_first = new QLineEdit(this);
    m_first->setObjectName(QStringLiteral("filterOperand"));
    m_second = new QLineEdit(this);
    m_second->setObjectName(QStringLiteral("filterOperand2"));
    auto *apply = new QPushButton(QStringLiteral("Aplicar"), this);
    apply->setObjectName(QStringLiteral("filterApply"));
    apply->setAutoDefault(false);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("filterError"));
    m_error->setStyleSheet(QStringLiteral("color: #b00000"));
    m_error->hide();
    m_model = new FilterListModel(this);
    // A one-column table, not a list view: a list view lays out every
    // entry when shown (200,000 labels), a table only the rows in sight.
    m_list = new QTableView(this);
    m_list->setObjectName(QStringLiteral("filterList"));
    m_list->horizontalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->verticalHeader()->hide();
    // Fixed rows of one height spare the view from measuring contents, and open() relies on that
    // height to compute the size of the list.
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_list->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 3);
    m_list->setShowGrid(false);
    m_list->setWordWrap(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setModel(m_model);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->installEventFilter(this);

    auto *conditionRow = new QHBoxLayout;
    conditionRow->setSpacing(3);
    conditionRow->addWidget(m_condition, 2);
    conditionRow->addWidget(m_first, 2);
    conditionRow->addWidget(m_second, 2);
    conditionRow->addWidget(apply);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(3);
    layout->addWidget(m_search);
    layout->addLayout(conditionRow);
    layout->addWidget(m_error);
    layout->addWidget(m_list, 1);
    // A click anywhere on an entry toggles it (the entries are not
    // user-checkable, so the box does not toggle it a second time).
    connect(m_list, &QTableView::clicked, this, [this](const QModelIndex &index) { toggle(index.row()); });
    connect(m_search, &QLineEdit::textChanged, this, &GridFilterPopup::search);
    connect(m_condition, &QComboBox::currentIndexChanged, this, &GridFilterPopup::showOperands);
    connect(apply, &QPushButton::clicked, this, &GridFilterPopup::applyCondition);
    for (QLineEdit *operand : {m_first, m_second})
        connect(operand, &QLineEdit::returnPressed, this, &GridFilterPopup::applyCondition);
}

QString GridFilterPopup::allText() { return QStringLiteral("(Todos)"); }
QString GridFilterPopup::emptyText() { return QStringLiteral("(Vazios)"); }

// Prepares everything before showing. The widths and the row count are taken from `texts` before
// it is moved into the model, and the size is set before the position, which depends on it.
void GridFilterPopup::open(int column, ColumnKind kind, TextList texts, const QStringList &selected,
                           const std::optional<FilterCondition> &condition, const QPoint &globalPos)
{
    m_column = column;
    m_kind = kind;
    {
        // Without the blocker, clearing the box would run search() on the previous column's
        // values; fill() resets the model's search anyway.
        const QSignalBlocker quiet(m_search);
        m_search->clear();
    }
    // Measured on the first entries only: a list may hold 200,000 texts.
    int widest = fontMetrics().horizontalAdvance(allText());
    for (qsizetype i = 0; i < std::min<qsizetype>(texts.size(), 200); ++i)
        widest = std::max(widest, fontMetrics().horizontalAdvance(texts.at(i).toString()));
    const int rows = std::clamp(int(texts.size()) + 1, 4, 16);
    m_model->fill(std::move(texts), selected);
    fillConditions(kind);
    m_first->clear();
    m_second->clear();
    if (condition) {
        // Starts from the condition already in force. The entry is found by the kind stored as
        // item data, as its position differs between column kinds.
        m_condition->setCurrentIndex(m_condition->findData(int(condition->kind)));
        // An invalid operand is one the condition does not use, so its field is left blank.
        m_first->setText(condition->first.isValid() ? operandEditText(condition->first) : QString());
        m_second->setText(condition->second.isValid() ? operandEditText(condition->second) : QString());
    }
    m_error->hide();
    // Called directly because fillConditions() blocks the combo's signals, and choosing the index
    // it already has emits none.
    showOperands();
    // The list gets room for its rows, the rest what the layout asks.
    m_list->setFixedHeight(rows * m_list->verticalHeader()->defaultSectionSize() + 2 * m_list->frameWidth());
    // The operand fields and the list height have just changed; activating the layout makes
    // sizeHint() reflect them.
    layout()->activate();
    // The width follows the measured texts within limits: a widest text of 300 gives 360, one of
    // 500 stops at 460.
    resize(std::clamp(widest + 60, 340, 460), sizeHint().height());
    move(onScreen(this, globalPos));
    show();
    m_search->setFocus();
    // Gives the list a current row, so that keys pressed after moving into it have an entry to act
    // on.
    m_list->setCurrentIndex(m_model->index(0, 0));
}

// An operand as it is typed: numbers in the module's notation, dates in its short format.
QString GridFilterPopup::operandEditText(const QVariant &operand) const
{
    if (m_kind == ColumnKind::Number)
        return notation().toString(operand.toDouble(), 'f', QLocale::FloatingPointShortest);
    if (m_kind == ColumnKind::Date)
        return operand.toDate().toString(shortDateFormat());
    return operand.toString();
}

void GridFilterPopup::fillConditions(ColumnKind kind)
{
    // Clearing and adding items changes the current index, which would run showOperands() on a
    // half-filled list.
    const QSignalBlocker quiet(m_condition);
    m_condition->clear();
    for (FilterKind k : conditionsOf(kind))
        m_condition->addItem(conditionName(k, kind), int(k));
    m_condition->setCurrentIndex(0);
    // The date format doubles as a typing hint with the Portuguese letter for year: a format of
    // dd/MM/yyyy would show as dd/mm/aaaa.
    const QString hint = kind == ColumnKind::Date ? shortDateFormat().toLower().replace(QLatin1Char('y'), QLatin1Char('a'))
                                                  : QString();
    m_first->setPlaceholderText(hint);
    m_second->setPlaceholderText(hint);
}

void GridFilterPopup::showOperands()
{
    const int count = operandCount(FilterKind(m_condition->currentData().toInt()));
    m_first->setVisible(count >= 1);
    m_second->setVisible(count >= 2);
}

// The model flips the tick and returns the full resulting list, which is emitted at once; the
// popup stays open for further ticks.
void GridFilterPopup::toggle(int row)
{
    emit filterChosen(m_column, m_model->toggle(row));
}

void GridFilterPopup::search(const QString &text)
{
    // Surrounding spaces are dropped, so typing a trailing space does not change the list.
    m_model->search(text.trimmed());
    m_list->setCurrentIndex(m_model->index(0, 0));
}

// Filters on every value the search box leaves in the list.
void GridFilterPopup::chooseShown()
{
    QStringList values;
    for (int row = 1; row < m_model->rowCount(); ++row)
        values << m_model->value(row);
    // An empty list would mean no filter, so a search that matches nothing leaves the present
    // filter alone.
    if (values.isEmpty())
        return;
    m_model->check(values);
    emit filterChosen(m_column, values);
}

// Reads a field by the column's kind. On failure it shows the message, selects the text for
// retyping and returns nullopt; an empty field fails for all kinds.
std::optional<QVariant> GridFilterPopup::readOperand(QLineEdit *edit)
{
    const QString text = edit->text().trimmed();
    if (m_kind == ColumnKind::Text) {
        if (!text.isEmpty())
            return QVariant(text);
        m_error->setText(QStringLiteral("Informe o texto."));
    } else if (m_kind == ColumnKind::Number) {
        bool ok = false;
        // The module's notation is tried first, so a text valid in both notations takes the
        // module's meaning; plain C notation is only a fallback.
        double value = notation().toDouble(text, &ok);
        if (!ok)
            value = QLocale::c().toDouble(text, &ok);
        if (ok)
            return QVariant(value);
        m_error->setText(QStringLiteral("Número inválido."));
    } else {
        QDate date = QDate::fromString(text, shortDateFormat());
        // Also accepts day and month without leading zeros: 1/2/2024 is 1 February 2024.
        if (!date.isValid())
            date = QDate::fromString(text, QStringLiteral("d/M/yyyy"));
        if (date.isValid())
            return QVariant(date);
        m_error->setText(QStringLiteral("Data inválida."));
    }
    m_error->show();
    edit->setFocus();
    edit->selectAll();
    return std::nullopt;
}

// Reads only the operands the kind needs and stops at the first bad one, so focus lands there and
// nothing is emitted. Unused operands stay invalid, which open() later shows as blank fields.
bool GridFilterPopup::applyCondition()
{
    FilterCondition condition;
    condition.kind = FilterKind(m_condition->currentData().toInt());
    const int count = operandCount(condition.kind);
    if (count >= 1) {
        const auto first = readOperand(m_first);
        if (!first)
            return false;
        condition.first = *first;
    }
    if (count >= 2) {
        const auto second = readOperand(m_second);
        if (!second)
            return false;
        condition.second = *second;
    }
    // Removes the message left by an earlier failed attempt.
    m_error->hide();
    emit conditionChosen(m_column, condition);
    return true;
}

// Returning true consumes the key, so the list or the search box does not also act on it; other
// events go on to the base class.
bool GridFilterPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (watched == m_list && (key == Qt::Key_Space || enter)) {
            toggle(m_list->currentIndex().row());
            return true;
        }
        if (watched == m_search && enter) {
            chooseShown();
            return true;
        }
        // Down leaves the search box for the list, where Space or Enter toggles the current row.
        if (watched == m_search && key == Qt::Key_Down) {
            m_list->setFocus();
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

// Resizes before moving because onScreen() keeps the popup on the screen by its current size.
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
    // itemChanged also fires when code sets an item's flags, state or data; m_filling keeps those
    // changes from being taken for the user's clicks.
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
        // Skipped columns make list rows and column numbers differ: if column 0 is left out, row 0
        // stands for column 1. The column number is therefore stored in each item.
        if (!columns[c].inColumnChooser || columns[c].tick)
            continue;
        // Passing m_list inserts the item right away, so the setters below already emit
        // itemChanged. Unguarded, the check state would be reported before the column number is
        // stored, and so for column 0.
        auto *item = new QListWidgetItem(columns[c].caption.isEmpty() ? columns[c].field : columns[c].caption, m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(columns[c].visible ? Qt::Checked : Qt::Unchecked);
        item->setData(Qt::UserRole, int(c));
    }
    m_filling = false;
}

} // namespace orbex::ui
