/*
 * Ties an edit, a button and an optional label into one field that searches for a code and
 * verifies it. The button and F3 lead to search, which writes the chosen code into the edit and
 * calls check itself; leaving the edit calls check directly. A check ends with the empty display,
 * with a found row that sets description and identifier, or with a refusal that either throws a
 * silent abort or lets the exit go on. Listeners of checked() are told after the identifier and
 * the label have been updated.
 */
#include "lookup/fields/CodeField.h"

#include "db/Query.h"
#include "lookup/dialogs/TF_PesquisaGlobal5.h"
#include "ui/Guard.h"
#include "ui/NumberFormat.h"
#include "ui/Messages.h"
#include "ui/Refuse.h"
#include "ui/SilentAbort.h"
#include "ui/widgets/ExitCheck.h"
#include "ui/widgets/NumEdit.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <cmath>
#include <stdexcept>

namespace orbex::lookup {

namespace {

void require(const QObject *control, const char *role, const QString &field)
{
    if (!control)
        throw std::logic_error("code field " + field.toStdString() + ": no " + role + " control");
}

// Codes are numeric(18,0) on the server: a longer one is no code of any
// registry, and bound as a number it would fail in the statement instead of
// in the field.
constexpr int kCodeDigits = 18;

// Counts digits only, so signs and separators do not use up the limit: "1.234" has 4.
bool beyondCodeRange(const QString &text)
{
    int digits = 0;
    for (const QChar c : text)
        if (c.isDigit())
            ++digits;
    return digits > kCodeDigits;
}

} // namespace

QString codeText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // Whole numbers lose their decimals: 12.0 gives "12", while 12.5 takes the branch below.
        // Under 1e15 a double holds whole numbers exactly and the cast to qint64 cannot overflow;
        // NaN and infinity fail this test too.
        if (std::floor(number) == number && std::fabs(number) < 1e15)
            return QString::number(qint64(number));
        return ui::notation().toString(number, 'f', QLocale::FloatingPointShortest);
    }
    default:
        return value.toString();
    }
}

// The setup is moved into m_setup before the body runs, so the body reads the name from there.
// Only the edit and the button are required; the code that writes the description tests it for
// null.
CodeField::CodeField(QObject *owner, const CodeControls &controls, CodeFieldSetup setup)
    : QObject(owner), m_controls(controls), m_edit(controls.edit), m_setup(std::move(setup))
{
    require(m_controls.edit, "edit", m_setup.name);
    require(m_controls.button, "button", m_setup.name);
    QAbstractButton *button = m_controls.button;
    connect(button, &QAbstractButton::clicked, this, ui::guarded(button, [this] { search(); }));
    ui::onExit(m_controls.edit, [this] { check(); });
    m_controls.edit->installEventFilter(this);
}

CodeField::~CodeField()
{
    // The exit callback captures this, so it must not outlive the field. m_edit turns null when
    // the edit is destroyed first, which the plain pointer in m_controls would not show.
    if (m_edit)
        ui::onExit(m_edit, {});
}

