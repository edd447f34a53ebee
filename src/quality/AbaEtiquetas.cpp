/*
 * Searches the company's labels by many filters, shows them in a grid and sends the ticked ones to
 * be blocked or released. A search closes m_loteEntrada, resolves a typed label number into
 * company, warehouse and product, checks the filters, binds them and reopens the query, whose
 * signals then set the buttons. A second query, m_linha, keeps the company of the production lines
 * in m_empresaCorrente, which bindCodes passes to the lookups. The label field's exit handler and
 * the search call each other, and m_executandoOnExit stops that loop. Code after ui::refuse counts
 * on it not returning.
 */
#include "quality/AbaEtiquetas.h"

#include "data/SqlResource.h"
#include "data/U_ORBEX.h"
#include "db/Query.h"
#include "inquiry/TF_ConsultaEtiqueta.h"
#include "lookup/fields/CodeField.h"
#include "lookup/fields/LookupFields.h"
#include "quality/data/BloqueioLoteEntrada.h"
#include "quality/LabelGrid.h"
#include "quality/data/LabelSearch.h"
#include "quality/TF_BloqueioProducaoDetalheEtiqueta.h"
#include "ui/FieldFace.h"
#include "ui/Guard.h"
#include "ui/Messages.h"
#include "ui/Refuse.h"
#include "ui/SilentAbort.h"
#include "ui/WaitCursor.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/SelecaoGrid.h"
#include "ui/widgets/Caption.h"
#include "ui/widgets/DateEdit.h"
#include "ui/widgets/ExitCheck.h"
#include "ui/widgets/FiltroPeriodo.h"
#include "ui/widgets/NumEdit.h"
#include "ui_AbaEtiquetas.h"

#include <QRadioButton>
#include <QScopeGuard>
#include <cmath>
#include <tuple>

