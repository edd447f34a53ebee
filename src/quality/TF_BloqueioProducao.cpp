#include "quality/TF_BloqueioProducao.h"

#include "data/SqlResource.h"
#include "data/U_ORBEX.h"
#include "db/Query.h"
#include "lookup/dialogs/TF_PesquisaGlobal5.h"
#include "lookup/fields/LookupFields.h"
#include "quality/LabelGrid.h"
#include "quality/data/LabelSearch.h"
#include "ui/FieldFace.h"
#include "ui/Guard.h"
#include "ui/Messages.h"
#include "ui/Refuse.h"
#include "ui/grid/DataGrid.h"
#include "ui/widgets/DateEdit.h"
#include "ui/widgets/ExitCheck.h"
#include "ui/widgets/NumEdit.h"
#include "ui_TF_BloqueioProducao.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRadioButton>
#include <QShowEvent>
#include <stdexcept>
#include <tuple>

namespace orbex::quality {

namespace {

const QString Todos = QStringLiteral("<Todos>");
const QString Todas = QStringLiteral("<Todas>");
const QString MostrarMais = QStringLiteral("Mostar Mais");
const QString MostrarMenos = QStringLiteral("Mostar Menos");
const QString MostrarRastreio = QStringLiteral("Mostrar Rastreio Origem");
const QString OcultarRastreio = QStringLiteral("Ocultar Rastreio Origem");

// The window's statements: sections of its resource file.
QString sqlSection(const QString &name)
{
    return sqlResource(QStringLiteral(":/quality/TF_BloqueioProducao.sql"), name);
}

// A typed code as a whole number; one beyond the range of the identifiers
// stays beyond it (and matches nothing) instead of wrapping around.
qint64 inteiro(double value)
{
    constexpr double limite = 9.0e18;
    return value >= limite ? qint64(limite) : value <= -limite ? -qint64(limite) : qint64(value);
}

// A code the window writes into a statement: a whole number, 0 for none.
QString codigo(double value) { return QString::number(value > 0 ? inteiro(value) : 0); }

// Hands a label's events to the window (the window itself already filters
// every event of the application, for its keys).
class LabelEvents : public QObject {
public:
    LabelEvents(QObject *parent, std::function<void(QLabel *, QEvent *)> handler)
        : QObject(parent), m_handler(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        m_handler(static_cast<QLabel *>(watched), event);
        return false;
    }

private:
    std::function<void(QLabel *, QEvent *)> m_handler;
};

void estiloLink(QLabel *label, const QString &cor, bool negrito)
{
    label->setStyleSheet(QStringLiteral("color: %1; text-decoration: underline;%2")
                             .arg(cor, negrito ? QStringLiteral(" font-weight: bold;") : QString()));
}

} // namespace

TF_BloqueioProducao::TF_BloqueioProducao(QWidget *parent)
    : TF_Single_Form5(parent), m_ui(std::make_unique<Ui::TF_BloqueioProducao>())
{
    setObjectName(QStringLiteral("F_BloqueioProducao"));
    setupForm(*m_ui);
    FormCreate();
}

TF_BloqueioProducao::~TF_BloqueioProducao()
{
    // The grid goes after the window's own destructor body: let it drop the
    // query first.
    m_ui->cxGridLoteEntrada->setQuery(nullptr);
    // Labels still send events while the base destructors delete them, after
    // m_ui is gone: their filter goes first.
    delete m_labelEvents;
}

ui::DataGrid &TF_BloqueioProducao::grid() const { return *m_ui->cxGridLoteEntrada; }

CamposSelecao TF_BloqueioProducao::camposEtiquetas()
{
    return {QStringLiteral("ID_LOTE_ENTRADA"), QStringLiteral("QUANTIDADE_ETIQUETA"), QStringLiteral("PESO")};
}

void TF_BloqueioProducao::FormCreate()
{
    Ui::TF_BloqueioProducao &u = *m_ui;
    u.B_Bloquear->setEnabled(false);
    u.B_Desbloquear->setEnabled(false);
    // The label inquiry window is not part of the module yet.
    u.B_ConsultaEtiqueta->setEnabled(false);
    u.B_ConsultaEtiqueta->hide();

    u.edtEmpresa->setShowSeparator(true);
    for (ui::DateEdit *field : {u.edtDataEmbalagemIni, u.edtDataEmbalagemFim})
        field->setKind(ui::DateEdit::DateTime);

    u.cxGridLoteEntrada->setColumns(labelGridColumns());

    // The queries, after the grid.
    m_linha = new db::Query(QStringLiteral("Data_Base"), this);
    m_linha->setText(sqlSection(QStringLiteral("Q_Linha")));
    connect(m_linha, &db::Query::afterOpen, this, [this] { empresaCorrente = 0; });
    connect(m_linha, &db::Query::afterScroll, this, ui::guarded(this, &TF_BloqueioProducao::Q_LinhaAfterScroll));

    m_loteEntrada = new db::Query(QStringLiteral("Data_Base"), this);
    loadLabelQuery(*m_loteEntrada);
    connect(m_loteEntrada, &db::Query::afterOpen, this, ui::guarded(this, &TF_BloqueioProducao::Q_LoteEntradaAfterOpen));
    connect(m_loteEntrada, &db::Query::afterScroll, this,
            ui::guarded(this, &TF_BloqueioProducao::Q_LoteEntradaAfterScroll));
    connect(m_loteEntrada, &db::Query::afterClose, this,
            ui::guarded(this, &TF_BloqueioProducao::Q_LoteEntradaAfterClose));
    u.cxGridLoteEntrada->setQuery(m_loteEntrada);

    // Toolbar and tabs.
    connect(u.B_Localizar, &QAbstractButton::clicked, this, ui::guarded(this, &TF_BloqueioProducao::B_LocalizarClick));
    connect(u.B_Bloquear, &QAbstractButton::clicked, this, ui::guarded(this, &TF_BloqueioProducao::B_BloquearClick));
    connect(u.B_Desbloquear, &QAbstractButton::clicked, this,
            ui::guarded(this, &TF_BloqueioProducao::B_DesbloquearClick));
    connect(u.B_LimparFiltro, &QAbstractButton::clicked, this, ui::guarded(this, &TF_BloqueioProducao::LimparFiltros));
    connect(u.PgC_ControleQualidade, &QTabWidget::currentChanged, this,
            ui::guarded(this, &TF_BloqueioProducao::PgC_ControleQualidadeChange));

    // Filters.
    for (QRadioButton *radio : u.RdG_Situacao->findChildren<QRadioButton *>()
                                   + u.RdG_SituacaoEtiquetas->findChildren<QRadioButton *>())
        connect(radio, &QRadioButton::clicked, this, ui::guarded(this, &TF_BloqueioProducao::AtualizarEtiquetas));
    for (QCheckBox *ckb : {u.ckbDataProducao, u.ckbDataAbate, u.ckbDataEmbalagem, u.ckbDataBloqueio})
        connect(ckb, &QCheckBox::clicked, this, ui::guarded(this, [this, ckb] { ckbDataClick(ckb); }));
    connect(u.ckbEtiqueta, &QCheckBox::clicked, this, ui::guarded(this, &TF_BloqueioProducao::ckbEtiquetaClick));
    connect(u.ckbxListarSomenteProdSemLinha, &QCheckBox::clicked, this,
            ui::guarded(this, &TF_BloqueioProducao::ckbxListarSomenteProdSemLinhaClick));
    m_labelEvents = new LabelEvents(this, [this](QLabel *label, QEvent *event) { labelEvent(label, event); });
    for (QLabel *label : {u.lblDataProducao, u.lblDataAbate, u.lblDataEmbalagem, u.lblDataBloqueio,
                          u.lblMostrarMenosMais, u.lblMostrarRastreioOrigem})
        label->installEventFilter(m_labelEvents);
    for (QLabel *link : {u.lblMostrarMenosMais, u.lblMostrarRastreioOrigem})
        estiloLink(link, QStringLiteral("navy"), false);

    ui::onExit(u.edtEtiqueta, [this] { edtEtiquetaExit(); });
    registraPesquisas();

    // Selection and the list's own buttons.
    connect(u.cxGridLoteEntrada, &ui::DataGrid::tickChanged, this, ui::guarded(this, [this] { TotalizarSelecao(0); }));
    // A double click on a label row joins B_ConsultaEtiqueta once the label inquiry window exists.
    connect(u.Spb_DetalhesBloqueio, &QAbstractButton::clicked, this,
            ui::guarded(this, &TF_BloqueioProducao::Spb_DetalhesBloqueioClick));
    connect(u.b_SelecionarTodos, &QAbstractButton::clicked, this, ui::guarded(this, [this] { MarcarEtiquetas(1); }));
    connect(u.b_DesmarcarTodos, &QAbstractButton::clicked, this, ui::guarded(this, [this] { MarcarEtiquetas(0); }));
    connect(u.b_InverterSelecao, &QAbstractButton::clicked, this,
            ui::guarded(this, &TF_BloqueioProducao::InverterEtiquetas));
    connect(u.Spb_ExportaExcel, &QAbstractButton::clicked, this,
            ui::guarded(this, &TF_BloqueioProducao::Spb_ExportaExcelClick));
}

// ---------------------------------------------------------------- opening

void TF_BloqueioProducao::showEvent(QShowEvent *event)
{
    TF_Single_Form5::showEvent(event);
    if (!event->spontaneous())
        ui::guard(this, [this] { FormShow(); });
}

void TF_BloqueioProducao::FormShow()
{
    Ui::TF_BloqueioProducao &u = *m_ui;
    // The returns tab is shown only with return blocking on; until that tab
    // exists the switch serves the label search alone.
    V_AtivaBloqueioDevolucao = AtivaBloqueioDevolucao(EmpresaAtual());
    vExecutandoOnExit = false;
    u.lblMostrarMenosMais->setText(MostrarMais);
    u.pnlFiltros2->hide();
    m_linha->close();
    m_linha->open();
    {
        const QSignalBlocker quiet(u.PgC_ControleQualidade);
        u.PgC_ControleQualidade->setCurrentWidget(u.TbS_Etiquetas);
    }
    colorirDatas();
    ui::setFieldFace(u.edtEtiqueta, u.edtEtiqueta->isEnabled());
    u.Spb_DetalhesBloqueio->setEnabled(m_loteEntrada->isOpen() && !m_loteEntrada->isEmpty());
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TF_BloqueioProducao::Q_LinhaAfterScroll()
{
    empresaCorrente = m_linha->value(QStringLiteral("CODIGO_EMPRESA")).toInt();
}

bool TF_BloqueioProducao::abaEtiquetasAtiva() const
{
    return m_ui->PgC_ControleQualidade->currentWidget() == m_ui->TbS_Etiquetas;
}

void TF_BloqueioProducao::PgC_ControleQualidadeChange(int)
{
    Ui::TF_BloqueioProducao &u = *m_ui;
    u.B_Bloquear->setEnabled(false);
    u.Spb_DetalhesBloqueio->setEnabled(false);
    u.B_ConsultaEtiqueta->setEnabled(false);
    if (abaEtiquetasAtiva()) {
        u.B_Desbloquear->setEnabled(false);
        AtualizarEtiquetas();
    } else if (u.edtEmpresa->Value() != 0) {
        B_LocalizarClick();
    }
}

void TF_BloqueioProducao::fechaListas() { m_loteEntrada->close(); }

void TF_BloqueioProducao::AtualizarEtiquetas()
{
    m_loteEntrada->close();
    if (m_ui->edtEmpresa->Value() != 0 && m_ui->edtAlmoxarifado->Value() != 0)
        B_LocalizarClick();
}

void TF_BloqueioProducao::TotalizarSelecao(int tab)
{
    // Tab 0 is the labels tab; the other tabs bring their own grids.
    if (tab == 0)
        MostraTotais(m_ui->Lbl_QtdeSelecionado, m_ui->Lbl_PesoSelecionado, TotalizaSelecao(grid(), camposEtiquetas()));
}

int TF_BloqueioProducao::indiceSituacao() const
{
    const Ui::TF_BloqueioProducao &u = *m_ui;
    const QRadioButton *opcoes[] = {u.RdG_Situacao_0, u.RdG_Situacao_1, u.RdG_Situacao_2};
    for (int i = 0; i < 3; ++i)
        if (opcoes[i]->isChecked())
            return i;
    return 0;
}

bool TF_BloqueioProducao::etiquetasAtivas() const { return m_ui->RdG_SituacaoEtiquetas_0->isChecked(); }

// ---------------------------------------------------------------- filters

void TF_BloqueioProducao::colorirDatas()
{
    const Ui::TF_BloqueioProducao &u = *m_ui;
    for (QLineEdit *field : {u.edtDataProducaoIni, u.edtDataProducaoFim, u.edtDataAbateIni, u.edtDataAbateFim,
                             u.edtDataEmbalagemIni, u.edtDataEmbalagemFim, u.edtDataBloqueioIni,
                             u.edtDataBloqueioFim})
        ui::setFieldFace(field, field->isEnabled());
}

void TF_BloqueioProducao::ckbDataClick(QCheckBox *ckb)
{
    Ui::TF_BloqueioProducao &u = *m_ui;
    m_loteEntrada->close();
    const QString stem = ckb->objectName().mid(3);
    auto *ini = findChild<ui::DateEdit *>(QStringLiteral("edt") + stem + QStringLiteral("Ini"));
    auto *fim = findChild<ui::DateEdit *>(QStringLiteral("edt") + stem + QStringLiteral("Fim"));
    ini->clear();
    fim->clear();
    ini->setEnabled(ckb->isChecked());
    fim->setEnabled(ckb->isChecked());
    if (ckb->isChecked()) {
        u.ckbEtiqueta->setChecked(false);
        ckbEtiquetaClick();
        if (ui::canTakeFocus(ini))
            ini->setFocus(Qt::OtherFocusReason);
        // Blocking, production and packing dates start at today's server
        // date; the slaughter dates wait for the user.
        const QDateTime agora = DataHoraServidor();
        for (QCheckBox *filtro : {u.ckbDataBloqueio, u.ckbDataProducao}) {
            if (!filtro->isChecked())
                continue;
            const QString nome = filtro->objectName().mid(3);
            for (const char *ponta : {"Ini", "Fim"}) {
                auto *field = findChild<ui::DateEdit *>(QStringLiteral("edt") + nome + QLatin1String(ponta));
                if (field->isBlank())
                    field->setDate(agora.date());
            }
        }
        if (u.ckbDataEmbalagem->isChecked())
            for (ui::DateEdit *field : {u.edtDataEmbalagemIni, u.edtDataEmbalagemFim})
                if (field->isBlank())
                    field->setDateTime(agora);
    }
    colorirDatas();
}

void TF_BloqueioProducao::ckbEtiquetaClick()
{
    Ui::TF_BloqueioProducao &u = *m_ui;
    if (u.ckbEtiqueta->isChecked()) {
        // The label number replaces the date filters, except the packing date.
        for (QCheckBox *ckb : {u.ckbDataBloqueio, u.ckbDataProducao, u.ckbDataAbate}) {
            ckb->setChecked(false);
            ckbDataClick(ckb);
        }
        u.edtEtiqueta->clear();
        u.edtEtiqueta->setEnabled(true);
        if (ui::canTakeFocus(u.ckbEtiqueta))
            u.ckbEtiqueta->setFocus(Qt::OtherFocusReason);
    } else {
        u.edtEtiqueta->clear();
        u.edtEtiqueta->setEnabled(false);
    }
    ui::setFieldFace(u.edtEtiqueta, u.edtEtiqueta->isEnabled());
}

void TF_BloqueioProducao::ckbxListarSomenteProdSemLinhaClick()
{
    Ui::TF_BloqueioProducao &u = *m_ui;
    const bool comLinha = !u.ckbxListarSomenteProdSemLinha->isChecked();
    for (QWidget *control : std::initializer_list<QWidget *>{u.edtLinhaProd, u.btnLinhaProd, u.lblLinhaProd})
        control->setEnabled(comLinha);
    if (!comLinha) {
        u.edtLinhaProd->setValue(0);
        u.lblLinhaProd->setText(Todas);
    }
}

void TF_BloqueioProducao::lblMostrarMenosMaisClick()
{
    Ui::TF_BloqueioProducao &u = *m_ui;
    const bool ocultar = u.lblMostrarMenosMais->text() == MostrarMenos;
    u.pnlFiltros2->setVisible(!ocultar);
    u.lblMostrarMenosMais->setText(ocultar ? MostrarMais : MostrarMenos);
}

void TF_BloqueioProducao::lblMostrarRastreioOrigemClick()
{
    Ui::TF_BloqueioProducao &u = *m_ui;
    const bool ocultar = u.lblMostrarRastreioOrigem->text() == OcultarRastreio;
    u.pnlFiltrosRastreioOrigem->setVisible(!ocultar);
    u.lblMostrarRastreioOrigem->setText(ocultar ? MostrarRastreio : OcultarRastreio);
}

void TF_BloqueioProducao::labelEvent(QLabel *label, QEvent *event)
{
    Ui::TF_BloqueioProducao &u = *m_ui;
    const bool link = label == u.lblMostrarMenosMais || label == u.lblMostrarRastreioOrigem;
    switch (event->type()) {
    case QEvent::Enter:
        if (link) {
            label->setCursor(Qt::PointingHandCursor);
            estiloLink(label, QStringLiteral("navy"), true);
        }
        break;
    case QEvent::Leave:
        if (link) {
            label->unsetCursor();
            estiloLink(label, QStringLiteral("navy"), false);
        }
        break;
    case QEvent::MouseButtonPress:
        if (link)
            estiloLink(label, QStringLiteral("red"), label->underMouse());
        break;
    case QEvent::MouseButtonRelease: {
        if (link)
            estiloLink(label, QStringLiteral("navy"), label->underMouse());
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !label->rect().contains(mouse->position().toPoint()))
            break;
        ui::guard(this, [&] {
            if (label == u.lblMostrarMenosMais)
                lblMostrarMenosMaisClick();
            else if (label == u.lblMostrarRastreioOrigem)
                lblMostrarRastreioOrigemClick();
            else   // the caption toggles its check box: lblDataX -> ckbDataX
                findChild<QCheckBox *>(QStringLiteral("ckb") + label->objectName().mid(3))->click();
        });
        break;
    }
    default:
        break;
    }
}

void TF_BloqueioProducao::LimparFiltros()
{
    Ui::TF_BloqueioProducao &u = *m_ui;
    u.RdG_Situacao_0->setChecked(true);
    for (ui::NumEdit *field : {u.edtAlmoxarifado, u.edtLinhaProd, u.edtProduto, u.edtOrdemProducao, u.edtCamara,
                               u.edtEndereco, u.edtPallet, u.edtOrdemVenda, u.edtRecepcao, u.edtBO, u.edtDestino}) {
        field->setValue(0);
        field->setTag(0);
    }
    u.edtRastreabilidade->clear();
    u.edtSIF->clear();
    for (QLabel *label : {u.lblAlmoxarifado, u.txtProduto, u.txtEndereco, u.txtBO, u.txtDestino})
        label->setText(Todos);
    for (QLabel *label : {u.lblLinhaProd, u.txtOrdemProducao, u.txtCamara, u.txtPallet, u.txtOrdemVenda,
                          u.txtRecepcao})
        label->setText(Todas);
    u.RdG_SituacaoEtiquetas_0->setChecked(true);
    u.ckbxListarSomenteProdSemLinha->setChecked(false);
    ckbxListarSomenteProdSemLinhaClick();
    for (QCheckBox *ckb : {u.ckbDataBloqueio, u.ckbDataProducao, u.ckbDataAbate}) {
        ckb->setChecked(false);
        ckbDataClick(ckb);
    }
    u.ckbEtiqueta->setChecked(false);
    ckbEtiquetaClick();
    // The blocked-documents and returns tabs reset their own filters here once they exist.
    fechaListas();
}

// ---------------------------------------------------------------- lookups

QString TF_BloqueioProducao::statementWithCodes(const QString &secao) const
{
    const Ui::TF_BloqueioProducao &u = *m_ui;
    QString sql = sqlSection(secao);
    sql.replace(QLatin1String("{EMPRESA_CORRENTE}"), QString::number(empresaCorrente));
    sql.replace(QLatin1String("{EMPRESA}"), codigo(u.edtEmpresa->Value()));
    sql.replace(QLatin1String("{CAMARA}"), codigo(u.edtCamara->Value()));
    sql.replace(QLatin1String("{ORDEM_RECEBIMENTO}"), codigo(u.edtOrdemRecebimento->Value()));
    return sql;
}

void TF_BloqueioProducao::registraPesquisas()
{
    Ui::TF_BloqueioProducao &u = *m_ui;
    m_lookups = new lookup::LookupFields(this, lookup::LookupMode::Filters);

    // Company bar and the tab's own lookups: F3 clicks the button, whose
    // handler reports its own warnings; the production order's search runs
    // on the shared F3 path.
    for (const char *suffix : {"Empresa", "Almoxarifado", "LinhaProd"})
        m_lookups->addDedicatedGroup(QLatin1String(suffix));
    connect(u.btnEmpresa, &QAbstractButton::clicked, this, ui::guarded(this, &TF_BloqueioProducao::btnEmpresaClick));
    connect(u.btnAlmoxarifado, &QAbstractButton::clicked, this,
            ui::guarded(this, &TF_BloqueioProducao::btnAlmoxarifadoClick));
    connect(u.btnLinhaProd, &QAbstractButton::clicked, this, ui::guarded(this, &TF_BloqueioProducao::btnLinhaProdClick));
    m_lookups->addDedicatedGroup(QStringLiteral("OrdemProducao"), [this] { btnOrdemProducaoClick(); });
    ui::onExit(u.edtEmpresa, [this] { edtEmpresaExit(); });
    ui::onExit(u.edtAlmoxarifado, [this] { edtAlmoxarifadoExit(); });
    ui::onExit(u.edtLinhaProd, [this] { edtLinhaProdExit(); });
    ui::onExit(u.edtOrdemProducao, [this] { edtOrdemProducaoExit(); });

    // The generic groups with fixed statements.
    for (const char *suffix : {"Produto", "Camara", "Pallet", "Destino", "BO"}) {
        const QString s = QLatin1String(suffix);
        m_lookups->addGroup({s, sqlSection(QStringLiteral("Lista") + s), sqlSection(QStringLiteral("Descricao") + s)});
    }
    // Those whose statements carry the company of the production lines, or
    // the cold room typed, as they are when the search runs.
    const auto composto = [this](const QString &secao) { return [this, secao] { return statementWithCodes(secao); }; };
    for (const auto &[suffix, lista, descricao] :
         {std::tuple{"Endereco", "ListaEndereco", "DescricaoEndereco"},
          std::tuple{"OrdemVenda", "ListaOrdemVenda", "DescricaoOrdemVenda"},
          std::tuple{"Recepcao", "ListaRecepcao", "DescricaoRecepcao"},
          std::tuple{"OrdemRecebimento", "ListaRecepcao", "DescricaoRecepcao"}})
        m_lookups->addGroup({QLatin1String(suffix), composto(QLatin1String(lista)), composto(QLatin1String(descricao))});

    // The origin fields: a search list each and the label rule on leaving.
    const struct {
        QLineEdit *field;
        QAbstractButton *button;
        QLabel *label;
        const char *secao;
    } origens[] = {{u.edtRastreioOrigem, u.btnRastreioOrigem, u.txtRastreioOrigem, "ListaRastreioOrigem"},
                   {u.edtDocumento, u.btnDocumento, u.txtDocumento, "ListaDocumento"},
                   {u.edtSIFOrigem, u.btnSIFOrigem, u.txtSIFOrigem, "ListaSIFOrigem"},
                   {u.edtLoteOrigem, u.btnLoteOrigem, u.txtLoteOrigem, "ListaLoteOrigem"}};
    for (const auto &origem : origens) {
        QLineEdit *field = origem.field;
        QLabel *label = origem.label;
        const QString secao = QLatin1String(origem.secao);
        const auto pesquisa = [this, field, secao] { btnOrigemClick(field, secao); };
        connect(origem.button, &QAbstractButton::clicked, this, ui::guarded(this, pesquisa));
        m_pesquisasF3.insert(field->objectName(), pesquisa);
        ui::onExit(field, [this, field, label] { origemExit(field, label); });
    }
}

bool TF_BloqueioProducao::FormKeyPress(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F3) {
        QWidget *focused = QApplication::focusWidget();
        const auto found = focused ? m_pesquisasF3.constFind(focused->objectName()) : m_pesquisasF3.constEnd();
        if (found != m_pesquisasF3.constEnd()) {
            const QString suffix = focused->objectName().mid(3);
            auto *btn = findChild<QAbstractButton *>(QStringLiteral("btn") + suffix);
            try {
                if (btn->isEnabled())
                    (*found)();
            } catch (...) {
                ui::error(QStringLiteral("Falha na pesquisa do Campo (") + suffix + QStringLiteral(")."));
            }
            return true;
        }
    }
    return TF_Single_Form5::FormKeyPress(event);
}

