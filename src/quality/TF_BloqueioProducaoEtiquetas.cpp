// The labels tab of the quality-control window: the search, the label
// field's lookup, the buttons that follow the list, the tick selection and
// the block and release actions.

#include "quality/TF_BloqueioProducao.h"

#include "data/U_ORBEX.h"
#include "db/Query.h"
#include "lookup/fields/LookupFields.h"
#include "quality/BloqueioLoteEntrada.h"
#include "quality/LabelSearch.h"
#include "quality/TF_BloqueioProducaoDetalhe.h"
#include "quality/TF_BloqueioProducaoDetalheEtiqueta.h"
#include "ui/Messages.h"
#include "ui/Refuse.h"
#include "ui/SilentAbort.h"
#include "ui/WaitCursor.h"
#include "ui/export/ExportaGridExcel.h"
#include "ui/grid/DataGrid.h"
#include "ui/widgets/DateEdit.h"
#include "ui/widgets/NumEdit.h"
#include "ui_TF_BloqueioProducao.h"

#include <QScopeGuard>
#include <cmath>
#include <vector>

namespace orbex::quality {

namespace {

// A date filter's three checks: both ends given, the start not after the end.
template <class Value>
void validaPeriodo(const Value &ini, const Value &fim, const QString &nome, QWidget *campoIni, QWidget *campoFim)
{
    // ui::refuse is relied on not to return: no check here has an else or a return after it, so
    // the first one that fails must leave the function by itself.
    const QString prefixo = QStringLiteral("ATENÇÃO! É necessário informar a ") + nome;
    if (!ini.isValid())
        ui::refuse(prefixo + QStringLiteral(" Inicial. Por favor verifique."), campoIni);
    if (!fim.isValid())
        ui::refuse(prefixo + QStringLiteral(" Final. Por favor verifique."), campoFim);
    // Equal ends pass, so a single day or moment is a valid period. For the packing times 08:00 to
    // 08:00 is accepted, while 14:00 to 08:00 on the same day is refused and reported against the
    // end field.
    if (ini > fim)
        ui::refuse(QStringLiteral("ATENÇÃO! A ") + nome + QStringLiteral(" Final deverá ser maior ou igual a ") + nome
                   + QStringLiteral(" Inicial. Por favor verifique."),
                   campoFim);
}

const QString AvisoSemSelecao = QStringLiteral("ATENÇÃO! É necessário selecionar as Etiquetas para realizar esta operação!");
const QString AvisoStatus = QStringLiteral("ATENÇÃO! É necessário selecionar somente Produto(s) com Status (Produzida | "
                                           "Devolvida | Recepcionada) para realizar esta operação.");

} // namespace

// ------------------------------------------------------------------ search

void TF_BloqueioProducao::B_LocalizarClick()
{
    fechaListas();
    if (abaEtiquetasAtiva())
        LocalizarEtiquetas();
}

// Checks only the periods whose box is ticked. An unticked one may stay half filled or reversed,
// since LocalizarEtiquetas copies a period into the filters under the same tick. The first bad
// period stops the checks, so the user sees one message at a time.
void TF_BloqueioProducao::validarDatas()
{
    Ui::TF_BloqueioProducao &u = *m_ui;
    if (u.ckbDataBloqueio->isChecked())
        validaPeriodo(u.edtDataBloqueioIni->date(), u.edtDataBloqueioFim->date(), QStringLiteral("Data Bloqueio"),
                      u.edtDataBloqueioIni, u.edtDataBloqueioFim);
    if (u.ckbDataProducao->isChecked())
        validaPeriodo(u.edtDataProducaoIni->date(), u.edtDataProducaoFim->date(), QStringLiteral("Data Produção"),
                      u.edtDataProducaoIni, u.edtDataProducaoFim);
    if (u.ckbDataEmbalagem->isChecked())
        validaPeriodo(u.edtDataEmbalagemIni->dateTime(), u.edtDataEmbalagemFim->dateTime(),
                      QStringLiteral("Data Embalagem"), u.edtDataEmbalagemIni, u.edtDataEmbalagemFim);
    if (u.ckbDataAbate->isChecked())
        validaPeriodo(u.edtDataAbateIni->date(), u.edtDataAbateFim->date(), QStringLiteral("Data Abate"),
                      u.edtDataAbateIni, u.edtDataAbateFim);
}

// Runs one count query for each origin value given, before the list is opened, so a value that
// contradicts the receiving order gives a clear message and not just an empty list. Without an
// order there is nothing to compare with.
void TF_BloqueioProducao::verificarOrigens()
{
    const Ui::TF_BloqueioProducao &u = *m_ui;
    const double ordem = u.edtOrdemRecebimento->Value();
    if (ordem <= 0)
        return;
    // Each origin value given must belong to the receiving order given.
    const struct {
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
    // Written out with no exponent and no decimals because it becomes part of an SQL condition:
    // QString::number in its default format would turn 12345678 into 1.23457e+07.
    const QString ordemTexto = QString::number(std::floor(ordem), 'f', 0);
    for (const auto &origem : origens) {
        if (!origem.dado)
            continue;
        const QVariant quantos = BuscaCodigo(QStringLiteral("ORBEX_PCP.RECEPCAO_ITEM_RASTREADO"), QStringLiteral("COUNT(*)"),
                                             origem.coluna, QStringLiteral("ID_RECEPCAO_PRODUTO = ") + ordemTexto,
                                             origem.valor);
        // An empty QVariant also converts to 0, so a count that brought back no value is refused
        // like a value with no match.
        if (quantos.toLongLong() == 0) {
            ui::refuse(QStringLiteral("Atenção! O ") + origem.nome + QStringLiteral(" \"") + origem.valor
                       + QStringLiteral("\" não pertence a Ordem de Recebimento \"") + ordemTexto
                       + QStringLiteral("\"!"));
        }
    }
}

void TF_BloqueioProducao::LocalizarEtiquetas()
{
    Ui::TF_BloqueioProducao &u = *m_ui;
    // Closed before any check, so a search that is refused or given up leaves no list on screen
    // that disagrees with the fields.
    m_loteEntrada->close();

    LabelFilters filtros;
    // A label number first finds its company, warehouse and product (and may
    // search by itself); then it filters with the field as it is now. A
    // pallet code is done once its lookup has listed the pallet: the label
    // field it leaves empty would filter on an empty number, which lists
    // nothing.
    if (!u.edtEtiqueta->text().trimmed().isEmpty()) {
        // True only when the text was a pallet code and the nested search has already run.
        // Otherwise the lookup may have changed the label, company and warehouse fields, so they
        // are read after this call.
        if (edtEtiquetaExit())
            return;
        filtros.etiqueta = u.edtEtiqueta->text();
    }
    if (u.edtEmpresa->Value() == 0)
        ui::refuse(QStringLiteral("Atenção! Informe o campo Empresa!"), u.edtEmpresa);
    if (u.edtAlmoxarifado->Value() == 0)
        ui::refuse(QStringLiteral("Atenção! Informe o campo Almoxarifado!"), u.edtAlmoxarifado);
    validarDatas();

    if (u.ckbDataBloqueio->isChecked())
        filtros.dataBloqueio = DateRange{u.edtDataBloqueioIni->date(), u.edtDataBloqueioFim->date()};
    if (u.ckbDataProducao->isChecked())
        filtros.dataProducao = DateRange{u.edtDataProducaoIni->date(), u.edtDataProducaoFim->date()};
    if (u.ckbDataEmbalagem->isChecked())
        filtros.dataEmbalagem = DateTimeRange{u.edtDataEmbalagemIni->dateTime(), u.edtDataEmbalagemFim->dateTime()};
    if (u.ckbDataAbate->isChecked())
        filtros.dataAbate = DateRange{u.edtDataAbateIni->date(), u.edtDataAbateFim->date()};
    filtros.empresa = u.edtEmpresa->Value();
    filtros.almoxarifado = u.edtAlmoxarifado->Value();
    filtros.semLinhaProducao = u.ckbxListarSomenteProdSemLinha->isChecked();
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

    verificarOrigens();
    // False when no filter was used, and then the user must agree to a slow query. Declining
    // leaves by exception, so open is not reached and the list stays closed.
    const bool usouFiltro = AplicaFiltrosEtiquetas(*m_loteEntrada, filtros);
    if (!usouFiltro
        && !ui::confirmation(QStringLiteral("ATENÇÃO! Não foi utilizado nenhum filtro de consulta, isto poderá deixar "
                                            "a consulta lenta. Deseja prosseguir?")))
        throw ui::SilentAbort();
    bindLabelSearchState(*m_loteEntrada, indiceSituacao(), 0, V_AtivaBloqueioDevolucao);
    const ui::WaitCursor ampulheta;
    m_loteEntrada->open();
}

// Turns a label or pallet code into company, warehouse and product, then starts a search with
// them. It and LocalizarEtiquetas call each other: the search calls this for a filled label field,
// and this calls the search through B_LocalizarClick, with vExecutandoOnExit stopping the circle
// after one round. After a true result the caller must not search again.
bool TF_BloqueioProducao::edtEtiquetaExit()
{
    Ui::TF_BloqueioProducao &u = *m_ui;
    const QString texto = u.edtEtiqueta->text();
    if (texto.trimmed().isEmpty())
        return false;
    // Clears the flag on each way out from here on, the unknown label and exceptions included. A
    // flag left on would keep the next call from searching.
    const auto fim = qScopeGuard([this] { vExecutandoOnExit = false; });
    const QString aparado = texto.trimmed();
    const bool pallet = aparado.startsWith(QLatin1Char('P'));

    const std::optional<LabelLocation> local = LocalizaEtiqueta(texto);
    if (!local) {
        ui::warning(QStringLiteral("ATENÇÃO! Etiqueta não localizada. Por favor verifique."));
        // Qt does not run focus handling when a field is changed from code, so the exit steps are
        // called by hand after the fields are cleared. The same holds for the values set further
        // down.
        for (QLineEdit *field :
             std::initializer_list<QLineEdit *>{u.edtEtiqueta, u.edtEmpresa, u.edtAlmoxarifado, u.edtProduto})
            field->clear();
        edtEmpresaExit();
        edtAlmoxarifadoExit();
        m_lookups->edtExit(u.edtProduto);
        return false;
    }
    u.edtEmpresa->setValue(local->empresa);
    edtEmpresaExit();
    u.edtAlmoxarifado->setValue(local->almoxarifado);
    edtAlmoxarifadoExit();
    u.edtProduto->setValue(local->codigoProduto);
    m_lookups->edtExit(u.edtProduto);
    if (pallet) {
        // The leading P goes and the space after it too: P 4521 leaves 4521 in the pallet field.
        // The label field is emptied so that the search below filters by the pallet and does not
        // look the code up again.
        u.edtPallet->setText(aparado.mid(1).trimmed());
        m_lookups->edtExit(u.edtPallet);
        u.edtEtiqueta->clear();
    }
    // A nested call stops here. Leaving the field with label 123 sets the flag and searches; that
    // search calls this method again, which fills the fields, finds the flag on and returns false,
    // so the search goes on to open the list.
    if (vExecutandoOnExit)
        return false;
    vExecutandoOnExit = true;
    // Its own search ends quietly: what it warned stays warned.
    try {
        // Whatever the search throws ends here, a refusal or a declined confirmation included, so
        // the pallet field is still emptied below.
        B_LocalizarClick();
    } catch (...) {
    }
    if (pallet) {
        u.edtPallet->clear();
        m_lookups->edtExit(u.edtPallet);
    }
    return pallet;
}

// --------------------------------------------------- buttons and the list

void TF_BloqueioProducao::Q_LoteEntradaAfterOpen()
{
    Ui::TF_BloqueioProducao &u = *m_ui;
    // An empty list has no current row, so Q_LoteEntradaAfterScroll returns without touching the
    // buttons and they have to be turned off here. With rows, only B_ConsultaEtiqueta is set and
    // the others are left to the scroll handler.
    u.B_ConsultaEtiqueta->setEnabled(!m_loteEntrada->isEmpty());
    if (m_loteEntrada->isEmpty()) {
        u.B_Bloquear->setEnabled(false);
        u.B_Desbloquear->setEnabled(false);
        u.Spb_DetalhesBloqueio->setEnabled(false);
    }
}

void TF_BloqueioProducao::Q_LoteEntradaAfterScroll()
{
    Ui::TF_BloqueioProducao &u = *m_ui;
    const int row = m_loteEntrada->currentRow();
    if (row < 0)
        return;
    const bool bloqueada =
        m_loteEntrada->asFloat(row, m_loteEntrada->fieldIndex(QStringLiteral("SITUACAO_BLOQUEIO"))) == 1;
    // Index 2 keeps both actions on whatever the current row is, and ValidarSelecaoEtiquetas
    // judges the ticked rows later. With another index a blocked row gives Desbloquear on and
    // Bloquear off, a free row the reverse.
    const bool todos = indiceSituacao() == 2;
    u.B_Bloquear->setEnabled(todos || !bloqueada);
    u.B_Desbloquear->setEnabled(todos || bloqueada);
    u.Spb_DetalhesBloqueio->setEnabled(bloqueada);
}

void TF_BloqueioProducao::Q_LoteEntradaAfterClose()
{
    Ui::TF_BloqueioProducao &u = *m_ui;
    for (QWidget *button : std::initializer_list<QWidget *>{u.B_Bloquear, u.B_Desbloquear, u.B_ConsultaEtiqueta,
                                                            u.Spb_DetalhesBloqueio})
        button->setEnabled(false);
    // Without a list nothing can be ticked, so the totals go back to their empty value.
    // MarcarEtiquetas closes and reopens the query, so it has to show its own totals after that.
    MostraTotais(u.Lbl_QtdeSelecionado, u.Lbl_PesoSelecionado, {});
}

void TF_BloqueioProducao::Spb_DetalhesBloqueioClick()
{
    const int row = m_loteEntrada->currentRow();
    if (row < 0)
        return;
    const double idHistorico = m_loteEntrada->asFloat(
        row, m_loteEntrada->fieldIndex(QStringLiteral("ID_HIST_BLOQUEIO_LOTE_ENTRADA")));
    const auto detalhe = std::make_unique<TF_BloqueioProducaoDetalheEtiqueta>(this);
    detalhe->V_TipoOperacao = QStringLiteral("B");
    detalhe->AbrirSomenteLeitura(idHistorico);
    // The viewer keeps Grava disabled and closes with Rejected, so a look at the details leaves
    // the list and its ticks alone; the search would run again only after a save.
    if (detalhe->exec() == QDialog::Accepted)
        B_LocalizarClick();
}

// ---------------------------------------------------------------- selection

void TF_BloqueioProducao::MarcarEtiquetas(int valor)
{
    Ui::TF_BloqueioProducao &u = *m_ui;
    if (!m_loteEntrada->isOpen())
        return;   // nothing listed, nothing to tick
    const ui::WaitCursor ampulheta;
    TotaisSelecao totais;
    // Two ways to tick. With no filter on the grid the query is run again and returns its rows
    // already marked. With a filter that would also mark the rows it hides, so only the visible
    // ones are changed.
    if (!grid().hasFilter()) {
        // Every row comes back ticked or unticked from the server: the same
        // statement and parameters, only `selecionar` changed.
        m_loteEntrada->close();
        m_loteEntrada->param(QStringLiteral("selecionar")).setAsInteger(valor);
        m_loteEntrada->open();
        // With every row ticked the footer values are the selection's totals. Unticking leaves
        // totais as constructed.
        if (valor == 1)
            totais = {grid().footerValue(QStringLiteral("QUANTIDADE_ETIQUETA")),
                      grid().footerValue(QStringLiteral("PESO"))};
    } else {
        totais = MarcaLinhasVisiveis(grid(), valor == 1, camposEtiquetas());
    }
    MostraTotais(u.Lbl_QtdeSelecionado, u.Lbl_PesoSelecionado, totais);
}

void TF_BloqueioProducao::InverterEtiquetas()
{
    if (!m_loteEntrada->isOpen())
        return;
    const ui::WaitCursor ampulheta;
    const TotaisSelecao totais = InverteSelecao(grid(), camposEtiquetas());
    MostraTotais(m_ui->Lbl_QtdeSelecionado, m_ui->Lbl_PesoSelecionado, totais);
}

void TF_BloqueioProducao::Spb_ExportaExcelClick()
{
    if (!m_loteEntrada->isOpen() || m_loteEntrada->isEmpty())
        return;
    const QString tick = QStringLiteral("SELECIONADO");
    grid().setColumnVisible(tick, false);
    // The guard brings the tick column back even when the export throws, which would otherwise
    // leave the user with no column to select rows in.
    const auto mostra = qScopeGuard([this, tick] { grid().setColumnVisible(tick, true); });
    ui::ExportaGridExcel(grid());
}

// -------------------------------------------------------- block and release

int TF_BloqueioProducao::ContarSelecionados() const
{
    return abaEtiquetasAtiva() ? ContaSelecionados(grid()) : 0;
}

// Looks only at ticked rows the grid displays and changes nothing. The statuses are not judged
// here but later, by PrepararListaSelecionados, so both must pass before a dialog is opened.
void TF_BloqueioProducao::ValidarSelecaoEtiquetas(const QString &operacao)
{
    if (!m_loteEntrada->isOpen())
        return;
    const int situacao = m_loteEntrada->fieldIndex(QStringLiteral("SITUACAO_BLOQUEIO"));
    const int documento = m_loteEntrada->fieldIndex(QStringLiteral("NUMERO_DOCUMENTO"));
    int bloqueadas = 0, livres = 0, comDocumento = 0;
    for (int row : grid().displayRows()) {
        if (!grid().isTicked(row))
            continue;
        (m_loteEntrada->asFloat(row, situacao) == 1 ? bloqueadas : livres)++;
        if (!m_loteEntrada->value(row, documento).toString().isEmpty())
            ++comDocumento;
    }
    if (bloqueadas > 0 && livres > 0)
        ui::refuse(QStringLiteral("Não é permitido selecionar etiquetas Bloqueadas e Desbloqueadas ao mesmo tempo! Por "
                                  "favor, refaça a seleção!"));
    if (operacao == QLatin1String("B") && bloqueadas > 0)
        ui::refuse(QStringLiteral("Para utilizar o botão \"Bloquear\" é necessário selecionar registros desbloqueados! "
                                  "Por favor, refaça a seleção!"));
    if (operacao == QLatin1String("D") && livres > 0)
        ui::refuse(QStringLiteral("Para utilizar o botão \"Desbloquear\" é necessário selecionar registros bloqueados! "
                                  "Por favor, refaça a seleção!"));
    // The release of single labels (liberaEtiquetas) does not run the LiberaBloqueios statement on
    // their block, so labels under a document go through the tab that releases the block itself.
    if (operacao == QLatin1String("D") && comDocumento > 0)
        ui::refuse(QStringLiteral("Para desbloquear etiquetas que possuem Número de Documento, utilize a aba Documentos "
                                  "Bloqueados! Por favor, refaça a seleção!"));
}

bool TF_BloqueioProducao::PrepararListaSelecionados(const QString &operacao)
{
    if (!abaEtiquetasAtiva() || !m_loteEntrada->isOpen())
        return false;
    // Every row of the list, not only those the grid shows; the cursor stays.
    const ui::WaitCursor ampulheta;
    // No value means a ticked row has a status that forbids blocking; an empty vector means no row
    // is ticked. The caller gets false for both. On a release the statuses are not tested, so only
    // the empty case can fail.
    const std::optional<std::vector<qint64>> ids = EtiquetasDaOperacao(*m_loteEntrada, operacao);
    return ids && !ids->empty();
}

void TF_BloqueioProducao::B_BloquearClick()
{
    if (!m_loteEntrada->isOpen() || m_loteEntrada->isEmpty())
        return;
    if (ContarSelecionados() == 0)
        ui::refuse(AvisoSemSelecao);
    ValidarSelecaoEtiquetas(QStringLiteral("B"));
    if (!PrepararListaSelecionados(QStringLiteral("B"))) {
        ui::warning(AvisoStatus + QStringLiteral(" Por favor verifique."));
        return;
    }
    if (!ui::confirmation(QStringLiteral("Confirma o Bloqueio dos Produtos selecionados?")))
        return;
    abrirDialogoBloqueio(QStringLiteral("B"));
}

void TF_BloqueioProducao::B_DesbloquearClick()
{
    if (!m_loteEntrada->isOpen() || m_loteEntrada->isEmpty())
        return;
    if (ContarSelecionados() == 0)
        ui::refuse(AvisoSemSelecao);
    ValidarSelecaoEtiquetas(QStringLiteral("D"));
    if (!PrepararListaSelecionados(QStringLiteral("D")))
        ui::refuse(AvisoStatus);
    if (!ui::confirmation(QStringLiteral("Confirma o Desbloqueio do(s) Produto(s) selecionado(s)?")))
        return;
    abrirDialogoBloqueio(QStringLiteral("D"));
}

void TF_BloqueioProducao::abrirDialogoBloqueio(const QString &tipoOperacao)
{
    const auto dialogo = std::make_unique<TF_BloqueioProducaoDetalhe>(this);
    dialogo->tipoOperacao = tipoOperacao;
    dialogo->V_CodigoEmpresa = m_ui->edtEmpresa->Value();
    // 0 from the labels tab, 1 from elsewhere. ExecutaBloqueioDesbloqueio makes the same
    // distinction on a release: 0 frees the single labels, another value frees whole blocks.
    dialogo->V_TipoOperacaoDocumento = abaEtiquetasAtiva() ? 0 : 1;
    // The labels the preparation accepted (the ticks cannot change meanwhile).
    dialogo->V_Identificadores = EtiquetasDaOperacao(*m_loteEntrada, tipoOperacao).value_or(std::vector<qint64>{});
    if (dialogo->exec() == QDialog::Accepted)
        B_LocalizarClick();
}

} // namespace orbex::quality
