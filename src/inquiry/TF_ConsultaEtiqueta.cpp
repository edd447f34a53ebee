/*
 * Looks up one box label and shows its details, its history and the status of the chosen
 * operation. A reading, typed or from the serial reader, goes through localizarEtiqueta, which
 * cuts the label number out of it by the bar code settings; the number given in consultation mode
 * and the one behind btnLocalizar are used uncut. Each way ends in abreEtiqueta, whose open sets
 * off Q_LoteEntradaAfterOpen: that opens the history, colours the status panel and fills the
 * labels. The history model's reset selects the first panel on the way.
 */
#include "inquiry/TF_ConsultaEtiqueta.h"

#include "data/SqlResource.h"
#include "data/U_ORBEX.h"
#include "db/Database.h"
#include "db/Query.h"
#include "devices/Sounds.h"
#include "devices/serial/SerialReader.h"
#include "inquiry/PainelHistorico.h"
#include "inquiry/TF_ConsultaEtiquetaDetalhe.h"
#include "inquiry/TF_ConsultaEtiquetaEnderecamento.h"
#include "inquiry/TF_ImpressaoEtiquetasMensagem.h"
#include "ui/DateFormat.h"
#include "ui/FieldFace.h"
#include "ui/Guard.h"
#include "ui/Messages.h"
#include "ui/NumberFormat.h"
#include "ui/WaitCursor.h"
#include "ui/widgets/Caption.h"
#include "ui/widgets/ExitCheck.h"
#include "ui_TF_ConsultaEtiqueta.h"

#include <QKeyEvent>
#include <QShowEvent>
#include <algorithm>

