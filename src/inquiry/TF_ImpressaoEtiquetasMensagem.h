#pragma once

#include <QDialog>
#include <memory>

namespace Ui { class TF_ImpressaoEtiquetasMensagem; }

namespace orbex::inquiry {

// The shop-floor message window: one message in big dark-red letters across
// the screen's centre, up to three answers ("&Sim", "&OK", "&Não") and the
// error sound every time it shows. Borderless, 896 x 130. A caller sets the
// upper line (Label1, often empty) and the message (Panel1), shows the
// buttons it wants, runs it modally and reads `resultado` or the result.
// Esc answers "&Não" even when that button is hidden.
class TF_ImpressaoEtiquetasMensagem : public QDialog {
    Q_OBJECT
public:
    explicit TF_ImpressaoEtiquetasMensagem(QWidget *parent = nullptr);
    ~TF_ImpressaoEtiquetasMensagem() override;

    // The last answer: 6 "&Sim", 7 "&Não", 1 "&OK" (the system message
    // box's yes, no and OK); 0 before any.
    qint32 resultado = 0;

    // The texts and buttons the window shows.
    void setLabel1(const QString &texto);
    void setPanel1(const QString &texto);
    QString label1() const;
    QString panel1() const;
    void mostrarBotoes(bool sim, bool ok, bool nao);
    // The usual message: no upper line, the text, only "&OK"; shown modally.
    // Returns `resultado`.
    qint32 exibirOk(const QString &mensagem);

    // The error sound: its file when it exists, else the system beep.
    void SomErro();

    void SpeedButton2Click();   // "&Sim": 6, Accepted
    void SpeedButton3Click();   // "&Não" and Esc: 7, Rejected
    void BitBtn1Click();        // "&OK": 1, Accepted

    // The dialog's own Esc and close answer as "&Não" does.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void clearActiveControl();

    std::unique_ptr<Ui::TF_ImpressaoEtiquetasMensagem> m_ui;
};

// The shared instance: created by the window that owns it (the label
// inquiry window, when it is created), freed with its owner or by
// freeMessageWindow; null before and after.
TF_ImpressaoEtiquetasMensagem *F_ImpressaoEtiquetasMensagem();
TF_ImpressaoEtiquetasMensagem *createMessageWindow(QWidget *owner);
void freeMessageWindow();

} // namespace orbex::inquiry