void TF_BloqueioProducao::origemExit(QLineEdit *field, QLabel *label)
{
    const auto *numero = qobject_cast<ui::NumEdit *>(field);
    const bool preenchido = numero ? numero->Value() > 0 : !field->text().isEmpty();
    label->setText(preenchido ? QString() : Todos);
}

void TF_BloqueioProducao::btnOrigemClick(QLineEdit *field, const QString &secao)
{
    field->setFocus(Qt::OtherFocusReason);
    if (field->window()->focusWidget() != field)
        throw ui::SilentAbort();   // the field left refused to be left
    const QVariant escolhido =
        lookup::F_PesquisaGlobal5()->Open(statementWithCodes(secao), 1, 2, 3, lookup::pgWordSearch, QString());
    if (!escolhido.isNull())
        field->setText(lookup::codeText(escolhido));
}

void TF_BloqueioProducao::pesquisaDedicada(ui::NumEdit *edt, const QString &secao, int operador,
                                           void (TF_BloqueioProducao::*exitCheck)())
{
    const QVariant escolhido =
        lookup::F_PesquisaGlobal5()->Open(statementWithCodes(secao), 1, 2, operador, lookup::pgWordSearch, QString());
    if (escolhido.isNull())
        return;
    edt->setText(lookup::codeText(escolhido));
    (this->*exitCheck)();
}