namespace orbex::inquiry {

namespace {

const SqlFile sql(QStringLiteral(":/inquiry/TF_ConsultaEtiqueta.sql"));

// Shared by the declared weight fields and the details box, so both show weights with three
// decimals.
const QString kMascaraPeso = QStringLiteral("##,###,##0.000");

// The status panel's colour by the newest operation's COR.
QColor corDoStatus(int cor)
{
    // Any value but 0 and 1 is grey; the constructor passes -1 for the colour before the first
    // lookup.
    switch (cor) {
    case 0: return QColor(0, 128, 0);
    case 1: return QColor(255, 0, 0);
    default: return QColor(128, 128, 128);
    }
}

// A value of the label's row as the details box shows it.
QString textoDoCampo(const db::Query &query, const char *campo, const QString &mascara = {})
{
    // A missing column, an empty result and a NULL all give an empty text, so the calls that fill
    // the labels also clear them when nothing was found.
    const int coluna = query.fieldIndex(QLatin1String(campo));
    if (coluna < 0 || query.isEmpty() || query.isNull(0, coluna))
        return {};
    switch (query.field(coluna).type) {
    case db::FieldType::Date:
        return db::dateAndTimeOfNumber(query.asFloat(0, coluna)).first.toString(ui::shortDateFormat());
    case db::FieldType::DateTime: {
        const auto [dia, hora] = db::dateAndTimeOfNumber(query.asFloat(0, coluna));
        // Midnight is read as a date without a time: 00:00:00 shows the date alone, 14:30:00 is
        // added after it.
        return hora == QTime(0, 0) ? dia.toString(ui::shortDateFormat())
                                   : dia.toString(ui::shortDateFormat()) + hora.toString(QStringLiteral(" hh:mm:ss"));
    }
    case db::FieldType::Float:
    case db::FieldType::Integer:
        if (!mascara.isEmpty())
            return ui::formatNumber(query.asFloat(0, coluna), mascara);
        // Codes and counts as they are: no thousands separators.
        {
            // 12345 stays 12345 rather than being grouped as a quantity, and the shortest form
            // adds no trailing zeros: 2.5 gets one decimal, 3 none.
            QLocale local;
            local.setNumberOptions(QLocale::OmitGroupSeparator);
            return local.toString(query.asFloat(0, coluna), 'f', QLocale::FloatingPointShortest);
        }
    default:
        return query.value(0, coluna).toString();
    }
}

} // namespace

// Cuts every character up to the space from both ends, control characters included, which
// trimmed() would not do for all of them: STX 7891 CR LF gives 7891. Characters inside the text
// stay, and localizarEtiqueta judges those. A text of nothing but such characters comes back
// empty.
QString aparaLeitura(const QString &texto)
{
    qsizetype inicio = 0, fim = texto.size();
    while (inicio < fim && texto.at(inicio).unicode() <= ' ')
        ++inicio;
    while (fim > inicio && texto.at(fim - 1).unicode() <= ' ')
        --fim;
    return texto.mid(inicio, fim - inicio);
}

TF_ConsultaEtiqueta::TF_ConsultaEtiqueta(QWidget *parent)
    : TF_Single_Form5(parent), m_ui(std::make_unique<Ui::TF_ConsultaEtiqueta>())
{
    setObjectName(QStringLiteral("F_ConsultaEtiqueta"));
    setupForm(*m_ui);
    Ui::TF_ConsultaEtiqueta &u = *m_ui;
    B_Sair()->setText(QStringLiteral("<F10> &Sair"));
    B_Sair()->setMinimumWidth(75);
    resize(990, 614 + 40);

    // The shop-floor message window, shared by every message of the window.
    createMessageWindow(this);

    m_loteEntrada = new db::Query(QStringLiteral("Data_Base"), this);
    m_loteEntrada->setObjectName(QStringLiteral("Q_LoteEntrada"));
    m_loteEntrada->setText(sql("Q_LoteEntrada"));
    for (const char *data : {"DATA_PRODUCAO", "DATA_ETIQUETA_ORDEM", "DATA_VALIDADE", "DATA_CANCELAMENTO",
                             "DATA_RECEPCAO", "DATA_FATURAMENTO", "DATA_DEVOLUCAO", "DATA_ESTORNO", "DATA_REQUISICAO",
                             "DATA_ABATE"})
        m_loteEntrada->declareField(QLatin1String(data), db::FieldType::DateTime);
    for (const char *peso : {"PESO_BRUTO", "TARA_TOTAL", "PESO_LIQUIDO"})
        m_loteEntrada->declareField(QLatin1String(peso), db::FieldType::Float, kMascaraPeso);
    m_loteEntrada->declareField(QStringLiteral("QUANTIDADE"), db::FieldType::Float);

    m_operacoes = new db::Query(QStringLiteral("Data_Base"), this);
    m_operacoes->setObjectName(QStringLiteral("Q_Operacoes"));
    m_operacoes->setText(sql("Q_Operacoes"));
    m_operacoes->declareField(QStringLiteral("DATA_OPERACAO"), db::FieldType::DateTime);
    m_operacoes->declareField(QStringLiteral("SEQUENCIA_OPERACAO"), db::FieldType::Integer);
    m_operacoes->declareField(QStringLiteral("COR"), db::FieldType::Integer);

    m_parametroCodigoBarras = new db::Query(QStringLiteral("Data_Base"), this);
    m_parametroCodigoBarras->setObjectName(QStringLiteral("Q_ParametoCodigoBarras"));
    m_parametroCodigoBarras->setText(sql("Q_ParametoCodigoBarras"));
    // Kept, as the others, so that a reading compiles no statement of its own.
    m_parametroNumeroEtiqueta = new db::Query(QStringLiteral("Data_Base"), this);
    m_parametroNumeroEtiqueta->setText(sql("ParametroNumeroEtiqueta"));

    m_historico = new ModeloHistorico(m_operacoes, this);
    u.ctrlgrdOperacao->setModel(m_historico);
    // A view does not own its delegate, so the view is made its parent.
    u.ctrlgrdOperacao->setItemDelegate(new PainelHistorico(u.ctrlgrdOperacao));
    u.ctrlgrdOperacao->setSelectionMode(QAbstractItemView::SingleSelection);
    // Must follow setModel, which gives the view a new selection model: a connection made before
    // it, or kept over another setModel, would listen to the wrong one.
    connect(u.ctrlgrdOperacao->selectionModel(), &QItemSelectionModel::currentChanged, this,
            ui::guarded(this, [this](const QModelIndex &atual) { mostraStatusDaLinha(atual.row()); }));
    // The view, connected since setModel, has already reset itself and dropped its current row, so
    // the row set here stays. The status is also written directly, because an empty history has no
    // row to become current: index(0) is then invalid, its row is -1, and the text is cleared.
    connect(m_historico, &QAbstractItemModel::modelReset, this, ui::guarded(this, [this] {
                const QModelIndex primeira = m_historico->index(0);
                m_ui->ctrlgrdOperacao->setCurrentIndex(primeira);
                mostraStatusDaLinha(primeira.row());
            }));

    // This handler runs inside m_loteEntrada's open and opens m_operacoes itself, so a single open
    // brings label and history.
    connect(m_loteEntrada, &db::Query::afterOpen, this, ui::guarded(this, &TF_ConsultaEtiqueta::Q_LoteEntradaAfterOpen));
    // FormShow hides the panel outside consultation mode; the first history opened brings it back.
    connect(m_operacoes, &db::Query::afterOpen, this, [this] { m_ui->pnlStatus->setVisible(true); });

    connect(u.btnLocalizar, &QAbstractButton::clicked, this, ui::guarded(this, &TF_ConsultaEtiqueta::btnLocalizarClick));
    connect(u.B_DetalhesEtiqueta, &QAbstractButton::clicked, this,
            ui::guarded(this, &TF_ConsultaEtiqueta::B_DetalhesEtiquetaClick));
    connect(u.cbCodBarManual, &QAbstractButton::clicked, this,
            ui::guarded(this, &TF_ConsultaEtiqueta::cbCodBarManualClick));
    ui::onExit(u.edtCodBar, [this] { edtCodBarExit(); });
    ui::onCaptionClick(u.lblEndereco, [this] { lblEnderecoClick(); }, ui::CaptionLook::Link);

    ui::setFieldFace(u.edtCodBar, false);
    QPalette status = u.pnlStatus->palette();
    status.setColor(QPalette::Window, corDoStatus(-1));
    u.pnlStatus->setPalette(status);
}

TF_ConsultaEtiqueta::~TF_ConsultaEtiqueta()
{
    fechaDispositivos();
    freeMessageWindow();
}

// ---------------------------------------------------------------- opening

void TF_ConsultaEtiqueta::AbrirFormModoConsulta(const QString &numeroEtiqueta)
{
    if (numeroEtiqueta.trimmed().isEmpty())
        return;
    // Mode and number are set before exec, because showing the window runs FormShow, which reads
    // both.
    m_modoConsulta = true;
    m_ui->edtCodBar->setText(numeroEtiqueta);
    exec();
}

void TF_ConsultaEtiqueta::showEvent(QShowEvent *event)
{
    TF_Single_Form5::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored. Starting over then would clear the address and hide the status of the label on
    // screen.
    if (!event->spontaneous())
        ui::guard(this, [this] { FormShow(); });
}

// Prepares the window for one of its two modes at each opening by the program. Consultation mode
// locks the input and looks its number up at once; otherwise the registered reader type decides
// between typing and the serial port, and the window waits for a reading.
void TF_ConsultaEtiqueta::FormShow()
{
    Ui::TF_ConsultaEtiqueta &u = *m_ui;
    if (m_modoConsulta) {
        ui::setFieldFace(u.edtCodBar, false);
        u.edtCodBar->setReadOnly(true);
        u.cbCodBarManual->setEnabled(false);
        u.btnLocalizar->hide();
        // The quality window hands over the label number itself, not a
        // reading: it is looked up as it stands, not cut by a layout.
        m_dadosEntrada = aparaLeitura(u.edtCodBar->text());
        if (!m_dadosEntrada.isEmpty())
            buscaEtiqueta(m_dadosEntrada);
    } else {
        // Fills m_parametroPeriferico, which pausarLeitor and retomarLeitor consult later too, so
        // it must be loaded before any reading can arrive.
        devices::CarregarParametrizacaoPeriferico(EmpresaAtual(), NomeTerminal(), m_parametroPeriferico);
        if (m_parametroPeriferico.TipoLeitor != QLatin1String("S")) {
            // A keyboard reader, or no registration: typing is the only way in.
            u.cbCodBarManual->setChecked(true);
            // setChecked emits no clicked signal, so the handler that enables the field and gives
            // it the focus is called by hand.
            cbCodBarManualClick();
            u.cbCodBarManual->setEnabled(false);
        } else {
            abreLeitorSerial();
        }
        m_playerOk = devices::soundAvailable(devices::Sound::Ok);
        u.edtCodBar->selectAll();
        u.pnlStatus->hide();
        u.B_DetalhesEtiqueta->setEnabled(false);
    }
    // Consultation mode shows no address, so its link is inactive.
    u.lblEndereco->clear();
}

// The reader is created and connected once, then kept: connecting again at each opening would
// handle every packet several times. Closing it first lets the port be opened anew with the
// settings just read from the configuration. A port that does not open is told in a message, and
// the window stays up.
void TF_ConsultaEtiqueta::abreLeitorSerial()
{
    if (!m_leitor) {
        m_leitor = new devices::SerialReader(this);
        connect(m_leitor, &devices::SerialReader::packet, this,
                ui::guarded(this, &TF_ConsultaEtiqueta::ComDataPacket2Packet));
    }
    m_leitor->close();
    const devices::PortSettings porta = devices::readPortIni();
    if (!m_leitor->open(porta))
        mensagem(QStringLiteral("Não foi possível iniciar o leitor na porta: ") + porta.port);
}

void TF_ConsultaEtiqueta::fechaDispositivos()
{
    if (m_leitor)
        m_leitor->close();
}

void TF_ConsultaEtiqueta::B_SairClick()
{
    fechaDispositivos();
    TF_Single_Form5::B_SairClick();
}

bool TF_ConsultaEtiqueta::FormKeyPress(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F10:
        // Goes through the button, so that the key leaves the window the same way as a click.
        B_Sair()->click();
        return true;
    case Qt::Key_F9:
        // Also in consultation mode, where the button is hidden.
        ui::guard(this, [this] { btnLocalizarClick(); });
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter confirms the reading and keeps the field, its text selected,
        // for the next one.
        if (focusWidget() == m_ui->edtCodBar) {
            ui::guard(this, [this] { edtCodBarExit(); });
            return true;
        }
        break;
    default:
        break;
    }
    return TF_Single_Form5::FormKeyPress(event);
}

