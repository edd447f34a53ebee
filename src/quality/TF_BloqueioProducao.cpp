/*
 * Runs the frame around the quality tabs. The constructor sets up the company field, hands each
 * tab the frame and connects the toolbar, whose actions are passed to whichever tab is current at
 * the click. In the other direction, tabs emit botoesAlterados and aplicaBotoes turns that into
 * enabled or disabled buttons. FormShow prepares the tabs and goes back to the labels tab when the
 * program shows the window. A search closes the lists of all tabs before the active one fills its
 * own.
 */
#include "quality/TF_BloqueioProducao.h"

#include "data/SqlResource.h"
#include "data/U_ORBEX.h"
#include "lookup/fields/CodeField.h"
#include "quality/AbaDevolucoes.h"
#include "quality/AbaDocumentosBloqueados.h"
#include "quality/AbaEtiquetas.h"
#include "quality/data/LabelSearch.h"
#include "ui/Guard.h"
#include "ui/widgets/NumEdit.h"
#include "ui_TF_BloqueioProducao.h"

#include <QKeySequence>
#include <QShowEvent>
#include <QTabWidget>

namespace orbex::quality {

namespace {

const SqlFile sql(QStringLiteral(":/quality/TF_BloqueioProducao.sql"));

} // namespace

TF_BloqueioProducao::TF_BloqueioProducao(QWidget *parent)
    : TF_Single_Form5(parent), m_ui(std::make_unique<Ui::TF_BloqueioProducao>())
{
    setObjectName(QStringLiteral("F_BloqueioProducao"));
    setupForm(*m_ui);
    Ui::TF_BloqueioProducao &u = *m_ui;
    // The three actions start disabled and wait for a tab to allow them through aplicaBotoes.
    u.B_Bloquear->setEnabled(false);
    u.B_Desbloquear->setEnabled(false);
    u.B_ConsultaEtiqueta->setEnabled(false);

    // The company bar: an unknown company is refused and emptied; F3 runs the
    // button's search, whose refusals speak for themselves.
    u.edtEmpresa->setShowSeparator(true);
    lookup::CodeFieldSetup empresa;
    empresa.name = QStringLiteral("Empresa");
    empresa.search = {sql("ListaEmpresa"), 1, 2, 1, {}};
    empresa.check.sql = sql("DescricaoEmpresa");
    empresa.check.notFound = QStringLiteral("Empresa não Encontrada!");
    empresa.check.refusal = lookup::Refusal::Empty;
    empresa.emptyText = QStringLiteral("<Todas>");
    empresa.f3ReportsFailure = false;
    // Created before the tabs receive the frame, because campoEmpresa() dereferences this pointer.
    m_empresa = new lookup::CodeField(this, {u.edtEmpresa, u.btnEmpresa, u.lblEmpresa}, empresa);

    for (AbaControleQualidade *aba : abas()) {
        aba->setMoldura(this);
        connect(aba, &AbaControleQualidade::botoesAlterados, this, &TF_BloqueioProducao::aplicaBotoes);
    }

    connect(u.B_Localizar, &QAbstractButton::clicked, this, ui::guarded(this, &TF_BloqueioProducao::B_LocalizarClick));
    // "&Localizar" and "&Limpar Filtros" share Alt+L: the search has a key of its own.
    addButtonKey(u.B_Localizar, QKeySequence(Qt::Key_F9));
    // The tab is looked up inside the lambda, at the click, so the connection need not change with
    // the tab.
    connect(u.B_Bloquear, &QAbstractButton::clicked, this, ui::guarded(this, [this] { abaAtiva().Bloquear(); }));
    connect(u.B_Desbloquear, &QAbstractButton::clicked, this, ui::guarded(this, [this] { abaAtiva().Desbloquear(); }));
    connect(u.B_ConsultaEtiqueta, &QAbstractButton::clicked, this,
            ui::guarded(this, [this] { abaAtiva().ConsultaEtiqueta(); }));
    connect(u.B_LimparFiltro, &QAbstractButton::clicked, this, ui::guarded(this, &TF_BloqueioProducao::LimparFiltros));
    connect(u.PgC_ControleQualidade, &QTabWidget::currentChanged, this,
            ui::guarded(this, &TF_BloqueioProducao::PgC_ControleQualidadeChange));
}

// Defined here because destroying the unique_ptr needs the complete Ui class, which the header
// just declares.
TF_BloqueioProducao::~TF_BloqueioProducao() = default;

// The tabs in page order. Pages of another class are skipped; a tab hidden by setTabVisible still
// counts, so it is prepared, cleared and closed like the others.
std::vector<AbaControleQualidade *> TF_BloqueioProducao::abas() const
{
    std::vector<AbaControleQualidade *> todas;
    QTabWidget *paginas = m_ui->PgC_ControleQualidade;
    for (int i = 0; i < paginas->count(); ++i)
        if (auto *aba = qobject_cast<AbaControleQualidade *>(paginas->widget(i)))
            todas.push_back(aba);
    return todas;
}

// Precondition: the current page is an AbaControleQualidade, as the result of the cast is
// dereferenced directly.
AbaControleQualidade &TF_BloqueioProducao::abaAtiva() const
{
    return *qobject_cast<AbaControleQualidade *>(m_ui->PgC_ControleQualidade->currentWidget());
}

// An unset optional leaves its button as it is, so a tab can report one change without knowing the
// state of the others.
void TF_BloqueioProducao::aplicaBotoes(const EstadoBotoes &estado)
{
    Ui::TF_BloqueioProducao &u = *m_ui;
    if (estado.bloquear)
        u.B_Bloquear->setEnabled(*estado.bloquear);
    if (estado.desbloquear)
        u.B_Desbloquear->setEnabled(*estado.desbloquear);
    if (estado.consultaEtiqueta)
        u.B_ConsultaEtiqueta->setEnabled(*estado.consultaEtiqueta);
}

// ---------------------------------------------------------------- opening

void TF_BloqueioProducao::showEvent(QShowEvent *event)
{
    TF_Single_Form5::showEvent(event);
    // Spontaneous events come from the window system, as when a minimised window is restored;
    // skipping them keeps the user on the tab they were using.
    if (!event->spontaneous())
        ui::guard(this, [this] { FormShow(); });
}

void TF_BloqueioProducao::FormShow()
{
    Ui::TF_BloqueioProducao &u = *m_ui;
    // The returns tab is shown only with return blocking on.
    V_AtivaBloqueioDevolucao = AtivaBloqueioDevolucao(EmpresaAtual());
    // Hidden for any value other than 1.
    u.PgC_ControleQualidade->setTabVisible(u.PgC_ControleQualidade->indexOf(u.TbS_Devolucoes),
                                           V_AtivaBloqueioDevolucao == 1);
    // Follows the reading of the switch, since a tab can ask for it through
    // ativaBloqueioDevolucao().
    for (AbaControleQualidade *aba : abas())
        aba->AoMostrar();
    {
        // Keeps currentChanged silent; otherwise the return to the labels tab would run
        // PgC_ControleQualidadeChange and activate the tab as if the user had chosen it.
        const QSignalBlocker quiet(u.PgC_ControleQualidade);
        u.PgC_ControleQualidade->setCurrentWidget(u.TbS_Etiquetas);
    }
    // The flag is added to the present state, so other state flags survive.
    setWindowState(windowState() | Qt::WindowMaximized);
}

// ---------------------------------------------------------------- frame

void TF_BloqueioProducao::PgC_ControleQualidadeChange(int)
{
    // The tab entered sets the toolbar's buttons as its list allows.
    aplicaBotoes({false, std::nullopt, false});
    // Must follow the reset above, or the reset would undo what the tab sets for its own list.
    abaAtiva().AoAtivar();
}

void TF_BloqueioProducao::fechaListas()
{
    for (AbaControleQualidade *aba : abas())
        aba->Fechar();
}

void TF_BloqueioProducao::B_LocalizarClick()
{
    // Closes the other tabs' lists as well, so none keeps showing the results of an earlier
    // search.
    fechaListas();
    abaAtiva().Localizar();
}

void TF_BloqueioProducao::LimparFiltros()
{
    for (AbaControleQualidade *aba : abas())
        aba->LimparFiltros();
    // The lists go too, as their rows were found with the filters just cleared.
    fechaListas();
}

} // namespace orbex::quality
