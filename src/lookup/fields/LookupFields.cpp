#include "lookup/fields/LookupFields.h"

#include "data/ModuleError.h"
#include "db/Query.h"
#include "lookup/dialogs/TF_PesquisaGlobal5.h"
#include "ui/Guard.h"
#include "ui/Messages.h"
#include "ui/widgets/ExitCheck.h"
#include "ui/widgets/NumEdit.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <cmath>
#include <stdexcept>

namespace orbex::lookup {

namespace {

QString suffixOf(const QObject *control) { return control->objectName().mid(3); }

// The code typed, as the integer CHAVE; a text that is none is an error
// (the numeric edit normally prevents it). Thousands separators are read.
qint64 codeOf(const QString &text)
{
    bool ok = false;
    qint64 code = text.toLongLong(&ok);
    if (!ok)
        code = QLocale().toLongLong(text, &ok);
    if (!ok)
        throw ModuleError(QStringLiteral("'%1' não é um valor inteiro válido").arg(text));
    return code;
}

} // namespace

QString codeText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        if (std::floor(number) == number && std::fabs(number) < 1e15)
            return QString::number(qint64(number));
        return QLocale().toString(number, 'f', QLocale::FloatingPointShortest);
    }
    default:
        return value.toString();
    }
}

QString placeholderFor(const QString &labelName)
{
    if (labelName == QLatin1String("txtOrdemProducao") || labelName == QLatin1String("txtRecepcao"))
        return QStringLiteral("<Todas>");
    if (labelName == QLatin1String("txtBO"))
        return QStringLiteral("<Todos>");
    return labelName.mid(3).endsWith(QLatin1Char('o')) ? QStringLiteral("<Todos>") : QStringLiteral("<Todas>");
}

LookupFields::LookupFields(QWidget *window, LookupMode mode) : QObject(window), m_window(window), m_mode(mode) {}

template <class T>
T *LookupFields::control(const QString &name) const
{
    T *found = m_window->findChild<T *>(name);
    if (!found)
        throw std::logic_error("lookup group: the window has no " + name.toStdString() + " of the expected kind");
    return found;
}

LookupFields::Controls &LookupFields::add(const QString &suffix, bool withLabel)
{
    Controls controls;
    controls.group.suffix = suffix;
    controls.edt = control<ui::NumEdit>(QStringLiteral("edt") + suffix);
    controls.btn = control<QAbstractButton>(QStringLiteral("btn") + suffix);
    if (withLabel)
        controls.txt = control<QLabel>(QStringLiteral("txt") + suffix);
    controls.edt->installEventFilter(this);
    return m_groups[suffix] = controls;
}

void LookupFields::addGroup(const LookupGroup &group)
{
    Controls &controls = add(group.suffix, true);
    controls.group = group;
    ui::NumEdit *edt = controls.edt;
    QAbstractButton *btn = controls.btn;
    controls.click = [this, btn] { btnClick(btn); };
    connect(btn, &QAbstractButton::clicked, this, ui::guarded(btn, [this, btn] { btnClick(btn); }));
    ui::onExit(edt, [this, edt] { edtExit(edt); });
}

void LookupFields::addDedicatedGroup(const QString &suffix, std::function<void()> btnClick)
{
    Controls &controls = add(suffix, false);
    if (btnClick) {
        controls.click = btnClick;
        connect(controls.btn, &QAbstractButton::clicked, this, ui::guarded(controls.btn, btnClick));
    }
}

LookupFields::Controls &LookupFields::controlsOf(QObject *sender)
{
    auto found = m_groups.find(suffixOf(sender));
    if (found == m_groups.end())
        throw std::logic_error("lookup group " + suffixOf(sender).toStdString() + " is not registered");
    return *found;
}

void LookupFields::btnClick(QObject *Sender) { AbrePesquisaCampo(Sender, controlsOf(Sender).group.listSql.text()); }

void LookupFields::edtExit(QObject *Sender) { ValidaCampo(Sender, controlsOf(Sender).group.descriptionSql.text()); }

bool LookupFields::edtKeyDown(QObject *Sender, QKeyEvent *Key)
{
    if (Key->key() != Qt::Key_F3)
        return false;
    const Controls &controls = controlsOf(Sender);
    const QString suffix = controls.group.suffix;
    try {
        if (!controls.click)
            controls.btn->click();   // the window's own handler, which reports its own errors
        else if (controls.btn->isEnabled())
            controls.click();
    } catch (...) {
        ui::error(QStringLiteral("Falha na pesquisa do Campo (") + suffix + QStringLiteral(")."));
    }
    return true;
}

void LookupFields::AbrePesquisaCampo(QObject *Sender, const QString &SQL)
{
    if (SQL.isEmpty())
        return;
    const Controls &controls = controlsOf(Sender);
    if (!controls.btn->isEnabled())
        return;
    ui::NumEdit *edt = controls.edt;
    edt->setFocus(Qt::OtherFocusReason);
    // The field the user was in may refuse to be left (its exit check
    // failed): then there is no search.
    if (edt->window()->focusWidget() != edt)
        throw ui::SilentAbort();
    const QVariant chosen = F_PesquisaGlobal5()->Open(SQL, 1, 2, 3, pgWordSearch, QString());
    if (chosen.isNull())
        return;
    edt->setText(codeText(chosen));
    edtExit(edt);
}

bool LookupFields::ValidaCampo(QObject *Sender, const QString &SQL)
{
    const Controls &controls = controlsOf(Sender);
    ui::NumEdit *edt = controls.edt;
    QLabel *txt = controls.txt;
    const QString text = edt->text().trimmed();
    bool valid = false;
    if (!text.isEmpty() && text != QLatin1String("0")) {
        if (!SQL.isEmpty()) {
            const qint64 code = codeOf(text);
            db::Query query(QStringLiteral("Data_Base"));
            query.setText(SQL);
            query.param(QStringLiteral("CHAVE")).setAsInteger(code);
            query.open();
            if (query.isEmpty()) {
                ui::warning(QStringLiteral("ATENÇÃO! ") + controls.group.suffix + QStringLiteral(" não localizada")
                            + QStringLiteral(".Por favor verifique."));
                txt->clear();
                edt->setTag(0);
                throw ui::SilentAbort();
            }
            txt->setText(query.value(QStringLiteral("DESCRICAO")).toString());
            edt->setTag(query.fieldIndex(QStringLiteral("SEQUENCIAL")) >= 0
                            ? query.value(QStringLiteral("SEQUENCIAL")).toLongLong()
                            : code);
            valid = true;
        }
    } else {
        edt->setTag(0);
        if (m_mode == LookupMode::Filters)
            txt->setText(placeholderFor(txt->objectName()));
        else
            txt->clear();
    }
    // The label repaints now, not after whatever the caller does next.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return valid;
}

bool LookupFields::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_F3)
        return QObject::eventFilter(watched, event);
    ui::guard(watched, [&] { edtKeyDown(watched, static_cast<QKeyEvent *>(event)); });
    return true;
}

} // namespace orbex::lookup