qint64 CodeField::code() const
{
    if (const auto *number = qobject_cast<const ui::NumEdit *>(m_controls.edit))
        return number->code();
    bool ok = false;
    // Text that is not entirely a whole number, such as "12a", counts as no code and gives 0.
    const qint64 value = m_controls.edit->text().trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

QString CodeField::description() const { return m_controls.description ? m_controls.description->text() : QString(); }

void CodeField::setCode(qint64 code)
{
    if (auto *number = qobject_cast<ui::NumEdit *>(m_controls.edit))
        number->setValue(double(code));
    else
        m_controls.edit->setText(QString::number(code));
}

void CodeField::setId(qint64 id)
{
    m_id = id;
    if (auto *number = qobject_cast<ui::NumEdit *>(m_controls.edit))
        number->setTag(id);
}

void CodeField::showEmpty()
{
    setId(0);
    if (m_controls.description)
        m_controls.description->setText(m_setup.emptyText);
}

// Does not emit checked(); a caller that clears the field has to update what depends on it.
void CodeField::clear()
{
    m_controls.edit->clear();
    showEmpty();
}

// Everything is reset before checked() goes out, so listeners see identifier 0, and the signal
// must come before the throw, which also skips the one at the end of check.
void CodeField::refuse(const QString &warning)
{
    ui::warning(warning);
    setId(0);
    if (m_controls.description)
        m_controls.description->clear();
    if (m_setup.check.refusal == Refusal::Empty)
        m_controls.edit->clear();
    emit checked();
    if (ui::canTakeFocus(m_controls.edit))
        m_controls.edit->setFocus(Qt::OtherFocusReason);
    throw ui::SilentAbort();
}

// Returns normally instead of throwing, so check goes on to return false and the typed code stays
// in the edit.
void CodeField::refuseAndGoOn(const QString &warning)
{
    ui::warning(warning);
    if (ui::canTakeFocus(m_controls.edit))
        m_controls.edit->setFocus(Qt::OtherFocusReason);
    showEmpty();
    emit checked();
}

void CodeField::refuseTheField(const QString &warning)
{
    if (m_setup.check.refusal == Refusal::Keep)
        refuseAndGoOn(warning);
    else
        refuse(warning);
}

// Returns true only after a row was read and passed the rules; a filled field without a check
// statement gives false. A refusal emits checked() itself, so those paths leave before the emit at
// the end.
bool CodeField::check()
{
    const QString text = m_controls.edit->text().trimmed();
    const bool filled = !text.isEmpty() && text != QLatin1String("0");
    bool found = false;
    // Tested before skip and before code(), so an overlong number is refused even where the check
    // would be skipped.
    if (filled && beyondCodeRange(text)) {
        refuseTheField(QStringLiteral("Código inválido: informe no máximo %1 dígitos.").arg(kCodeDigits));
        return false;
    } else if (!filled || (m_setup.check.skip && m_setup.check.skip())) {
        showEmpty();
    } else if (m_setup.check.sql.isEmpty()) {
        if (m_setup.filledText && m_controls.description)
            m_controls.description->setText(*m_setup.filledText);
    } else {
        const CodeCheck &rule = m_setup.check;
        const qint64 typed = code();
        db::Query query(QStringLiteral("Data_Base"));
        query.setText(rule.sql.text());
        query.param(rule.key).setAsInteger(typed);
        if (rule.bind)
            rule.bind(query);
        query.open();
        QString failure;
        if (query.isEmpty()) {
            failure = rule.notFound;
        } else {
            // The first rule that fails supplies the message, so a later rule may rely on what
            // earlier ones established.
            for (const CodeRule &r : rule.rules) {
                if (!r.passes(query)) {
                    failure = r.message(query);
                    break;
                }
            }
        }
        // A null string means no failure, whereas an empty but non-null one still refuses.
        // notFound and the rules' messages therefore have to be non-null for a refusal to take
        // place.
        if (!failure.isNull()) {
            refuseTheField(failure);
            return false;
        }
        if (m_controls.description)
            m_controls.description->setText(query.value(QStringLiteral("DESCRICAO")).toString());
        // SEQUENCIAL is optional in the statement. Typing 15 on a row whose SEQUENCIAL is 230
        // makes the identifier 230; without that column it is 15.
        const int sequencial = query.fieldIndex(QStringLiteral("SEQUENCIAL"));
        setId(sequencial >= 0 ? query.value(0, sequencial).toLongLong() : typed);
        found = true;
    }
    // The description repaints now, not after whatever the caller does next.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    emit checked();
    return found;
}

void CodeField::search()
{
    // Composed once, so the text tested for emptiness is the same one the dialog opens.
    const QString sql = m_setup.search.sql.text();
    if (sql.isEmpty() || !m_controls.button->isEnabled())
        return;
    // Runs before the focus moves, so a precondition that throws leaves the user where they were.
    if (m_setup.search.before)
        m_setup.search.before();
    QLineEdit *edit = m_controls.edit;
    edit->setFocus(Qt::OtherFocusReason);
    // The field the user was in may refuse to be left (its exit check
    // failed): then there is no search.
    if (edit->window()->focusWidget() != edit)
        throw ui::SilentAbort();
    const CodeSearch &s = m_setup.search;
    const QVariant chosen =
        F_PesquisaGlobal5()->Open(sql, s.resultField, s.defaultField, s.defaultOperator, pgWordSearch, QString(), s.bind);
    // Nothing was chosen: the typed code, description and identifier stay as they are.
    if (chosen.isNull())
        return;
    edit->setText(codeText(chosen));
    // Setting the text is not an exit, so the check is called here; a refusal may throw out of
    // search to its caller.
    check();
}

void CodeField::searchFromKey()
{
    if (!m_controls.button->isEnabled())
        return;
    // Without the field's own report, a failure goes to the guard, the same treatment the button's
    // click gets.
    if (!m_setup.f3ReportsFailure) {
        ui::guard(m_controls.edit, [this] { search(); });
        return;
    }
    try {
        search();
    } catch (...) {
        ui::error(QStringLiteral("Falha na pesquisa do Campo (") + m_setup.name + QStringLiteral(")."));
    }
}

bool CodeField::eventFilter(QObject *watched, QEvent *event)
{
    // Modifiers are not looked at, so Shift+F3 searches as well.
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_F3)
        return QObject::eventFilter(watched, event);
    // Qt does not support exceptions leaving an event handler, so the guard has to stand around
    // the whole call.
    ui::guard(m_controls.edit, [this] { searchFromKey(); });
    // Consumes the key, so neither the edit nor its parents handle F3 again.
    return true;
}

} // namespace orbex::lookup