// ---------------------------------------------------------------- input

void TF_ConsultaEtiqueta::cbCodBarManualClick()
{
    // The check box alone decides whether the field takes typing; its face follows, and the focus
    // moves there only when typing is allowed.
    Ui::TF_ConsultaEtiqueta &u = *m_ui;
    const bool manual = u.cbCodBarManual->isChecked();
    u.edtCodBar->setEnabled(manual);
    ui::setFieldFace(u.edtCodBar, manual);
    if (manual)
        u.edtCodBar->setFocus();
}

// Runs when the field is left and, from FormKeyPress, on Enter. An empty field does nothing, so
// passing through it neither looks anything up nor shows a message.
void TF_ConsultaEtiqueta::edtCodBarExit()
{
    const QString texto = aparaLeitura(m_ui->edtCodBar->text());
    if (texto.isEmpty())
        return;
    m_dadosEntrada = texto;
    localizarEtiqueta();
}

void TF_ConsultaEtiqueta::ComDataPacket2Packet(const QString &pacote)
{
    m_dadosEntrada = aparaLeitura(pacote);
    // The settings are first asked for by length alone, with no column named: a reading whose
    // length has no registration is turned down here, before the reader is paused or a label is
    // searched. localizarEtiqueta then asks again for each column it needs.
    carregarParametroCodigoBarras(int(m_dadosEntrada.size()), QString());
    if (m_parametroCodigoBarras->isEmpty()) {
        ui::information(QStringLiteral("Códio de Barras não parametrizado!"));
        return;
    }
    // The lookup works on m_dadosEntrada, which every packet overwrites, so the reader rests until
    // the lookup is over.
    pausarLeitor();
    // Done in a destructor so that the reader resumes and the reading is forgotten however the
    // lookup ends, by a return or by an exception.
    struct Retoma {
        TF_ConsultaEtiqueta *janela;
        ~Retoma() { janela->retomarLeitor(); janela->m_dadosEntrada.clear(); }
    } retoma{this};
    localizarEtiqueta();
}

