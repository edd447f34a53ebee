#pragma once

// A tab of the quality-control window. The window keeps the frame - the
// company bar, the toolbar, the tab change - and routes every toolbar action
// to the active tab through this interface; a tab holds its filters, its list
// and the actions on its ticked rows.

#include <QDialog>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

namespace orbex::lookup { class CodeField; }
namespace orbex::ui { class ListaSelecao; }

namespace orbex::quality {

// What a tab needs of the window around it.
class MolduraControleQualidade {
public:
    // The company bar's code field (0: no company chosen).
    virtual lookup::CodeField &campoEmpresa() const = 0;
    // The company's return-blocking switch, read when the window is shown.
    virtual int ativaBloqueioDevolucao() const = 0;
    // "&Localizar": every list closed, the active tab searched.
    virtual void Localizar() = 0;

protected:
    ~MolduraControleQualidade() = default;
};

// The toolbar buttons a tab's list sets; an unset one keeps its state.
struct EstadoBotoes {
    std::optional<bool> bloquear, desbloquear, consultaEtiqueta;
};

class AbaControleQualidade : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Set by the window once, before it is shown.
    void setMoldura(MolduraControleQualidade *moldura) { m_moldura = moldura; }

    // The window is being shown: the tab's state at rest.
    virtual void AoMostrar() = 0;
    // The tab became the active one.
    virtual void AoAtivar() = 0;
    // "&Localizar" on this tab: its filters checked, its list opened.
    virtual void Localizar() = 0;
    // Closes the tab's list.
    virtual void Fechar() = 0;
    // "Limpar Filtros": the tab's filters at rest.
    virtual void LimparFiltros() = 0;
    // The tab's list with its ticks and totals.
    virtual ui::ListaSelecao &lista() const = 0;
    // The toolbar's "&Bloquear" and "&Desbloquear" on the tab's ticked rows.
    virtual void Bloquear() {}
    virtual void Desbloquear() {}
    // The toolbar's "&Consulta Etiqueta" (and a double click on a row): the
    // label inquiry for the current row, where the tab lists labels.
    virtual void ConsultaEtiqueta() {}

signals:
    void botoesAlterados(const orbex::quality::EstadoBotoes &estado);

protected:
    MolduraControleQualidade &moldura() const;
    double empresa() const;

    // The block dialog for the ticked rows of the tab: "B" block, "D" release;
    // `tipoOperacaoDocumento` 0: `ids` are labels, 1: blocks. Accepted: the
    // window searches again.
    void abreDialogoBloqueio(const QString &tipoOperacao, int tipoOperacaoDocumento, const std::vector<qint64> &ids,
                             const QString &numeroDocumento = QString());

    // "&Desbloquear" in a tab that lists blocks (ID_BLOQUEIO_LOTE_ENTRADA,
    // NUMERO_DOCUMENTO): nothing on an empty list; the ticked blocks the grid
    // shows, confirmed, go to the block dialog's release of blocks, with the
    // current row's document number when exactly one is ticked.
    void DesbloquearDocumentos();

    // A search's first check: with no company chosen, "Atenção! Informe o
    // campo Empresa!", the focus to the company field, the silent abort.
    void exigeEmpresa() const;

    // The block of the current row of a tab that lists blocks
    // (ID_BLOQUEIO_LOTE_ENTRADA); nullopt on an empty or closed list.
    std::optional<qint64> bloqueioAtual() const;

    // The details button of a tab that lists blocks: the detail dialog
    // `Dialogo` opened on the current row's block; Accepted: the window
    // searches again.
    template <class Dialogo>
    void AbreDetalhe()
    {
        const std::optional<qint64> bloqueio = bloqueioAtual();
        if (!bloqueio)
            return;
        const auto detalhe = std::make_unique<Dialogo>(this);
        detalhe->AbrirDesbloqueio(*bloqueio);
        if (detalhe->exec() == QDialog::Accepted)
            moldura().Localizar();
    }

    // The warnings of a selection the toolbar's actions refuse.
    static QString avisoSemSelecao();
    static QString avisoStatus();

private:
    MolduraControleQualidade *m_moldura = nullptr;
};

} // namespace orbex::quality
