#pragma once

#include "quality/SelecaoGrid.h"
#include "ui/TF_Single_Form5.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>

class QCheckBox;
class QEvent;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QShowEvent;
namespace Ui { class TF_BloqueioProducao; }
namespace orbex::db { class Query; }
namespace orbex::lookup { class LookupFields; }
namespace orbex::ui { class DataGrid; class DateEdit; class NumEdit; }

namespace orbex::quality {

// The quality-control window "Controle de Qualidade", the module's main
// window: the company bar shared by the tabs and the labels tab, where label
// boxes are searched by many filters, ticked, and blocked or released.
//
// Its queries are children of the window created after the grid, so the grid
// never outlives the query it shows.
class TF_BloqueioProducao : public ui::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_BloqueioProducao(QWidget *parent = nullptr);
    ~TF_BloqueioProducao() override;

    // The company's return-blocking switch, read when the window is shown.
    int V_AtivaBloqueioDevolucao = 0;
    // The company of the current production line of Q_Linha: restricts the
    // lists of several lookup fields (0: any company).
    int empresaCorrente = 0;
    // True while the label field's exit check runs a search of its own.
    bool vExecutandoOnExit = false;

    // Closes the label list and searches again when company and warehouse
    // are both given.
    void AtualizarEtiquetas();
    // Recomputes the totals of the ticked rows of a tab (0 labels).
    void TotalizarSelecao(int tab);
    // Resets the filters (company, packing date and origin filters stay).
    void LimparFiltros();

    // The rows the active tab's grid shows ticked.
    int ContarSelecionados() const;
    // Checks the ticked labels for the operation ("B" or "D"); a selection
    // that does not fit ends, after its warning, with the silent abort.
    void ValidarSelecaoEtiquetas(const QString &operacao);
    // Writes the ticked rows' identifiers to the IN-list (labels: key 1);
    // false when a label's status does not allow the block or nothing was
    // ticked.
    bool PrepararListaSelecionados(const QString &operacao);

    db::Query &Q_LoteEntrada() const { return *m_loteEntrada; }
    db::Query &Q_Linha() const { return *m_linha; }

protected:
    void showEvent(QShowEvent *event) override;
    bool FormKeyPress(QKeyEvent *event) override;

private:
    // --- opening and frame
    void FormCreate();
    void FormShow();
    void PgC_ControleQualidadeChange(int index);
    bool abaEtiquetasAtiva() const;
    void Q_LinhaAfterScroll();
    void fechaListas();

    // --- filters
    void ckbDataClick(QCheckBox *ckb);
    void ckbEtiquetaClick();
    void ckbxListarSomenteProdSemLinhaClick();
    void lblMostrarMenosMaisClick();
    void lblMostrarRastreioOrigemClick();
    // The date captions' clicks, and the links' clicks and hyperlink look.
    void labelEvent(QLabel *label, QEvent *event);
    void colorirDatas();
    // The options of the radio groups (RdG_X_0, RdG_X_1...), by index.
    int indiceSituacao() const;
    bool etiquetasAtivas() const;

    // --- lookups of the company bar and of the labels tab
    void btnEmpresaClick();
    void edtEmpresaExit();
    void btnAlmoxarifadoClick();
    void edtAlmoxarifadoExit();
    void btnLinhaProdClick();
    void edtLinhaProdExit();
    void btnOrdemProducaoClick();
    void edtOrdemProducaoExit();
    // The search of a dedicated lookup: the window's list, the chosen code
    // written into the field and its exit check run at once.
    void pesquisaDedicada(ui::NumEdit *edt, const QString &secao, int operador,
                          void (TF_BloqueioProducao::*exitCheck)());
    // The exit check of the warehouse, line and production order: where a
    // code's description is read and what an unknown code says.
    struct CodigoDedicado {
        QString tabela, coluna, chave, mensagem;
    };
    void confereCodigo(ui::NumEdit *edt, QLabel *descricao, const QString &vazio, const CodigoDedicado &codigo,
                       const QString &condicaoExtra = {});
    void registraPesquisas();
    void origemExit(QLineEdit *field, QLabel *label);
    void btnOrigemClick(QLineEdit *field, const QString &secao);
    QString statementWithCodes(const QString &secao) const;

    // --- label search
    void B_LocalizarClick();
    void LocalizarEtiquetas();
    // The label field's lookup; true when it took a pallet code and ran the
    // pallet's own search.
    bool edtEtiquetaExit();
    void validarDatas();
    void verificarOrigens();
    void Q_LoteEntradaAfterOpen();
    void Q_LoteEntradaAfterScroll();
    void Q_LoteEntradaAfterClose();
    void Spb_DetalhesBloqueioClick();

    // --- selection
    void MarcarEtiquetas(int valor);
    void InverterEtiquetas();
    void Spb_ExportaExcelClick();

    // --- block and release
    void B_BloquearClick();
    void B_DesbloquearClick();
    void abrirDialogoBloqueio(const QString &tipoOperacao);

    ui::DataGrid &grid() const;
    static CamposSelecao camposEtiquetas();

    std::unique_ptr<Ui::TF_BloqueioProducao> m_ui;
    QObject *m_labelEvents = nullptr;   // the hover and click filter of the date captions and links
    lookup::LookupFields *m_lookups = nullptr;
    db::Query *m_linha = nullptr;
    db::Query *m_loteEntrada = nullptr;
    // F3 of the origin fields (not lookup groups: two of them hold texts):
    // the search each runs, by the edit's name.
    QHash<QString, std::function<void()>> m_pesquisasF3;
};

} // namespace orbex::quality