void TF_ConsultaEtiqueta::btnLocalizarClick()
{
    // Takes the field as the label number itself, with no cutting by the settings. It also leaves
    // out mostraBusca, so there is neither a sound nor a message: the outcome shows in the labels
    // and in the details button.
    abreEtiqueta(m_ui->edtCodBar->text().trimmed());
}

// ---------------------------------------------------------------- lookup

void TF_ConsultaEtiqueta::carregarParametroCodigoBarras(int comprimento, const QString &campo)
{
    // One query object serves every column, so it holds only the settings asked for last: a caller
    // has to take its values before asking for the next column.
    m_parametroCodigoBarras->close();
    m_parametroCodigoBarras->param(QStringLiteral("CAMPO_CHAVE")).setAsInteger(comprimento);
    m_parametroCodigoBarras->param(QStringLiteral("COLUNA_RELACIONADA")).setAsString(campo);
    m_parametroCodigoBarras->open();
}

void TF_ConsultaEtiqueta::localizarEtiqueta()
{
    Ui::TF_ConsultaEtiqueta &u = *m_ui;
    // Nothing to look up: the text is selected so that the next typing replaces it.
    if (m_dadosEntrada.isEmpty()) {
        u.edtCodBar->selectAll();
        return;
    }
    const ui::WaitCursor hourglass;
    const int comprimento = int(m_dadosEntrada.size());
    // Decided inside the batch but acted on after it, because the message has to wait until the
    // batch has ended.
    bool valida = false;
    {
        // The reading's settings, the label and its history read together;
        // the batch ends before any message is on screen.
        const db::Database::ReadBatch leituras(m_loteEntrada->database());
        // The first row's value, or 0 when the length has no settings for the column asked for.
        const auto primeiro = [this](const char *campo) {
            db::Query &q = *m_parametroCodigoBarras;
            return q.isEmpty() ? qint64(0) : qint64(q.asFloat(0, q.fieldIndex(QLatin1String(campo))));
        };
        carregarParametroCodigoBarras(comprimento, QStringLiteral("NUMERO_CAIXA"));
        qint64 quantidade = primeiro("QTD_DIGITOS");
        // Both values of NUMERO_CAIXA must be taken before the next call, which reopens the same
        // query for CODIGO_FABRICA.
        const qint64 inicio = primeiro("POSICAO");
        carregarParametroCodigoBarras(comprimento, QStringLiteral("CODIGO_FABRICA"));
        const qint64 digitosFabrica = primeiro("QTD_DIGITOS");

        db::Query &imprimeEmpresa = *m_parametroNumeroEtiqueta;
        imprimeEmpresa.close();
        imprimeEmpresa.open();
        // With the parameter at 1, the factory's digits count as part of the label number: 10
        // digits for the box and 2 for the factory make 12, still from the box's own position. No
        // row, a NULL or any other value leaves the 10.
        if (!imprimeEmpresa.isEmpty() && !imprimeEmpresa.isNull(0, 0) && imprimeEmpresa.asFloat(0, 0) == 1.0)
            quantidade += digitosFabrica;

        // The label number: `quantidade` characters from `inicio` (from 1).
        const qint64 desde = std::max<qint64>(inicio, 1) - 1;
        // POSICAO counts from 1 and mid() from 0: position 3 with 10 digits takes indexes 2 to 11.
        // A position of 0 or less is read as 1, and a start beyond the reading gives an empty
        // number.
        m_numeroCaixa = quantidade > 0 && desde < comprimento ? m_dadosEntrada.mid(desde, quantidade) : QString();
        // A reading with control characters inside (line noise on the serial
        // line) is no barcode: nothing of it is looked up.
        const bool ruido = std::any_of(m_dadosEntrada.cbegin(), m_dadosEntrada.cend(),
                                       [](QChar c) { return c.unicode() < ' ' || c.unicode() == 0x7f; });
        // A reading too short for its settings is refused: 12 digits from position 15 of a
        // 20-character reading leave only 6. A quantity of 0 passes, with an empty number.
        valida = !ruido && quantidade >= 0 && m_numeroCaixa.size() >= quantidade;
        if (valida)
            leEtiqueta(m_numeroCaixa);
    }
    if (!valida) {
        mensagem(QStringLiteral("Código de barra inválido !"));
        return;
    }
    mostraBusca();
}