namespace orbex::quality {

namespace {

// Statements are fetched from this resource by section name, so a name passed to sql(...) must
// exist there with the same spelling.
const SqlFile sql(QStringLiteral(":/quality/AbaEtiquetas.sql"));

const QString Todos = QStringLiteral("<Todos>");
const QString Todas = QStringLiteral("<Todas>");
// These four captions double as state: the two click handlers compare a label's current text with
// them to tell whether its panel is open. If the text set in the form and the text here drift
// apart, a click takes an open panel for a closed one.
const QString MostrarMais = QStringLiteral("Mostar Mais");
const QString MostrarMenos = QStringLiteral("Mostar Menos");
const QString MostrarRastreio = QStringLiteral("Mostrar Rastreio Origem");
const QString OcultarRastreio = QStringLiteral("Ocultar Rastreio Origem");

// A code field's value as its statements take it: a whole number, 0 for none.
qint64 codigo(const ui::NumEdit *edit)
{
    // Testing for a value above zero also turns a negative entry into 0, the same as an empty
    // field.
    return edit->Value() > 0 ? edit->code() : 0;
}

} // namespace

AbaEtiquetas::AbaEtiquetas(QWidget *parent) : AbaControleQualidade(parent), m_ui(std::make_unique<Ui::AbaEtiquetas>())
{
    m_ui->setupUi(this);
    Ui::AbaEtiquetas &u = *m_ui;
    // The packing period alone carries a time of day, and filtros() reads it with iniHora and
    // fimHora into a DateTimeRange.
    for (ui::DateEdit *field : {u.edtDataEmbalagemIni, u.edtDataEmbalagemFim})
        field->setKind(ui::DateEdit::DateTime);
    u.cxGridLoteEntrada->setColumns(labelGridColumns());

    // The queries, after the grid.
    m_linha = new db::Query(QStringLiteral("Data_Base"), this);
    m_linha->setText(sql("Q_Linha"));
    // Opening puts the company back to 0 and a scroll to a row fills it in, so the company of an
    // earlier opening does not linger when there is no row to scroll to.
    connect(m_linha, &db::Query::afterOpen, this, [this] { m_empresaCorrente = 0; });
    connect(m_linha, &db::Query::afterScroll, this, ui::guarded(this, [this] {
                m_empresaCorrente = m_linha->value(QStringLiteral("CODIGO_EMPRESA")).toInt();
            }));

    m_loteEntrada = new db::Query(QStringLiteral("Data_Base"), this);
    loadLabelQuery(*m_loteEntrada);
    connect(m_loteEntrada, &db::Query::afterOpen, this, ui::guarded(this, &AbaEtiquetas::Q_LoteEntradaAfterOpen));
    connect(m_loteEntrada, &db::Query::afterScroll, this, ui::guarded(this, &AbaEtiquetas::Q_LoteEntradaAfterScroll));
    connect(m_loteEntrada, &db::Query::afterClose, this, ui::guarded(this, &AbaEtiquetas::Q_LoteEntradaAfterClose));
    u.cxGridLoteEntrada->setQuery(m_loteEntrada);

    m_lista = new ui::ListaSelecao(u.cxGridLoteEntrada, {u.Lbl_QtdeSelecionado, u.Lbl_PesoSelecionado},
                                   {QStringLiteral("ID_LOTE_ENTRADA"), QStringLiteral("QUANTIDADE_ETIQUETA"),
                                    QStringLiteral("PESO")});
    // Ticking or unticking the whole list is handed to marcaNoServidor, which reopens the query
    // and returns the new totals.
    m_lista->setMarcaNoServidor([this](bool marcar) { return marcaNoServidor(marcar); });
    m_lista->ligaBotoes({u.b_SelecionarTodos, u.b_DesmarcarTodos, u.b_InverterSelecao, u.Spb_ExportaExcel});
    // The row number sent by the grid is ignored, as ConsultaEtiqueta takes the query's current
    // row.
    connect(u.cxGridLoteEntrada, &ui::DataGrid::rowDoubleClicked, this,
            ui::guarded(this, [this](int) { ConsultaEtiqueta(); }));
    connect(u.Spb_DetalhesBloqueio, &QAbstractButton::clicked, this,
            ui::guarded(this, &AbaEtiquetas::Spb_DetalhesBloqueioClick));

    // Comes after the queries and the list exist, because the handlers installed here close
    // m_loteEntrada and the lookups bind m_empresaCorrente.
    registraFiltros();
    registraCampos();
}

AbaEtiquetas::~AbaEtiquetas()
{
    // The grid goes after the tab's own destructor body: let it drop the
    // query first.
    m_ui->cxGridLoteEntrada->setQuery(nullptr);
}

// ---------------------------------------------------------------- opening

void AbaEtiquetas::AoMostrar()
{
    Ui::AbaEtiquetas &u = *m_ui;
    // Showing the tab starts from a known state: no label lookup in progress and the second filter
    // panel folded.
    m_executandoOnExit = false;
    // Caption and panel must change together, since lblMostrarMenosMaisClick reads the caption to
    // know whether the panel is open.
    u.lblMostrarMenosMais->setText(MostrarMais);
    u.pnlFiltros2->hide();
    // Reopened at each showing so that its handlers read m_empresaCorrente afresh.
    m_linha->close();
    m_linha->open();
    for (const ui::FiltroPeriodo *filtro : {m_dataProducao, m_dataAbate, m_dataEmbalagem, m_dataBloqueio})
        filtro->colore();
    ui::setFieldFace(u.edtEtiqueta, u.edtEtiqueta->isEnabled());
    u.Spb_DetalhesBloqueio->setEnabled(m_loteEntrada->isOpen() && !m_loteEntrada->isEmpty());
}

void AbaEtiquetas::AoAtivar()
{
    // Set directly and not left to afterClose: AtualizarEtiquetas may start no search, and a query
    // that was not open may have no close to report.
    m_ui->Spb_DetalhesBloqueio->setEnabled(false);
    emit botoesAlterados({false, false, false});
    AtualizarEtiquetas();
}

void AbaEtiquetas::Fechar() { m_loteEntrada->close(); }

// The quiet way to refresh. Company and warehouse are both required by LocalizarEtiquetas, so when
// either is missing the list is just left closed; without this test, activating the tab or
// clicking a radio button would bring up a refusal.
void AbaEtiquetas::AtualizarEtiquetas()
{
    m_loteEntrada->close();
    if (empresa() != 0 && m_ui->edtAlmoxarifado->Value() != 0)
        moldura().Localizar();
}

int AbaEtiquetas::indiceSituacao() const
{
    const Ui::AbaEtiquetas &u = *m_ui;
    // The position in this array is the value that the search binds, so the order matters. Index 2
    // is the choice that Q_LoteEntradaAfterScroll treats as listing blocked and free labels
    // together. If no button is checked the answer is 0, the first option.
    const QRadioButton *opcoes[] = {u.RdG_Situacao_0, u.RdG_Situacao_1, u.RdG_Situacao_2};
    for (int i = 0; i < 3; ++i)
        if (opcoes[i]->isChecked())
            return i;
    return 0;
}

bool AbaEtiquetas::etiquetasAtivas() const { return m_ui->RdG_SituacaoEtiquetas_0->isChecked(); }

// ---------------------------------------------------------------- filters

void AbaEtiquetas::registraFiltros()
{
    Ui::AbaEtiquetas &u = *m_ui;
    using ui::FiltroPeriodo;
    // Passed as a function, not as a value, so a filter can ask for the server's date when it
    // needs it and is not tied to the moment the tab was built.
    const auto hoje = [] { return DataHoraServidor(); };
    m_dataProducao = new FiltroPeriodo(u.ckbDataProducao, u.edtDataProducaoIni, u.edtDataProducaoFim,
                                       QStringLiteral("Data Produção"), FiltroPeriodo::Inicio::Hoje, hoje,
                                       u.lblDataProducao);
    // Unlike the other three periods, this one is set to start empty and not with today's date.
    m_dataAbate = new FiltroPeriodo(u.ckbDataAbate, u.edtDataAbateIni, u.edtDataAbateFim, QStringLiteral("Data Abate"),
                                    FiltroPeriodo::Inicio::Vazio, hoje, u.lblDataAbate);
    m_dataEmbalagem = new FiltroPeriodo(u.ckbDataEmbalagem, u.edtDataEmbalagemIni, u.edtDataEmbalagemFim,
                                        QStringLiteral("Data Embalagem"), FiltroPeriodo::Inicio::Hoje, hoje,
                                        u.lblDataEmbalagem);
    m_dataBloqueio = new FiltroPeriodo(u.ckbDataBloqueio, u.edtDataBloqueioIni, u.edtDataBloqueioFim,
                                       QStringLiteral("Data Bloqueio"), FiltroPeriodo::Inicio::Hoje, hoje,
                                       u.lblDataBloqueio);
    // All four periods share one handler, so the packing date too removes a typed label number
    // when it is switched on.
    for (FiltroPeriodo *filtro : {m_dataProducao, m_dataAbate, m_dataEmbalagem, m_dataBloqueio})
        connect(filtro, &FiltroPeriodo::alterado, this, ui::guarded(this, &AbaEtiquetas::periodoAlterado));

    // clicked, unlike toggled, is emitted for the user's action and not for setChecked.
    // LimparFiltros can therefore reset the radio buttons without starting a search.
    for (QRadioButton *radio : u.RdG_Situacao->findChildren<QRadioButton *>()
                                   + u.RdG_SituacaoEtiquetas->findChildren<QRadioButton *>())
        connect(radio, &QRadioButton::clicked, this, ui::guarded(this, &AbaEtiquetas::AtualizarEtiquetas));
    connect(u.ckbEtiqueta, &QCheckBox::clicked, this, ui::guarded(this, &AbaEtiquetas::ckbEtiquetaClick));
    connect(u.ckbxListarSomenteProdSemLinha, &QCheckBox::clicked, this,
            ui::guarded(this, &AbaEtiquetas::ckbxListarSomenteProdSemLinhaClick));
    ui::onCaptionClick(u.lblMostrarMenosMais, [this] { lblMostrarMenosMaisClick(); }, ui::CaptionLook::Link);
    ui::onCaptionClick(u.lblMostrarRastreioOrigem, [this] { lblMostrarRastreioOrigemClick(); }, ui::CaptionLook::Link);
    // Leaving the field looks the label up and starts a search. The returned flag matters only to
    // LocalizarEtiquetas and is dropped here.
    ui::onExit(u.edtEtiqueta, [this] { edtEtiquetaExit(); });
}

void AbaEtiquetas::periodoAlterado(bool ativo)
{
    // A period switched on or off makes the rows on screen out of date, so the list closes in both
    // cases.
    m_loteEntrada->close();
    // Switching off ends here. Otherwise the desliga calls in ckbEtiquetaClick could come back
    // through this handler and untick the label box the user has just ticked.
    if (!ativo)
        return;
    // A date filter replaces the label number.
    m_ui->ckbEtiqueta->setChecked(false);
    // setChecked emits no clicked signal, so the handler is called by hand to empty and disable
    // the label field.
    ckbEtiquetaClick();
}

void AbaEtiquetas::ckbEtiquetaClick()
{
    Ui::AbaEtiquetas &u = *m_ui;
    if (u.ckbEtiqueta->isChecked()) {
        // The label number replaces the date filters, except the packing date.
        for (ui::FiltroPeriodo *filtro : {m_dataBloqueio, m_dataProducao, m_dataAbate})
            filtro->desliga();
        m_loteEntrada->close();
        // The field is emptied in both branches because filtros() looks at its text and not at the
        // check box. A number left behind in a disabled field would go on filtering.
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

void AbaEtiquetas::ckbxListarSomenteProdSemLinhaClick()
{
    Ui::AbaEtiquetas &u = *m_ui;
    // Asking for products without a line and asking for a given line exclude each other, so the
    // line's controls are available only while the box is unticked.
    const bool comLinha = !u.ckbxListarSomenteProdSemLinha->isChecked();
    for (QWidget *control : std::initializer_list<QWidget *>{u.edtLinhaProd, u.btnLinhaProd, u.lblLinhaProd})
        control->setEnabled(comLinha);
    if (!comLinha) {
        // The code is removed as well as disabled, so unticking the box later starts from all
        // lines and not from a forgotten code.
        u.edtLinhaProd->setValue(0);
        u.lblLinhaProd->setText(Todas);
    }
}

void AbaEtiquetas::lblMostrarMenosMaisClick()
{
    Ui::AbaEtiquetas &u = *m_ui;
    // The caption tells the state. For example, with "Mostar Mais" showing, ocultar is false, so
    // the panel is shown and the caption becomes "Mostar Menos"; the next click finds that text
    // and folds the panel again.
    const bool ocultar = u.lblMostrarMenosMais->text() == MostrarMenos;
    u.pnlFiltros2->setVisible(!ocultar);
    u.lblMostrarMenosMais->setText(ocultar ? MostrarMais : MostrarMenos);
}

void AbaEtiquetas::lblMostrarRastreioOrigemClick()
{
    Ui::AbaEtiquetas &u = *m_ui;
    // Works as the other toggle does, with its own pair of captions: any text other than
    // OcultarRastreio counts as a folded panel.
    const bool ocultar = u.lblMostrarRastreioOrigem->text() == OcultarRastreio;
    u.pnlFiltrosRastreioOrigem->setVisible(!ocultar);
    u.lblMostrarRastreioOrigem->setText(ocultar ? MostrarRastreio : OcultarRastreio);
}

void AbaEtiquetas::LimparFiltros()
{
    Ui::AbaEtiquetas &u = *m_ui;
    // Set from code, so no clicked signal follows and no search runs while the filters are only
    // half cleared.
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
    // Called by hand because setChecked does not emit clicked; without it the line's controls
    // would stay disabled after the box is unticked.
    ckbxListarSomenteProdSemLinhaClick();
    for (ui::FiltroPeriodo *filtro : {m_dataBloqueio, m_dataProducao, m_dataAbate})
        filtro->desliga();
    u.ckbEtiqueta->setChecked(false);
    // Called for the same reason: it empties and disables the label field to match the unticked
    // box.
    ckbEtiquetaClick();
}

// ---------------------------------------------------------------- code fields

void AbaEtiquetas::bindCodes(db::Query &query) const
{
    const Ui::AbaEtiquetas &u = *m_ui;
    // The values are read from the controls at each call, so a lookup uses the company and the
    // cold room as they stand when it runs.
    const std::pair<const char *, qint64> codes[] = {
        {"EMPRESA_CORRENTE", m_empresaCorrente},
        {"EMPRESA", empresa() > 0 ? ui::NumEdit::wholeCode(empresa()) : 0},
        {"CAMARA", codigo(u.edtCamara)},
        {"ORDEM_RECEBIMENTO", codigo(u.edtOrdemRecebimento)},
    };
    for (const auto &[name, code] : codes)
        if (db::Param *param = query.findParam(QLatin1String(name)))
            param->setAsInteger(code);
}

void AbaEtiquetas::registraCampos()
{
    Ui::AbaEtiquetas &u = *m_ui;
    using lookup::CodeField;
    using lookup::CodeFieldSetup;
    using lookup::Refusal;
    // Holds only the tab's pointer, so it can be stored in the setups and run long after this
    // method has returned.
    const auto codes = [this](db::Query &query) { bindCodes(query); };

    // The tab's dedicated fields: a warning of their own for an unknown code,
    // which stays typed (a search still uses it); F3 runs the button's search,
    // whose refusals speak for themselves.
    const auto dedicado = [&](const char *nome, const char *lista, int operador, const char *descricao,
                              const char *naoEncontrado, const QString &vazio) {
        CodeFieldSetup setup;
        setup.name = QLatin1String(nome);
        setup.search = {sql(lista), 1, 2, operador, {}, codes};
        setup.check.sql = sql(descricao);
        setup.check.bind = codes;
        setup.check.notFound = QString::fromUtf8(naoEncontrado);
        setup.check.refusal = Refusal::Keep;
        setup.emptyText = vazio;
        setup.f3ReportsFailure = false;
        return setup;
    };
    CodeFieldSetup almoxarifado = dedicado("Almoxarifado", "ListaAlmoxarifado", 3, "DescricaoAlmoxarifado",
                                          "Almoxarifado inválido ou não cadastrado no Sistema!", Todos);
    // Runs ahead of the warehouse list. The refusal is given the company edit, the field the user
    // has to fill in first.
    almoxarifado.search.before = [this] {
        if (empresa() == 0)
            ui::refuse(QStringLiteral("A empresa deve ser informada para realizar esta pesquisa."),
                       moldura().campoEmpresa().controls().edit);
    };
    // Without a company a typed warehouse is neither looked up nor reported as unknown: bindCodes
    // would send company 0, and the warning would blame the wrong field.
    almoxarifado.check.skip = [this] { return empresa() == 0; };
    // Kept in a member because edtEtiquetaExit checks this field again after filling it; the other
    // dedicated fields are not used again here once created.
    m_almoxarifado = new CodeField(this, {u.edtAlmoxarifado, u.btnAlmoxarifado, u.lblAlmoxarifado}, almoxarifado);
    new CodeField(this, {u.edtLinhaProd, u.btnLinhaProd, u.lblLinhaProd},
                  dedicado("LinhaProd", "ListaLinhaProd", 3, "DescricaoLinhaProd",
                           "Linha de produção inválida ou não cadastrada no Sistema!", Todas));
    // The production order's search reports its failures on F3 as the generic fields do.
    CodeFieldSetup ordem = dedicado("OrdemProducao", "ListaOrdemProducao", 3, "DescricaoOrdemProducao",
                                   "Ordem de produção inválida ou não cadastrada no Sistema!", Todas);
    ordem.f3ReportsFailure = true;
    new CodeField(this, {u.edtOrdemProducao, u.btnOrdemProducao, u.txtOrdemProducao}, ordem);

    // The generic fields, with fixed statements or with the company of the
    // production lines, or the cold room typed, as they are when used.
    m_lookups = new lookup::LookupFields(this, lookup::LookupMode::Filters);
    for (const char *suffix : {"Produto", "Camara", "Pallet", "Destino", "BO"}) {
        // Section names are built from the suffix: "Produto" leads to "ListaProduto" and
        // "DescricaoProduto". A new group in this loop needs its two sections named that way, and
        // gets no parameters bound.
        const QString s = QLatin1String(suffix);
        m_lookups->addGroup({s, sql(QStringLiteral("Lista") + s), sql(QStringLiteral("Descricao") + s)});
    }
    // These groups also receive the binder. They are spelled out because names and sections do not
    // always pair up: OrdemRecebimento shares the statements of Recepcao.
    for (const auto &[suffix, lista, descricao] :
         {std::tuple{"Endereco", "ListaEndereco", "DescricaoEndereco"},
          std::tuple{"OrdemVenda", "ListaOrdemVenda", "DescricaoOrdemVenda"},
          std::tuple{"Recepcao", "ListaRecepcao", "DescricaoRecepcao"},
          std::tuple{"OrdemRecebimento", "ListaRecepcao", "DescricaoRecepcao"}})
        m_lookups->addGroup({QLatin1String(suffix), sql(QLatin1String(lista)), sql(QLatin1String(descricao)), codes});

    // The origin fields: a search list each, nothing to check; the label
    // shows "<Todos>" while the field is empty.
    const struct {
        QLineEdit *field;
        QAbstractButton *button;
        QLabel *label;
        const char *nome, *secao;
    } origens[] = {{u.edtRastreioOrigem, u.btnRastreioOrigem, u.txtRastreioOrigem, "RastreioOrigem", "ListaRastreioOrigem"},
                   {u.edtDocumento, u.btnDocumento, u.txtDocumento, "Documento", "ListaDocumento"},
                   {u.edtSIFOrigem, u.btnSIFOrigem, u.txtSIFOrigem, "SIFOrigem", "ListaSIFOrigem"},
                   {u.edtLoteOrigem, u.btnLoteOrigem, u.txtLoteOrigem, "LoteOrigem", "ListaLoteOrigem"}};
    for (const auto &origem : origens) {
        CodeFieldSetup setup;
        setup.name = QLatin1String(origem.nome);
        setup.search.sql = sql(QLatin1String(origem.secao));
        // Lets a list follow the receiving order typed on the tab, where its statement has that
        // parameter.
        setup.search.bind = codes;
        setup.emptyText = Todos;
        setup.filledText = QString();
        new CodeField(this, {origem.field, origem.button, origem.label}, setup);
    }
}

// ------------------------------------------------------------------ search

void AbaEtiquetas::Localizar() { LocalizarEtiquetas(); }

// Refuses the search when an origin value does not occur in the receiving order. With no order
// given there is nothing to compare with, and the origin values go on to the search unchecked.
void AbaEtiquetas::verificarOrigens()
{
    const Ui::AbaEtiquetas &u = *m_ui;
    const double ordem = u.edtOrdemRecebimento->Value();
    if (ordem <= 0)
        return;
    // Each origin value given must belong to the receiving order given.
    const struct {
        // Says whether the user gave this value: above zero for the numeric fields, not empty for
        // the text ones.
        bool dado;
        QString coluna, nome, valor;
    } origens[] = {
        {u.edtRastreioOrigem->Value() > 0, QStringLiteral("ID_RECEPCAO_ITEM_RASTREADO"), QStringLiteral("Rastreio Origem"),
         u.edtRastreioOrigem->text()},
        {!u.edtDocumento->text().isEmpty(), QStringLiteral("DOCUMENTO"), QStringLiteral("Documento Origem"),
         u.edtDocumento->text()},
        {!u.edtLoteOrigem->text().isEmpty(), QStringLiteral("LOTE"), QStringLiteral("Lote Origem"), u.edtLoteOrigem->text()},
        {u.edtSIFOrigem->Value() > 0, QStringLiteral("SIF"), QStringLiteral("SIF Origem"), u.edtSIFOrigem->text()},
    };
    // Written with format 'f' because the default format would show 1234567 as "1.23457e+06". The
    // floor keeps a fraction from rounding up, so 12.7 reads "12" and not "13".
    const QString ordemTexto = QString::number(std::floor(ordem), 'f', 0);
    // Supplies the order for the condition passed to BuscaCodigo below; the origin value itself is
    // passed as a separate argument.
    const auto daOrdem = [&](db::Query &query) {
        query.param(QStringLiteral("ORDEM_RECEBIMENTO")).setAsInteger(u.edtOrdemRecebimento->code());
    };
    for (const auto &origem : origens) {
        if (!origem.dado)
            continue;
        // One count for each value given, over the tracked items of this receiving order.
        const QVariant quantos = BuscaCodigo(QStringLiteral("ORBEX_PCP.RECEPCAO_ITEM_RASTREADO"), QStringLiteral("COUNT(*)"),
                                             origem.coluna, QStringLiteral("ID_RECEPCAO_PRODUTO = :ORDEM_RECEBIMENTO"),
                                             origem.valor, daOrdem);
        // An empty answer also converts to 0 and is refused. The first value that fails ends the
        // search, so the user sees one message at a time.
        if (quantos.toLongLong() == 0) {
            ui::refuse(QStringLiteral("Atenção! O ") + origem.nome + QStringLiteral(" \"") + origem.valor
                       + QStringLiteral("\" não pertence a Ordem de Recebimento \"") + ordemTexto
                       + QStringLiteral("\"!"));
        }
    }
}

// Takes a snapshot of the controls without checking them. LocalizarEtiquetas calls it after the
// label lookup and the period checks, since both come before the values can be relied on.
LabelFilters AbaEtiquetas::filtros() const
{
    const Ui::AbaEtiquetas &u = *m_ui;
    LabelFilters filtros;
    // Trimming serves only the test for blanks; the number is passed on as it was typed.
    if (!u.edtEtiqueta->text().trimmed().isEmpty())
        filtros.etiqueta = u.edtEtiqueta->text();
    // A period that is switched off leaves its range at the default, whatever dates its edits
    // still hold. The other three follow the same rule.
    if (m_dataBloqueio->ativo())
        filtros.dataBloqueio = DateRange{m_dataBloqueio->ini(), m_dataBloqueio->fim()};
    if (m_dataProducao->ativo())
        filtros.dataProducao = DateRange{m_dataProducao->ini(), m_dataProducao->fim()};
    if (m_dataEmbalagem->ativo())
        filtros.dataEmbalagem = DateTimeRange{m_dataEmbalagem->iniHora(), m_dataEmbalagem->fimHora()};
    if (m_dataAbate->ativo())
        filtros.dataAbate = DateRange{m_dataAbate->ini(), m_dataAbate->fim()};
    filtros.empresa = empresa();
    filtros.almoxarifado = u.edtAlmoxarifado->Value();
    filtros.semLinhaProducao = u.ckbxListarSomenteProdSemLinha->isChecked();
    // The line code is left out when only products without a line are wanted, so the two
    // conditions never reach the query together.
    if (!filtros.semLinhaProducao)
        filtros.linhaProducao = u.edtLinhaProd->Value();
    filtros.camara = u.edtCamara->Value();
    filtros.endereco = u.edtEndereco->Value();
    filtros.pallet = u.edtPallet->Value();
    filtros.ordemProducao = u.edtOrdemProducao->Value();
    filtros.ordemVenda = u.edtOrdemVenda->Value();
    filtros.destino = u.edtDestino->Value();
    filtros.produto = u.edtProduto->Value();
    filtros.rastreabilidade = u.edtRastreabilidade->text();
    filtros.sif = u.edtSIF->text();
    filtros.recepcao = u.edtRecepcao->Value();
    filtros.bo = u.edtBO->Value();
    filtros.etiquetasAtivas = etiquetasAtivas();
    filtros.ordemRecebimento = u.edtOrdemRecebimento->Value();
    filtros.rastreioOrigem = u.edtRastreioOrigem->Value();
    filtros.documentoOrigem = u.edtDocumento->text();
    filtros.loteOrigem = u.edtLoteOrigem->text();
    filtros.sifOrigem = u.edtSIFOrigem->Value();
    filtros.sifOrigemText = u.edtSIFOrigem->text();
    return filtros;
}

void AbaEtiquetas::LocalizarEtiquetas()
{
    Ui::AbaEtiquetas &u = *m_ui;
    // Closed before the checks, so a refused or cancelled search leaves an empty list and no rows
    // from earlier filters.
    m_loteEntrada->close();

    // A label number first finds its company, warehouse and product (and may
    // search by itself); then it filters with the field as it is now. A
    // pallet code is done once its lookup has listed the pallet: the label
    // field it leaves empty would filter on an empty number, which lists
    // nothing.
    if (!u.edtEtiqueta->text().trimmed().isEmpty() && edtEtiquetaExit())
        return;
    // These two checks come after the label lookup on purpose: a label that is found fills in the
    // company and the warehouse, so the user can search with the label number alone.
    if (empresa() == 0)
        ui::refuse(QStringLiteral("Atenção! Informe o campo Empresa!"), moldura().campoEmpresa().controls().edit);
    if (u.edtAlmoxarifado->Value() == 0)
        ui::refuse(QStringLiteral("Atenção! Informe o campo Almoxarifado!"), u.edtAlmoxarifado);
    for (const ui::FiltroPeriodo *filtro : {m_dataBloqueio, m_dataProducao, m_dataEmbalagem, m_dataAbate})
        filtro->Valida();

    // Taken once, after the label lookup may have changed the fields, and used unchanged for the
    // binding below.
    const LabelFilters filtros = this->filtros();
    verificarOrigens();
    // The result says whether any filter narrowed the search. Without one the user is asked first,
    // and a "no" leaves by SilentAbort with the query still closed.
    const bool usouFiltro = AplicaFiltrosEtiquetas(*m_loteEntrada, filtros);
    if (!usouFiltro
        && !ui::confirmation(QStringLiteral("ATENÇÃO! Não foi utilizado nenhum filtro de consulta, isto poderá deixar "
                                            "a consulta lenta. Deseja prosseguir?")))
        throw ui::SilentAbort();
    // The situation is bound apart from the filters and after the question above, so it plays no
    // part in deciding whether a filter was used.
    bindLabelSearchState(*m_loteEntrada, indiceSituacao(), 0, moldura().ativaBloqueioDevolucao());
    const ui::WaitCursor ampulheta;
    m_loteEntrada->open();
}

// Resolves the typed text, fills in company, warehouse and product, and normally runs a search of
// its own. It returns true only for a pallet code whose search has been started here, which tells
// LocalizarEtiquetas to stop; in the other cases the caller goes on with the fields as they now
// are.
bool AbaEtiquetas::edtEtiquetaExit()
{
    Ui::AbaEtiquetas &u = *m_ui;
    const QString texto = u.edtEtiqueta->text();
    if (texto.trimmed().isEmpty())
        return false;
    // Clears the flag on every way out from here on, exceptions included, so a failed lookup
    // cannot block later ones. The return for an empty field comes earlier and leaves the flag
    // alone.
    const auto fim = qScopeGuard([this] { m_executandoOnExit = false; });
    const QString aparado = texto.trimmed();
    // A capital P at the start marks a pallet code; a small p is treated as a label number.
    const bool pallet = aparado.startsWith(QLatin1Char('P'));
    lookup::CodeField &campoEmpresa = moldura().campoEmpresa();
    lookup::CodeField &produto = m_lookups->field(QStringLiteral("Produto"));

    const std::optional<LabelLocation> local = LocalizaEtiqueta(texto);
    if (!local) {
        ui::warning(QStringLiteral("ATENÇÃO! Etiqueta não localizada. Por favor verifique."));
        // The fields a label would have filled are emptied and then checked again, so their
        // descriptions do not go on naming the previous label's company, warehouse and product.
        // LocalizarEtiquetas continues after the false returned here and meets its own checks for
        // required fields.
        for (QLineEdit *field : std::initializer_list<QLineEdit *>{u.edtEtiqueta, u.edtAlmoxarifado, u.edtProduto})
            field->clear();
        campoEmpresa.controls().edit->clear();
        campoEmpresa.check();
        m_almoxarifado->check();
        produto.check();
        return false;
    }
    // The company goes first because the warehouse check is skipped while there is none, and the
    // lookups bind the company as it stands at that moment.
    campoEmpresa.setCode(qint64(local->empresa));
    campoEmpresa.check();
    u.edtAlmoxarifado->setValue(local->almoxarifado);
    m_almoxarifado->check();
    u.edtProduto->setValue(local->codigoProduto);
    produto.check();
    lookup::CodeField &palletField = m_lookups->field(QStringLiteral("Pallet"));
    if (pallet) {
        // The code without its prefix: "P 123" gives "123".
        u.edtPallet->setText(aparado.mid(1).trimmed());
        palletField.check();
        // With the label field empty, the search below filters by pallet and does not come back
        // into this method.
        u.edtEtiqueta->clear();
    }
    // Reached on the inner call, when the search started below finds the label still typed. The
    // fields are already filled, so returning false lets that search proceed and does not start
    // yet another one.
    if (m_executandoOnExit)
        return false;
    m_executandoOnExit = true;
    // Its own search ends quietly: what it warned stays warned.
    try {
        moldura().Localizar();
    } catch (...) {
    }
    // The pallet served this one search only. It is removed so that the next search is not
    // silently limited to it, while the rows already listed stay.
    if (pallet) {
        u.edtPallet->clear();
        palletField.check();
    }
    // True even if the search above ended in a refusal, so the caller does not repeat it with the
    // pallet already cleared.
    return pallet;
}

// --------------------------------------------------- buttons and the list

void AbaEtiquetas::Q_LoteEntradaAfterOpen()
{
    const bool vazia = m_loteEntrada->isEmpty();
    // When there are rows, blocking and releasing keep their default state here, because
    // Q_LoteEntradaAfterScroll decides them from the current row. An empty result has no such row,
    // so they are turned off at once.
    EstadoBotoes estado;
    estado.consultaEtiqueta = !vazia;
    if (vazia) {
        estado.bloquear = false;
        estado.desbloquear = false;
        m_ui->Spb_DetalhesBloqueio->setEnabled(false);
    }
    emit botoesAlterados(estado);
}

void AbaEtiquetas::Q_LoteEntradaAfterScroll()
{
    const int row = m_loteEntrada->currentRow();
    if (row < 0)
        return;
    // Only the value 1 counts as blocked; ValidarSelecaoEtiquetas applies the same test to the
    // ticked rows.
    const bool bloqueada =
        m_loteEntrada->asFloat(row, m_loteEntrada->fieldIndex(QStringLiteral("SITUACAO_BLOQUEIO"))) == 1;
    // When both kinds are listed the current row says little about the ticked ones, so both
    // buttons stay on and ValidarSelecaoEtiquetas judges the selection later. Otherwise the row
    // decides: a blocked one allows only release, a free one only blocking.
    const bool todos = indiceSituacao() == 2;
    m_ui->Spb_DetalhesBloqueio->setEnabled(bloqueada);
    EstadoBotoes estado;
    estado.bloquear = todos || !bloqueada;
    estado.desbloquear = todos || bloqueada;
    emit botoesAlterados(estado);
}

void AbaEtiquetas::Q_LoteEntradaAfterClose()
{
    m_ui->Spb_DetalhesBloqueio->setEnabled(false);
    // Without a list all the actions go off, the label inquiry included.
    emit botoesAlterados({false, false, false});
}

void AbaEtiquetas::Spb_DetalhesBloqueioClick()
{
    const int row = m_loteEntrada->currentRow();
    if (row < 0)
        return;
    const double idHistorico = m_loteEntrada->asFloat(
        row, m_loteEntrada->fieldIndex(QStringLiteral("ID_HIST_BLOQUEIO_LOTE_ENTRADA")));
    const auto detalhe = std::make_unique<TF_BloqueioProducaoDetalheEtiqueta>(this);
    detalhe->V_TipoOperacao = QStringLiteral("B");
    detalhe->AbrirSomenteLeitura(idHistorico);
    // An accepted dialog runs the whole search again, so the list shows the labels as they stand
    // afterwards; any other ending leaves the rows and ticks alone.
    if (detalhe->exec() == QDialog::Accepted)
        moldura().Localizar();
}

void AbaEtiquetas::ConsultaEtiqueta()
{
    const int row = m_loteEntrada->currentRow();
    if (row < 0)
        return;
    const QString numeroCaixa =
        m_loteEntrada->value(row, m_loteEntrada->fieldIndex(QStringLiteral("NUMERO_CAIXA"))).toString();
    // Owned by the quality window, released when it closes.
    const auto consulta = std::make_unique<inquiry::TF_ConsultaEtiqueta>(window());
    // The pointer deletes the form when this method ends, so this call has to last as long as the
    // inquiry is in use.
    consulta->AbrirFormModoConsulta(numeroCaixa);
}

ui::TotaisSelecao AbaEtiquetas::marcaNoServidor(bool marcar)
{
    // Every row comes back ticked or unticked from the server: the same
    // statement and parameters, only `selecionar` changed.
    ui::DataGrid &grid = *m_ui->cxGridLoteEntrada;
    // Closing and opening also run the tab's handlers, so the buttons go off and are worked out
    // again for the reopened list.
    m_loteEntrada->close();
    m_loteEntrada->param(QStringLiteral("selecionar")).setAsInteger(marcar ? 1 : 0);
    m_loteEntrada->open();
    // Nothing is ticked any more, so the totals are the default ones.
    if (!marcar)
        return {};
    // With every row ticked, the footer's sums over the list are the totals of the selection, and
    // no row needs counting here.
    return {grid.footerValue(QStringLiteral("QUANTIDADE_ETIQUETA")), grid.footerValue(QStringLiteral("PESO"))};
}

// -------------------------------------------------------- block and release

void AbaEtiquetas::ValidarSelecaoEtiquetas(const QString &operacao)
{
    // Judges the ticked rows before any label ids are collected and refuses a selection that does
    // not suit the operation, "B" to block or "D" to release.
    if (!m_loteEntrada->isOpen())
        return;
    const ui::DataGrid &grid = *m_ui->cxGridLoteEntrada;
    // The column positions are looked up once, ahead of the loop, and not again for each row.
    const int situacao = m_loteEntrada->fieldIndex(QStringLiteral("SITUACAO_BLOQUEIO"));
    const int documento = m_loteEntrada->fieldIndex(QStringLiteral("NUMERO_DOCUMENTO"));
    int bloqueadas = 0, livres = 0, comDocumento = 0;
    for (int row : grid.displayRows()) {
        if (!grid.isTicked(row))
            continue;
        (m_loteEntrada->asFloat(row, situacao) == 1 ? bloqueadas : livres)++;
        if (!m_loteEntrada->value(row, documento).toString().isEmpty())
            ++comDocumento;
    }
    // Comes first so that a mixed selection gets its own message. With three blocked and two free
    // labels ticked, "B" would otherwise complain only about the blocked ones and "D" only about
    // the free ones.
    if (bloqueadas > 0 && livres > 0)
        ui::refuse(QStringLiteral("Não é permitido selecionar etiquetas Bloqueadas e Desbloqueadas ao mesmo tempo! Por "
                                  "favor, refaça a seleção!"));
    if (operacao == QLatin1String("B") && bloqueadas > 0)
        ui::refuse(QStringLiteral("Para utilizar o botão \"Bloquear\" é necessário selecionar registros desbloqueados! "
                                  "Por favor, refaça a seleção!"));
    if (operacao == QLatin1String("D") && livres > 0)
        ui::refuse(QStringLiteral("Para utilizar o botão \"Desbloquear\" é necessário selecionar registros bloqueados! "
                                  "Por favor, refaça a seleção!"));
    // A label blocked under a document number is not released singly here; the user is sent to the
    // tab that releases the document's block as a whole. Blocking has no such condition.
    if (operacao == QLatin1String("D") && comDocumento > 0)
        ui::refuse(QStringLiteral("Para desbloquear etiquetas que possuem Número de Documento, utilize a aba Documentos "
                                  "Bloqueados! Por favor, refaça a seleção!"));
}

// Gives the ids of the labels for the operation, or nullopt. A closed list and an empty outcome
// both become nullopt, so a caller that gets a value knows it holds at least one id.
std::optional<std::vector<qint64>> AbaEtiquetas::PrepararListaSelecionados(const QString &operacao)
{
    if (!m_loteEntrada->isOpen())
        return std::nullopt;
    // Every row of the list, not only those the grid shows; the cursor stays.
    const ui::WaitCursor ampulheta;
    std::optional<std::vector<qint64>> ids = EtiquetasDaOperacao(*m_loteEntrada, operacao);
    if (ids && ids->empty())
        return std::nullopt;
    return ids;
}

void AbaEtiquetas::Bloquear()
{
    // With no open list the button does nothing and gives no message.
    if (!m_lista->aberta())
        return;
    if (m_lista->ContarSelecionados() == 0)
        ui::refuse(avisoSemSelecao());
    // Must precede the gathering of ids: it gives the user the precise reason, where a missing
    // list below yields only a general warning.
    ValidarSelecaoEtiquetas(QStringLiteral("B"));
    const std::optional<std::vector<qint64>> etiquetas = PrepararListaSelecionados(QStringLiteral("B"));
    if (!etiquetas) {
        ui::warning(avisoStatus() + QStringLiteral(" Por favor verifique."));
        return;
    }
    // Nothing has been changed up to this point, so a "no" simply leaves the ticks as they are.
    if (!ui::confirmation(QStringLiteral("Confirma o Bloqueio dos Produtos selecionados?")))
        return;
    abreDialogoBloqueio(QStringLiteral("B"), 0, *etiquetas);
}

// Follows the steps of Bloquear with operation "D", under which ValidarSelecaoEtiquetas also turns
// away labels that carry a document number.
void AbaEtiquetas::Desbloquear()
{
    if (!m_lista->aberta())
        return;
    if (m_lista->ContarSelecionados() == 0)
        ui::refuse(avisoSemSelecao());
    ValidarSelecaoEtiquetas(QStringLiteral("D"));
    const std::optional<std::vector<qint64>> etiquetas = PrepararListaSelecionados(QStringLiteral("D"));
    // Ends the method here, which the dereference of etiquetas further down depends on. Bloquear
    // shows a warning at this step and returns by itself.
    if (!etiquetas)
        ui::refuse(avisoStatus());
    if (!ui::confirmation(QStringLiteral("Confirma o Desbloqueio do(s) Produto(s) selecionado(s)?")))
        return;
    abreDialogoBloqueio(QStringLiteral("D"), 0, *etiquetas);
}

} // namespace orbex::quality
