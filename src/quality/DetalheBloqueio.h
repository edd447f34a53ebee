#pragma once

// What the two block detail dialogs share - the document block's and the
// return analysis's: the header row Qr_HistBloqueioLoteEntrada and the
// controls of its group "Bloqueio", the release sector and reason fields, the
// opinion ("Parecer") typed into the header row, the checks of a release and
// of a save, and the write of the one "release or save one block" procedure
// (ExecutaOperacaoDocumento) through the dialog write runner. Each dialog
// keeps its own layout, its label list and its texts.
//
// We have no data-aware controls: the header row fills the controls when it
// is read, and each edit goes back to the row (client side only) at once; a
// release or a save sends the row.

#include "lookup/fields/CodeField.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

class QAbstractButton;
class QDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
namespace orbex::db { class Query; }

namespace orbex::quality {

struct OperacaoDocumento;

// The dialog's controls of the block and of the release, handed over by the
// dialog (the generated Ui members).
struct ControlesDetalheBloqueio {
    QLabel *usuario = nullptr, *data = nullptr, *setorBloqueador = nullptr, *motivoBloqueador = nullptr;
    QLineEdit *numeroDocumento = nullptr;                          // Edt_NumeroDocumento
    QPlainTextEdit *observacao = nullptr, *parecer = nullptr;      // DBMemo1, DBMemo2
    lookup::CodeControls setor, motivo;                            // Edt_SetorResponsavel..., Edt_MotivoBloqueio...
    QAbstractButton *grava = nullptr, *desbloqueio = nullptr;      // B_Grava, B_Desbloqueio
};

// The warnings of a release's checks, which differ between the dialogs.
struct TextosDesbloqueio {
    QString informeCampo;    // before "É necessário informar o campo "<campo>".": "OPERAÇÃO NÃO PERMITIDA! "...
    QString parecerVazio;    // an opinion of blanks only
    QString parecerCurto;    // an opinion of 10 characters or fewer
};

// Loads a detail dialog's list of the block's labels Qr_Lote_Entrada (over
// the label row, its first column the tick SELECIONADO 0) into `query`:
// every label the block holds or released last, or `soBloqueadas` only those
// still blocked. Declares its computed fields' types and PESO's display
// format ",0.000".
void carregaEtiquetasDoBloqueio(db::Query &query, bool soBloqueadas);

class DetalheBloqueio : public QObject {
    Q_OBJECT
public:
    // `dialogo` owns the header query (named Qr_HistBloqueioLoteEntrada, on
    // `sqlCabecalho`) and the code fields; `tipoOperacao` is the dialog's
    // V_TipoOperacao, the kind of the reasons the release reason takes.
    DetalheBloqueio(QDialog *dialogo, const ControlesDetalheBloqueio &controles, const QString &sqlCabecalho,
                    std::function<QString()> tipoOperacao);

    db::Query &cabecalho() const { return *m_cabecalho; }

    // Reads the block for editing and fills the controls.
    void Abrir(qint64 idBloqueioLoteEntrada);
    // The opening of the tabs' details buttons: the block read, its document
    // number and observation read-only, the window's system menu, minimise
    // and maximise buttons, shown maximised, "&Grava" off.
    void AbrirDesbloqueio(qint64 idBloqueioLoteEntrada);
    // The dialog shown with V_TipoOperacao `tipoOperacao`: maximised when so
    // opened, the release button hidden for "B", the list of the block's
    // labels `etiquetas` closed and, for "D", opened on the block read.
    void AoMostrar(const QString &tipoOperacao, db::Query &etiquetas);
    // The block the header was read for.
    qint64 idBloqueio() const;

    // A field of the header row; null when there is no row.
    QVariant campo(const char *nome) const;

    // The release's checks in order - release sector, release reason, an
    // opinion, an opinion of more than 10 characters - each a warning that
    // moves the focus to its field and ends with the silent abort.
    void ValidaDesbloqueio(const TextosDesbloqueio &textos) const;
    // The save's check: a document number.
    void ValidaGrava() const;

    // Runs the procedure with the header row's document number, observation
    // and opinion on the block read. `idsDosCodigos`: the release sector and
    // reason are the typed codes' identifiers, looked up inside the write (an
    // unknown code fails it). Accepted and true on success; otherwise
    // "Falha ao gravar dados do Bloqueio!" with the error's text, Rejected,
    // false. `liberadas`, when given, receives the labels released.
    bool Executa(const OperacaoDocumento &operacao, bool idsDosCodigos, int *liberadas = nullptr);

signals:
    // The header row was read: a dialog fills its own controls of it.
    void cabecalhoLido();

private:
    void mostraCabecalho();
    void setCampo(const char *nome, const QVariant &valor);

    QDialog *m_dialogo;
    ControlesDetalheBloqueio m_controles;
    db::Query *m_cabecalho = nullptr;
    lookup::CodeField *m_setor = nullptr, *m_motivo = nullptr;
    bool m_mostrando = false;   // filling the controls: their changes are not edits
    bool m_maximizada = false;  // shown maximised (the tabs' opening)
};

} // namespace orbex::quality
