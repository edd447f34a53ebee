#pragma once

#include <QDialog>
#include <exception>
#include <memory>

class QMenu;
namespace Ui { class TF_Erro; }

namespace orbex::errors {

// The exception window: every error that escapes an event handler ends in
// Translate, which asks the server for the text the user should read
// (mensagem_erro), shows it in a small borderless window above whatever is
// open, and keeps the raw text for support staff, who copy both from the
// memo's context menu. One instance lives from the module's start-up to
// LibExit, hidden between errors.
//
// An error of the server's online accounting (its text holds "CTB_ONLINE",
// in capitals, anywhere) takes the accounting path instead: the server
// records its inconsistencies (grava_inconsistencia), the window
// "Inconsistências Contábeis" lists them - shown only when there are any -
// and is released, and then, in every case, the server's state and the list
// are reset (zera_inconsistencia). A failure of the list or of the reset is
// shown in this window like any other error; when the recording itself
// fails, that failure is shown and nothing is reset.
class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget *parent = nullptr);
    ~TF_Erro() override;

    // The raw text of the last error shown.
    QString sMensagemTecnica;

    // The module's exception handler: shows the error modally and returns
    // when the user closes the window. Never throws. An error raised while
    // it runs (a timer's handler while the window is up) does not come back
    // in: the plain error box shows that one.
    void Translate(QObject *Sender, const std::exception &E);

    // "&OK" and "Fechar": end the modal display with the result OK.
    void SpeedButton1Click();
    // The shown and the raw message, under their headers, to the clipboard.
    void Copiarinformaestcnicas1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The ordinary path: the server's text shown, the raw one kept.
    void mostraMensagem(const QString &rawMessage);
    // The accounting path.
    void contabilizacaoOnline();
    // The window the user is working in (a dialog, a search window...).
    QWidget *activeOwner() const;
    void showAboveActiveWindow();

    std::unique_ptr<Ui::TF_Erro> m_ui;
    QMenu *m_popup = nullptr;
    bool m_translating = false;
};

// The module-wide instance (null before createErrorWindow and after
// freeErrorWindow).
TF_Erro *F_Erro();
void createErrorWindow();
void freeErrorWindow();

// The handler to install with ui::setExceptionHandler: F_Erro()'s Translate,
// or the plain error box while there is no error window.
void translateException(QObject *sender, const std::exception &error);

} // namespace orbex::errors