void TF_BloqueioProducao::confereCodigo(ui::NumEdit *edt, QLabel *descricao, const QString &vazio,
                                        const CodigoDedicado &codigo, const QString &condicaoExtra)
{
    const double valor = edt->Value();
    if (valor == 0) {
        descricao->setText(vazio);
        return;
    }
    const QVariant achado = BuscaCodigo(codigo.tabela, codigo.coluna, codigo.chave, condicaoExtra, inteiro(valor));
    if (achado.isNull()) {
        // The typed value stays: a search will still use it (and find nothing).
        ui::warning(codigo.mensagem);
        edt->setFocus(Qt::OtherFocusReason);
        descricao->setText(vazio);
        return;
    }
    descricao->setText(achado.toString());
}

void TF_BloqueioProducao::btnEmpresaClick()
{
    m_ui->edtEmpresa->setFocus(Qt::OtherFocusReason);
    pesquisaDedicada(m_ui->edtEmpresa, QStringLiteral("ListaEmpresa"), 1, &TF_BloqueioProducao::edtEmpresaExit);
}

void TF_BloqueioProducao::edtEmpresaExit()
{
    Ui::TF_BloqueioProducao &u = *m_ui;
    const double empresa = u.edtEmpresa->Value();
    if (empresa == 0) {
        u.lblEmpresa->setText(Todas);
        return;
    }
    const QVariant nome = BuscaCodigo(QStringLiteral("ORBEX_FIS.Empresa"), QStringLiteral("Razao_Social"),
                                      QStringLiteral("Codigo_empresa"), QString(), inteiro(empresa));
    if (nome.isNull()) {
        ui::warning(QStringLiteral("Empresa não Encontrada!"));
        u.edtEmpresa->clear();
        u.lblEmpresa->clear();
        throw ui::SilentAbort();
    }
    u.lblEmpresa->setText(nome.toString());
}