// The way in for a number that needs no cutting. The read is kept apart from the display so that
// localizarEtiqueta can end its batch between the two.
void TF_ConsultaEtiqueta::buscaEtiqueta(const QString &numeroCaixa)
{
    leEtiqueta(numeroCaixa);
    mostraBusca();
}

void TF_ConsultaEtiqueta::leEtiqueta(const QString &numeroCaixa)
{
    Ui::TF_ConsultaEtiqueta &u = *m_ui;
    if (u.edtCodBar->text() != numeroCaixa)   // a typed number is already there: no new layout of the field
        u.edtCodBar->setText(numeroCaixa);
    // Its open fills the labels through the signal, so on return the outcome is already on screen
    // and mostraBusca has only to report it.
    abreEtiqueta(numeroCaixa.trimmed());
}

// Tells the user how the lookup ended, from m_loteEntrada's rows, so it must come after the read.
// Not found clears the field and shows the message; found gives the sound and selects the text,
// ready to be overwritten by the next reading.
void TF_ConsultaEtiqueta::mostraBusca()
{
    Ui::TF_ConsultaEtiqueta &u = *m_ui;
    if (m_loteEntrada->isEmpty()) {
        u.edtCodBar->clear();
        // A reading that arrives while the message is on screen adds no second one.
        TF_ImpressaoEtiquetasMensagem *janela = F_ImpressaoEtiquetasMensagem();
        if (!janela || !janela->isVisible())
            mensagem(QStringLiteral("Caixa não localizada !"));
        return;
    }
    tocarSomOK();
    u.edtCodBar->selectAll();
}

