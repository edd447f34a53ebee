/*
 * Asks or tells the user something in a borderless modal window and keeps the answer as a number.
 * A caller sets the texts and buttons and runs the window; each answer handler stores its code in
 * resultado and then ends the dialog with done. One shared instance, held by the accessor
 * functions at the end, serves all callers that use them, so texts, buttons and the last answer
 * stay from one use to the next.
 */
#include "inquiry/TF_ImpressaoEtiquetasMensagem.h"
#include "ui_TF_ImpressaoEtiquetasMensagem.h"

#include "devices/Sounds.h"
#include "ui/Guard.h"
#include "ui/SharedWindow.h"

#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace orbex::inquiry {

namespace {

// A local static, so the holder is built at the first call and not during static initialisation.
ui::SharedWindow<TF_ImpressaoEtiquetasMensagem> &instance()
{
    static ui::SharedWindow<TF_ImpressaoEtiquetasMensagem> window;
    return window;
}

} // namespace

TF_ImpressaoEtiquetasMensagem::TF_ImpressaoEtiquetasMensagem(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TF_ImpressaoEtiquetasMensagem>())
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The fixed size also makes the centring in showEvent predictable.
    setFixedSize(896, 130);
    m_ui->SpeedButton2->setIcon(style()->standardIcon(QStyle::SP_DialogYesButton));
    m_ui->SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    m_ui->SpeedButton3->setIcon(style()->standardIcon(QStyle::SP_DialogNoButton));
    // The hidden "&Não" answers Esc whichever buttons show.
    addAction(m_ui->No2);

    connect(m_ui->SpeedButton2, &QPushButton::clicked, this,
            ui::guarded(this, &TF_ImpressaoEtiquetasMensagem::SpeedButton2Click));
    connect(m_ui->SpeedButton1, &QPushButton::clicked, this,
            ui::guarded(this, &TF_ImpressaoEtiquetasMensagem::BitBtn1Click));
    connect(m_ui->SpeedButton3, &QPushButton::clicked, this,
            ui::guarded(this, &TF_ImpressaoEtiquetasMensagem::SpeedButton3Click));
    connect(m_ui->No2, &QAction::triggered, this, ui::guarded(this, &TF_ImpressaoEtiquetasMensagem::SpeedButton3Click));
}

TF_ImpressaoEtiquetasMensagem::~TF_ImpressaoEtiquetasMensagem() = default;

void TF_ImpressaoEtiquetasMensagem::setLabel1(const QString &texto)
{
    m_ui->Label1->setText(texto);
}

void TF_ImpressaoEtiquetasMensagem::setPanel1(const QString &texto)
{
    m_ui->Panel1->setText(texto);
}

QString TF_ImpressaoEtiquetasMensagem::label1() const
{
    return m_ui->Label1->text();
}

QString TF_ImpressaoEtiquetasMensagem::panel1() const
{
    return m_ui->Panel1->text();
}

// Sets all three buttons at once, so nothing chosen by an earlier caller remains visible.
void TF_ImpressaoEtiquetasMensagem::mostrarBotoes(bool sim, bool ok, bool nao)
{
    m_ui->SpeedButton2->setVisible(sim);
    m_ui->SpeedButton1->setVisible(ok);
    m_ui->SpeedButton3->setVisible(nao);
}

// Leaves its texts and its single button in place afterwards. Esc still works here and makes it
// return 7, not 1, so a caller that tests for 1 must expect both.
qint32 TF_ImpressaoEtiquetasMensagem::exibirOk(const QString &mensagem)
{
    setLabel1(QString());
    setPanel1(mensagem);
    mostrarBotoes(false, true, false);
    exec();
    return resultado;
}

void TF_ImpressaoEtiquetasMensagem::SomErro()
{
    devices::playSound(devices::Sound::Erro);
}

void TF_ImpressaoEtiquetasMensagem::SpeedButton2Click()
{
    clearActiveControl();
    // Stored before done, because done ends exec and the caller reads resultado right after it.
    resultado = 6;
    done(QDialog::Accepted);
}

void TF_ImpressaoEtiquetasMensagem::SpeedButton3Click()
{
    clearActiveControl();
    resultado = 7;
    done(QDialog::Rejected);
}

void TF_ImpressaoEtiquetasMensagem::BitBtn1Click()
{
    resultado = 1;
    done(QDialog::Accepted);
}

// The base version would close the window without touching resultado, leaving the previous answer
// there. The handler ends with done, not reject, so the two don't call each other endlessly.
void TF_ImpressaoEtiquetasMensagem::reject()
{
    SpeedButton3Click();
}

// On a 1920 x 1080 screen at the origin, the centre (959, 539) less the window's own (447, 64)
// puts the top left corner at (512, 475).
void TF_ImpressaoEtiquetasMensagem::showEvent(QShowEvent *event)
{
    // Centred on the screen, not on the window that opened it.
    if (QScreen *s = screen())
        move(s->geometry().center() - rect().center());
    QDialog::showEvent(event);
    SomErro();
}

void TF_ImpressaoEtiquetasMensagem::clearActiveControl()
{
    // focusWidget is null when no child has ever taken the focus.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
}

TF_ImpressaoEtiquetasMensagem *F_ImpressaoEtiquetasMensagem()
{
    return instance().get();
}

TF_ImpressaoEtiquetasMensagem *createMessageWindow(QWidget *owner)
{
    return instance().create(owner);
}

void freeMessageWindow()
{
    instance().free();
}

} // namespace orbex::inquiry
