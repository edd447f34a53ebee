#include "ui/TF_Single_Form5.h"

#include "ui/Guard.h"
#include "ui_TF_Single_Form5.h"

#include <QApplication>
#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTableView>
#include <QTextEdit>

namespace orbex::ui {

TF_Single_Form5::TF_Single_Form5(QWidget *parent)
    : TF_Global_Form5(parent), m_ui(std::make_unique<Ui::TF_Single_Form5>())
{
    setupForm(*m_ui);
    setSizeable(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    m_ui->B_Sair->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu3"));
    m_popup->addAction(m_ui->Sair1);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            guarded(this, [this](const QPoint &pos) { m_popup->popup(mapToGlobal(pos)); }));
    connect(m_ui->B_Sair, &QToolButton::clicked, this, guarded(this, &TF_Single_Form5::B_SairClick));
    connect(m_ui->Sair1, &QAction::triggered, this, guarded(this, &TF_Single_Form5::Sair1Click));

    // Key preview: the window looks at each key before the control it goes to.
    qApp->installEventFilter(this);
    FormCreate();
}

TF_Single_Form5::~TF_Single_Form5() = default;

QToolButton *TF_Single_Form5::B_Sair() const { return m_ui->B_Sair; }
QAction *TF_Single_Form5::Sair1() const { return m_ui->Sair1; }

void TF_Single_Form5::sairPorUltimo()
{
    auto *bar = findChild<QWidget *>(QStringLiteral("ToolBar1"));
    auto *layout = bar ? qobject_cast<QBoxLayout *>(bar->layout()) : nullptr;
    if (!layout)
        return;
    layout->removeWidget(m_ui->B_Sair);
    layout->insertWidget(layout->count() - 1, m_ui->B_Sair);   // before the closing spacer
}

void TF_Single_Form5::FormCreate() { QCoreApplication::processEvents(); }

void TF_Single_Form5::B_SairClick() { close(); }

void TF_Single_Form5::Sair1Click() { m_ui->B_Sair->click(); }

bool TF_Single_Form5::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return TF_Global_Form5::eventFilter(watched, event);
    // A key that its control ignores travels up to the parents and passes the
    // filter again: look only at the first delivery, to the focused control
    // (or to the window when nothing has the focus).
    QWidget *target = QApplication::focusWidget();
    if (!target || target->window() != this)
        target = this;
    if (watched != target)
        return false;
    bool swallowed = false;
    guard(this, [&] { swallowed = FormKeyPress(static_cast<QKeyEvent *>(event)); });
    return swallowed;
}

bool TF_Single_Form5::FormKeyPress(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    QWidget *focused = QApplication::focusWidget();
    if (focused && focused->window() != this)
        focused = nullptr;
    if (qobject_cast<QPlainTextEdit *>(focused) || qobject_cast<QTextEdit *>(focused))
        return false;   // the memo starts a new line
    if (QTableView *grid = classicGrid(focused)) {
        moveToNextColumn(grid);
        return false;
    }
    if (focused && insideClassicGrid(focused))
        return false;   // a grid's cell editor: the grid's own delegate takes the key
    // A move by the keyboard: the control reached shows its focus mark, as after Tab.
    setAttribute(Qt::WA_KeyboardFocusChange);
    focusNextChild();
    return true;
}

QTableView *TF_Single_Form5::classicGrid(QWidget *widget) const
{
    auto *grid = qobject_cast<QTableView *>(widget);
    return grid && !grid->property(EnterMovesFocus).toBool() ? grid : nullptr;
}

bool TF_Single_Form5::insideClassicGrid(QWidget *widget) const
{
    for (QWidget *up = widget->parentWidget(); up && up != this; up = up->parentWidget())
        if (classicGrid(up))
            return true;
    return false;
}

void TF_Single_Form5::moveToNextColumn(QTableView *grid)
{
    QAbstractItemModel *model = grid->model();
    if (!model || model->rowCount() == 0 || model->columnCount() == 0)
        return;
    const QModelIndex current = grid->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    QHeaderView *header = grid->horizontalHeader();
    const int count = header->count();
    int visual = current.isValid() ? header->visualIndex(current.column()) : -1;
    // The next shown column in display order, wrapping past the last.
    for (int step = 0; step < count; ++step) {
        visual = (visual + 1) % count;
        const int column = header->logicalIndex(visual);
        if (!grid->isColumnHidden(column)) {
            grid->setCurrentIndex(model->index(row, column));
            return;
        }
    }
}

} // namespace orbex::ui