void TF_BloqueioProducao::btnAlmoxarifadoClick()
{
    Ui::TF_BloqueioProducao &u = *m_ui;
    if (u.edtEmpresa->Value() == 0)
        ui::refuse(QStringLiteral("A empresa deve ser informada para realizar esta pesquisa."), u.edtEmpresa);
    pesquisaDedicada(u.edtAlmoxarifado, QStringLiteral("ListaAlmoxarifado"), 3,
                     &TF_BloqueioProducao::edtAlmoxarifadoExit);
}

void TF_BloqueioProducao::edtAlmoxarifadoExit()
{
    Ui::TF_BloqueioProducao &u = *m_ui;
    const double empresa = u.edtEmpresa->Value();
    if (empresa == 0) {
        u.lblAlmoxarifado->setText(Todos);
        return;
    }
    static const CodigoDedicado almoxarifado{QStringLiteral("ORBEX_MAT.V_ALMOXARIFADO"), QStringLiteral("NOME"),
                                             QStringLiteral("CODIGO_ALMOXARIFADO"),
                                             QStringLiteral("Almoxarifado inválido ou não cadastrado no Sistema!")};
    confereCodigo(u.edtAlmoxarifado, u.lblAlmoxarifado, Todos, almoxarifado,
                  QStringLiteral("CODIGO_EMPRESA = ") + codigo(empresa));
}

