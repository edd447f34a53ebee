#include "errors/TF_Erro.h"

#include "data/U_ORBEX.h"
#include "db/Query.h"
#include "errors/InconsistenciaContabil.h"
#include "errors/TF_ProcessarContabilizacaoInconsistencia.h"
#include "ui/Guard.h"
#include "ui/SharedWindow.h"
#include "ui/SilentAbort.h"
#include "ui_TF_Erro.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyle>

namespace orbex::errors {

namespace {

ui::SharedWindow<TF_Erro> &instance()
{
    static ui::SharedWindow<TF_Erro> window;
    return window;
}

} // namespace

TF_Erro::TF_Erro(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::TF_Erro>())
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(479, 208);
    m_ui->Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    m_popup->addAction(m_ui->Copiarinformaestcnicas1);
    m_popup->addAction(m_ui->Fechar1);
    // Enter in the memo is the menu's "Fechar".
    m_ui->Fechar1->setShortcutContext(Qt::WidgetShortcut);
    m_ui->Memo1->addAction(m_ui->Fechar1);
    connect(m_ui->Memo1, &QWidget::customContextMenuRequested, this,
            ui::guarded(this, [this](const QPoint &pos) { m_popup->popup(m_ui->Memo1->mapToGlobal(pos)); }));

    connect(m_ui->SpeedButton1, &QToolButton::clicked, this, ui::guarded(this, &TF_Erro::SpeedButton1Click));
    connect(m_ui->Fechar1, &QAction::triggered, this, ui::guarded(this, &TF_Erro::SpeedButton1Click));
    connect(m_ui->Copiarinformaestcnicas1, &QAction::triggered, this,
            ui::guarded(this, &TF_Erro::Copiarinformaestcnicas1Click));
}

TF_Erro::~TF_Erro() = default;

void TF_Erro::Translate(QObject *Sender, const std::exception &E)
{
    if (dynamic_cast<const ui::SilentAbort *>(&E))
        return;   // says nothing, whoever hands it over
    if (m_translating) {
        // Raised while this window handles another error: translating it
        // would run the window inside itself.
        ui::defaultExceptionHandler(Sender, E);
        return;
    }
    QScopedValueRollback<bool> busy(m_translating, true);
    const QString message = QString::fromUtf8(E.what());
    // A failure of the server's online accounting: its inconsistencies, not
    // its message, are what the user needs to see.
    if (ui::isOnlineAccountingFailure(message)) {
        contabilizacaoOnline();
        return;
    }
    mostraMensagem(message);
}

void TF_Erro::mostraMensagem(const QString &rawMessage)
{
    sMensagemTecnica = rawMessage;
    m_ui->Memo1->setPlainText(MensagemErroServidor(rawMessage));
    showAboveActiveWindow();
}

void TF_Erro::contabilizacaoOnline()
{
    try {
        GravaInconsistencia();
    } catch (const std::exception &error) {
        // Nothing was listed: the server keeps its inconsistencies for the
        // next time rather than forgetting what nobody saw.
        mostraMensagem(QString::fromUtf8(error.what()));
        return;
    }
    std::exception_ptr falhaLista;
    try {
        QPointer<TF_ProcessarContabilizacaoInconsistencia> janela =
            new TF_ProcessarContabilizacaoInconsistencia(activeOwner());
        const auto libera = qScopeGuard([&janela] { delete janela.data(); });
        janela->Q_Inconsistencia->close();
        janela->Q_Inconsistencia->open();
        if (!janela->Q_Inconsistencia->isEmpty())
            janela->exec();
    } catch (...) {
        falhaLista = std::current_exception();
    }
    // Whatever happened to the list, the server's state and the list are
    // reset; a reset that fails is told, never left unsaid.
    std::exception_ptr falhaZera;
    try {
        ZeraInconsistencia();
    } catch (...) {
        falhaZera = std::current_exception();
    }
    for (const std::exception_ptr &falha : {falhaLista, falhaZera}) {
        if (!falha)
            continue;
        try {
            std::rethrow_exception(falha);
        } catch (const std::exception &error) {
            mostraMensagem(QString::fromUtf8(error.what()));
        } catch (...) {
            mostraMensagem(QStringLiteral("Erro desconhecido."));
        }
    }
}

// Modal above the window the user is working in - a dialog or a search
// window may be open - and back to no owner afterwards, so that the
// module-wide window never goes down with a window it was shown over.
QWidget *TF_Erro::activeOwner() const
{
    QWidget *owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    return owner == this ? nullptr : owner;
}

void TF_Erro::showAboveActiveWindow()
{
    QWidget *owner = activeOwner();
    const Qt::WindowFlags flags = windowFlags();
    setParent(owner, flags);
    QPointer<TF_Erro> self = this;
    exec();
    if (self)
        setParent(nullptr, flags);
}

void TF_Erro::showEvent(QShowEvent *event)
{
    if (QScreen *where = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(where->availableGeometry().center());
        move(frame.topLeft());
    }
    m_ui->Memo1->setFocus();
    QDialog::showEvent(event);
}

void TF_Erro::SpeedButton1Click() { done(QDialog::Accepted); }

void TF_Erro::Copiarinformaestcnicas1Click()
{
    const QStringList lines{QStringLiteral("****** Mensagem Exibida ******"), m_ui->Memo1->toPlainText(), QString(),
                            QStringLiteral("****** Mensagem Técnica ******"), sMensagemTecnica};
    QString text;
    for (const QString &line : lines)
        text += line + QLatin1Char('\n');
    QGuiApplication::clipboard()->setText(text);
}

TF_Erro *F_Erro() { return instance().get(); }

void createErrorWindow()
{
    if (!instance().get())
        instance().create();
}

void freeErrorWindow() { instance().free(); }

void translateException(QObject *sender, const std::exception &error)
{
    if (TF_Erro *window = F_Erro())
        window->Translate(sender, error);
    else
        ui::defaultExceptionHandler(sender, error);
}

} // namespace orbex::errors
