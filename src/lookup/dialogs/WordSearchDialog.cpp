/*
 * Runs a search dialog by rewriting one SQL statement in place and reopening it. openSearch lays
 * out the caller's text through openStatement, fills the bar, waits in exec and reads the chosen
 * value while Query is still open. Meanwhile searchIn swaps the WHERE section and titleClick the
 * ORDER BY. They share Query, the parameter name picked for the statement and the columns noted at
 * opening, so attach has to come first, then openStatement, then a search.
 */
#include "lookup/dialogs/WordSearchDialog.h"

#include "lookup/dialogs/SearchGrid.h"
#include "ui/Guard.h"
#include "ui/SilentAbort.h"
#include "ui/WaitCursor.h"
#include "ui/grid/DataGrid.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>

namespace orbex::lookup {

WordSearchDialog::WordSearchDialog(QWidget *parent) : SearchDialog(parent) {}

WordSearchDialog::~WordSearchDialog() = default;

void WordSearchDialog::attach(Frame frame, const Bar &bar, const Behaviour &behaviour)
{
    b = bar;
    m_behaviour = behaviour;
    // frame is this method's own copy, so the bar's controls must join confirmWith before
    // attachFrame receives it.
    frame.confirmWith << b.columns << b.operators << b.upper << b.lower << b.asTyped;
    attachFrame(frame);
    b.operators->addItems(m_behaviour.operators);
    if (m_behaviour.searchNeedsText) {
        // The parameter frame hides the method of that name and is gone once attach returns, so
        // the slot reaches the dialog's frame through this.
        const auto follow = [this] { this->frame().search->setEnabled(!this->frame().word->text().isEmpty()); };
        connect(frame.word, &QLineEdit::textChanged, this, ui::guarded(this, follow));
        // No textChanged has fired yet; this call sets the button's starting state.
        follow();
    }
}

Predicate WordSearchDialog::Predicado(const QString &operador, const QString &valor) const
{
    return predicate(operador, valor, m_searchParam);
}

QVariant WordSearchDialog::openSearch(const QString &sql, int resultField, int defaultField, int defaultOperator,
                                      pgStyle style, const QString &orderField,
                                      const std::function<void(db::Query &)> &bind)
{
    Query.close();
    const auto closing = qScopeGuard([this] { Query.close(); });   // when Open returns, also on error
    openStatement(sql, orderField, bind);

    const bool wordSearch = style == pgWordSearch;
    showSearchBar(wordSearch);
    if (wordSearch) {
        fillColumns(defaultField);
        // Operators count from 1, so 3 selects index 2. A number outside the list leaves index -1,
        // and the first operator is taken instead.
        b.operators->setCurrentIndex(defaultOperator - 1);
        if (b.operators->currentIndex() < 0)
            b.operators->setCurrentIndex(0);
    }

    if (exec() != QDialog::Accepted)
        return {};
    // Evaluated before the scope guard closes Query, while the current row can still be read.
    return chosenValue(Query, resultField);
}

void WordSearchDialog::openStatement(const QString &sql, const QString &orderField,
                                     const std::function<void(db::Query &)> &bind)
{
    frame().grid->clearFilters();   // nothing of an earlier use survives
    m_searchParam = freeParamName(sql);
    Query.setSql(searchLayout(sql, orderField));
    if (bind)
        bind(Query);
    Query.open();
    m_fields.clear();
    for (int c = 0; c < Query.fieldCount(); ++c)
        m_fields.push_back(Query.field(c));
}

void WordSearchDialog::fillColumns(int defaultField)
{
    b.columns->clear();
    for (const db::Field &field : m_fields)
        b.columns->addItem(field.name);
    // Selected before the row id columns go, because defaultField counts the statement's own
    // columns. With a row id first, 2 selects index 1; removing index 0 moves the selection to 0,
    // still the same column.
    b.columns->setCurrentIndex(defaultField - 1);
    // Runs backwards so that a removal does not shift the items still to be tested.
    for (int i = b.columns->count() - 1; i >= 0; --i)
        if (isRowId(b.columns->itemText(i)))
            b.columns->removeItem(i);
    if (b.columns->currentIndex() < 0)
        b.columns->setCurrentIndex(0);
}

LetterCase WordSearchDialog::letterCase() const
{
    if (b.upper->isChecked())
        return LetterCase::Upper;
    if (b.lower->isChecked())
        return LetterCase::Lower;
    return LetterCase::AsTyped;
}

db::FieldType WordSearchDialog::fieldType(const QString &field) const
{
    for (const db::Field &f : m_fields)
        if (f.name == field)
            return f.type;
    return db::FieldType::Unknown;
}

void WordSearchDialog::search()
{
    // Starting from the current text rather than the caller's keeps an order set by titleClick.
    searchIn(Query.sql(), {}, m_behaviour.autoOk);
}

void WordSearchDialog::searchIn(const QStringList &base, const QString &extraCondition, bool autoOk)
{
    {
        // The inner block restores the cursor before the confirming click or the abort below.
        ui::WaitCursor wait;
        const QString column = b.columns->currentText();
        const QString operador = b.operators->currentText();
        const LetterCase choice = letterCase();
        // One letter case choice serves both the bound value and the column expression, so the two
        // sides are compared alike.
        const Predicate p = Predicado(operador, caseValue(frame().word->text(), choice));
        const QString expression = columnExpression(column, fieldType(column), choice, isLikeOperator(operador));
        Query.setSql(replaceWhere(base, whereLine(expression, p) + extraCondition));
        Query.param(m_searchParam).setAsString(p.value);
        Query.open();
    }
    if (Query.isEmpty() || !autoOk)
        return;
    if (Query.rowCount() > 1) {
        // Several rows: the user picks one; the key or click ends here.
        Query.first();
        throw ui::SilentAbort();
    }
    frame().ok->click();
}

void WordSearchDialog::titleClick(int column)
{
    const QString field = columnField(*frame().grid, column);
    if (field.isEmpty())
        return;
    ui::WaitCursor wait;
    Query.setSql(replaceOrderBy(Query.sql(), field));
    Query.open();
}

} // namespace orbex::lookup