void TF_ConsultaEtiqueta::abreEtiqueta(const QString &numeroCaixa)
{
    const ui::WaitCursor hourglass;
    // The label and its history read together (inside a reading's batch, in that one).
    const db::Database::ReadBatch leituras(m_loteEntrada->database());
    // Closed before its parameter changes, so that open runs the statement again for the new
    // number.
    m_loteEntrada->close();
    m_loteEntrada->param(QStringLiteral("NUMERO_CAIXA")).setAsString(numeroCaixa);
    // "Detalhes" follows the lookup's outcome (Q_LoteEntradaAfterOpen), set
    // once instead of switched off and on again at every reading.
    try {
        m_loteEntrada->open();
    } catch (...) {
        // A failed open never reaches Q_LoteEntradaAfterOpen, and the button would stay enabled
        // from the label before. The exception still goes on to the caller.
        m_ui->B_DetalhesEtiqueta->setEnabled(false);
        throw;
    }
}

void TF_ConsultaEtiqueta::Q_LoteEntradaAfterOpen()
{
    Ui::TF_ConsultaEtiqueta &u = *m_ui;
    const bool achou = !m_loteEntrada->isEmpty();
    u.B_DetalhesEtiqueta->setEnabled(achou);
    if (achou) {
        // The history is asked for with the number as the label's row holds it, not with the text
        // that was typed or read.
        m_operacoes->close();
        m_operacoes->param(QStringLiteral("NUMERO_CAIXA")).setAsString(
            m_loteEntrada->value(0, m_loteEntrada->fieldIndex(QStringLiteral("NUMERO_CAIXA"))).toString());
        m_operacoes->open();
        // The colour of the newest operation, once per lookup.
        const int cor = m_operacoes->isEmpty() || m_operacoes->isNull(0, m_operacoes->fieldIndex(QStringLiteral("COR")))
            ? 0
            : int(m_operacoes->asFloat(0, m_operacoes->fieldIndex(QStringLiteral("COR"))));
        // The palette is set only when the colour differs, which spares the panel a needless
        // repaint when labels of the same status follow each other.
        if (u.pnlStatus->palette().color(QPalette::Window) != corDoStatus(cor)) {
            QPalette status = u.pnlStatus->palette();
            status.setColor(QPalette::Window, corDoStatus(cor));
            u.pnlStatus->setPalette(status);
        }
    } else {
        // Closing resets the history model to no rows, which also clears the status text, so
        // nothing of the label before stays beside a failed lookup.
        m_operacoes->close();
    }
    // Called for both outcomes: with no row each text comes out empty and the labels are cleared.
    mostraDetalhes();
}