void TF_BloqueioProducao::btnLinhaProdClick()
{
    pesquisaDedicada(m_ui->edtLinhaProd, QStringLiteral("ListaLinhaProd"), 3, &TF_BloqueioProducao::edtLinhaProdExit);
}

void TF_BloqueioProducao::edtLinhaProdExit()
{
    static const CodigoDedicado linha{QStringLiteral("orbex_pcp.linha_producao"), QStringLiteral("descricao"),
                                      QStringLiteral("id_linha_producao"),
                                      QStringLiteral("Linha de produção inválida ou não cadastrada no Sistema!")};
    confereCodigo(m_ui->edtLinhaProd, m_ui->lblLinhaProd, Todas, linha);
}

void TF_BloqueioProducao::btnOrdemProducaoClick()
{
    pesquisaDedicada(m_ui->edtOrdemProducao, QStringLiteral("ListaOrdemProducao"), 3,
                     &TF_BloqueioProducao::edtOrdemProducaoExit);
}

void TF_BloqueioProducao::edtOrdemProducaoExit()
{
    static const CodigoDedicado ordem{QStringLiteral("orbex_pcp.tabela_pcp"), QStringLiteral("descricao"),
                                      QStringLiteral("id_tabela_pcp"),
                                      QStringLiteral("Ordem de produção inválida ou não cadastrada no Sistema!")};
    confereCodigo(m_ui->edtOrdemProducao, m_ui->txtOrdemProducao, Todas, ordem);
}

} // namespace orbex::quality