void TF_ConsultaEtiqueta::mostraDetalhes()
{
    Ui::TF_ConsultaEtiqueta &u = *m_ui;
    const db::Query &q = *m_loteEntrada;
    const std::pair<QLabel *, const char *> campos[] = {
        {u.txtProduto, "DESCRICAO"},        {u.txtLote, "NUMERO_LOTE"},         {u.txtQuantidade, "QUANTIDADE"},
        {u.txtAlmoxarifado, "ALMOXARIFADO"}, {u.txtCamara, "CAMARA"},           {u.lblEndereco, "ENDERECO"},
        {u.txtOrdemProducao, "ID_TABELA_PCP"}, {u.txtSif, "CODIGO_SIF"},        {u.txtDataProducao, "DATA_PRODUCAO"},
        {u.txtEmissao, "DATA_ETIQUETA"},    {u.txtDataValidade, "DATA_VALIDADE"}, {u.txtPallet, "ID_PALLET"},
        {u.txtSituacaoPallet, "SITUACAO_PALLET"}, {u.txtHabilitacao, "SIGLA"},
    };
    // Shown without a mask, so numbers among these fields, such as the quantity or the pallet,
    // have no thousands separators; the three weights below get theirs.
    for (const auto &[rotulo, campo] : campos)
        rotulo->setText(textoDoCampo(q, campo));
    u.txtPesoBruto->setText(textoDoCampo(q, "PESO_BRUTO", kMascaraPeso));
    u.txtTara->setText(textoDoCampo(q, "TARA_TOTAL", kMascaraPeso));
    u.txtPesoLiquido->setText(textoDoCampo(q, "PESO_LIQUIDO", kMascaraPeso));
}

void TF_ConsultaEtiqueta::mostraStatusDaLinha(int linha)
{
    // A closed query, a missing column, or row -1 for no current panel gives an empty status. The
    // row is the same in list and query, as the model shows the query's rows one to one.
    const int coluna = m_operacoes->isOpen() ? m_operacoes->fieldIndex(QStringLiteral("STATUS")) : -1;
    m_ui->txtStatus->setText(coluna >= 0 && linha >= 0 && linha < m_operacoes->rowCount()
                                 ? m_operacoes->value(linha, coluna).toString()
                                 : QString());
}

// ---------------------------------------------------------------- detail windows

void TF_ConsultaEtiqueta::B_DetalhesEtiquetaClick()
{
    // The values below are read from row 0, so there must be a label on hand; without one the
    // click does nothing.
    if (!m_ui->B_DetalhesEtiqueta->isEnabled() || m_loteEntrada->isEmpty())
        return;
    TF_ConsultaEtiquetaDetalhe detalhe(this);
    detalhe.exibirDetalhes(m_loteEntrada->asFloat(0, m_loteEntrada->fieldIndex(QStringLiteral("ID_LOTE_ENTRADA"))),
                           m_loteEntrada->value(0, m_loteEntrada->fieldIndex(QStringLiteral("DATA_PRODUCAO"))).toDateTime());
}

void TF_ConsultaEtiqueta::lblEnderecoClick()
{
    // An empty address is no link. That covers consultation mode, where FormShow clears the label
    // after the lookup.
    if (m_ui->lblEndereco->text().isEmpty() || m_loteEntrada->isEmpty())
        return;
    TF_ConsultaEtiquetaEnderecamento enderecamento(this);
    // The query runs before the window is shown, so a label with no address history gets a message
    // instead of an empty list.
    enderecamento.abre(m_loteEntrada->asFloat(0, m_loteEntrada->fieldIndex(QStringLiteral("ID_LOTE_ENTRADA"))));
    if (enderecamento.Q_Enderecamento().isEmpty()) {
        mensagem(QStringLiteral("Etiqueta sem Histórico de Endereçamento!"));
        return;
    }
    enderecamento.exec();
}

// ---------------------------------------------------------------- devices and messages

void TF_ConsultaEtiqueta::tocarSomOK()
{
    // The sound was looked for when the window opened; without it a plain beep still confirms the
    // reading.
    if (m_playerOk)
        devices::playSound(devices::Sound::Ok);
    else
        devices::beep();
}

void TF_ConsultaEtiqueta::pausarLeitor()
{
    // The reader object outlives a change of registration between two openings, so its existence
    // alone does not tell that the serial reader is in use.
    if (m_leitor && m_parametroPeriferico.TipoLeitor == QLatin1String("S"))
        m_leitor->pause();
}

void TF_ConsultaEtiqueta::retomarLeitor()
{
    if (m_leitor && m_parametroPeriferico.TipoLeitor == QLatin1String("S"))
        m_leitor->resume();
}

void TF_ConsultaEtiqueta::mensagem(const QString &texto)
{
    // Without the shared message window the text is dropped, so callers need not check for it.
    if (TF_ImpressaoEtiquetasMensagem *janela = F_ImpressaoEtiquetasMensagem())
        janela->exibirOk(texto);
}

} // namespace orbex::inquiry
