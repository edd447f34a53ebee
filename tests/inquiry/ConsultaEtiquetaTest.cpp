// The label inquiry through its real windows on both engines: every kind of
// history row with its texts, status and colour; the label query's two
// tables; consultation mode from the quality window (button and double
// click); the barcode cut and the failure messages; the traceability origins
// and the addressing fall-backs.
#include "db/Database.h"
#include "db/Query.h"
#include "inquiry/InquiryPlant.h"
#include "inquiry/TF_ConsultaEtiqueta.h"
#include "inquiry/TF_ConsultaEtiquetaDetalhe.h"
#include "inquiry/TF_ConsultaEtiquetaEnderecamento.h"
#include "inquiry/TF_ImpressaoEtiquetasMensagem.h"
#include "quality/window/QualityWindow.h"
#include "server/SeedTerminais.h"
#include "support/Screenshots.h"
#include "support/SoundDouble.h"

#include <QAbstractItemView>
#include <QTableView>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace orbex::test {
namespace {

using inquiry::TF_ConsultaEtiqueta;
using inquiry::TF_ImpressaoEtiquetasMensagem;

// Stands for SQL NULL in compared texts. A null QVariant and an empty string both become an empty
// QString, so without this mark a null LINHA_1 would pass as "", and the history does use null,
// empty and single-blank lines for different cases.
const QString Nulo = QStringLiteral("<null>");

// The fixture builds on QualityWindow, which supplies the database, `plant` and the `messages`
// record, and adds the box builder, the sound double and two ways to drive a blocking window:
// consulta() runs checks inside the inquiry while it is modal, and mensagens() records and answers
// the shop-floor message boxes that an action raises.
class Inquiry : public QualityWindow {
protected:
    // The base class runs first because the box builder is made from its `plant`. The environment
    // is set here, before a test body builds its window; a test that needs another workstation
    // must overwrite ClientName after this call, as SerialInquiry does.
    void SetUp() override
    {
        QualityWindow::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so it has
        // to be asked for here; going on would dereference a plant that may not exist.
        if (IsSkipped() || HasFailure())
            return;
        caixas = std::make_unique<InquiryPlant>(*plant);
        // No registration for this workstation: the window takes typing only.
        qputenv("ClientName", QByteArrayLiteral("SEMCADASTRO1"));
        // Paths that lead to no file make the window fall back to the beep, which SoundDouble
        // counts. That is how the tests hear that a label was found.
        qputenv("QC_SOUND_OK", QByteArrayLiteral("/nonexistent/Ok.wav"));
        qputenv("QC_SOUND_ERRO", QByteArrayLiteral("/nonexistent/Erro.wav"));
    }
    // GoogleTest calls this after a failed SetUp too, so each step must bear having nothing to
    // undo: unsetting an absent variable and resetting an empty pointer do no harm. The order
    // mirrors SetUp, with the box builder gone before the base class tears down.
    void TearDown() override
    {
        qunsetenv("ClientName");
        qunsetenv("QC_SOUND_OK");
        qunsetenv("QC_SOUND_ERRO");
        caixas.reset();
        QualityWindow::TearDown();
    }

    QVariant valor(const QString &sql) { return scalar(testDb(), sql); }
    // A null result converts to 0, so an id that a query did not find turns up as "0" in the
    // expected text and fails in the comparison, not here.
    qint64 id(const QString &sql) { return valor(sql).toLongLong(); }

    // The inquiry in consultation mode on `numero`; `check` runs while it shows.
    void consulta(const QString &numero, const std::function<void(TF_ConsultaEtiqueta &)> &check)
    {
        // The checks live in a callback, so a window that never appeared would leave them unrun
        // and the test green. This flag turns that case into a failure.
        bool viu = false;
        // Armed before the window opens, because AbrirFormModoConsulta does not come back to this
        // code until the modal window is closed.
        WhenModal<TF_ConsultaEtiqueta> quando([&](TF_ConsultaEtiqueta *janela) {
            viu = true;
            check(*janela);
            // An ASSERT inside `check` returns from `check` alone, so this line still runs, the
            // modal loop ends and the test can go on to its next case.
            janela->reject();
        });
        TF_ConsultaEtiqueta janela;
        janela.AbrirFormModoConsulta(numero);
        EXPECT_TRUE(viu) << "the inquiry showed";
    }

    // The shop-floor messages shown while `acao` runs, each answered with OK.
    QStringList mensagens(const std::function<void()> &acao)
    {
        QStringList vistas;
        // A zero-interval timer fires whenever the event loop is idle, including the nested loop
        // of a modal box. That lets this code press OK while `acao` is still blocked further down
        // the same call stack.
        QTimer timer;
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            // The cast passes over a null active widget and any modal window of another class. A
            // test can therefore run a WhenModal watcher beside this timer: the watcher closes its
            // own window and the timer answers only the message boxes.
            if (auto *m = qobject_cast<TF_ImpressaoEtiquetasMensagem *>(QApplication::activeModalWidget())) {
                vistas << m->panel1();
                m->BitBtn1Click();
            }
        });
        // Started before the action, since the action may not return until its message has been
        // answered. The timer is local, so it stops when this function returns.
        timer.start();
        acao();
        return vistas;
    }

    // Reads a cell by column name and keeps null apart from empty text: a null gives Nulo, an
    // empty string stays "".
    static QString linha(const db::Query &q, int row, const char *campo)
    {
        const int c = q.fieldIndex(QLatin1String(campo));
        return q.isNull(row, c) ? Nulo : q.value(row, c).toString();
    }
    // The traceability window's lines: day, lot, origin, weight.
    static std::vector<QStringList> linhasDoDetalhe(const db::Query &q)
    {
        std::vector<QStringList> linhas;
        // The day and the weight are read by position, 0 and 3, and the other two by name, so the
        // query's column order matters here. QString::number writes up to six significant digits
        // without trailing zeros: 61.5 gives "61.5" and 40.0 gives "40", the form the expected
        // lines use.
        for (int row = 0; row < q.rowCount(); ++row)
            linhas.push_back({q.value(row, 0).toDate().toString(Qt::ISODate), linha(q, row, "LOTE_RECEPCAO"),
                              linha(q, row, "PROCEDENCIA"), QString::number(q.asFloat(row, 3))});
        return linhas;
    }
    // Takes the colour from the panel's palette, not from painted pixels, so it sees what the
    // window assigned whatever the style draws. The panel is found by its object name, which the
    // window must keep.
    static QColor corDoStatus(TF_ConsultaEtiqueta &janela)
    {
        return janela.findChild<QWidget *>(QStringLiteral("pnlStatus"))->palette().color(QPalette::Window);
    }
    // A key as the user presses it: to the control that has the focus.
    static void tecla(QWidget &janela, Qt::Key key)
    {
        // focusWidget() may be null or may name a child that is hidden at the moment; the key then
        // goes to the window itself. Otherwise it starts at the focused control and reaches the
        // window only if that control lets it pass, as with a real keyboard.
        QWidget *alvo = janela.focusWidget();
        QTest::keyClick(alvo && alvo->isVisible() ? alvo : &janela, key);
    }
    static QString texto(TF_ConsultaEtiqueta &janela, const char *nome)
    {
        return janela.findChild<QLabel *>(QLatin1String(nome))->text();
    }

    // Registers one layout for 44-character readings. Positions count from 1: the box number takes
    // 20 to 29, the plant code 30 to 33 and the product 1 to 5. With `imprimeEmpresa` false the
    // session's company gets IMPRIME_EMPRESA 0 and the other one 1; with true it is the reverse.
    // The identifiers are fixed (layout 1, items 1 to 3), so call it once in a test and give
    // further layouts other numbers.
    void layouts(bool imprimeEmpresa)
    {
        plant->insertRow(QStringLiteral("PARAMETRO_CODIGO_BARRAS"),
                         {{"ID_PARAMETRO_CODIGO_BARRAS", qint64(1)}, {"DESCRICAO", QStringLiteral("CAIXA 44")},
                          {"CAMPO_CHAVE", qint64(44)}});
        int n = 0;
        for (auto [coluna, posicao, digitos] : {std::tuple{"NUMERO_CAIXA", 20, 10}, std::tuple{"CODIGO_FABRICA", 30, 4},
                                                std::tuple{"CODIGO_PRODUTO", 1, 5}})
            plant->insertRow(QStringLiteral("ITEM_PARAMETRO_CODIGO_BARRAS"),
                             {{"ID_ITEM_PARAMETRO_CODIGO_BARRAS", qint64(++n)}, {"ID_PARAMETRO_CODIGO_BARRAS", qint64(1)},
                              {"COLUNA_RELACIONADA", QString::fromLatin1(coluna)}, {"POSICAO", qint64(posicao)},
                              {"QTD_DIGITOS", qint64(digitos)}});
        // The other company's setting is the opposite one: only the session's company counts.
        for (const qint64 empresa : {PlantFixture::Empresa, PlantFixture::OutraEmpresa})
            plant->insertRow(QStringLiteral("PARAMETRO_NUMERO_ETIQUETA"),
                             {{"CODIGO_EMPRESA", empresa},
                              {"IMPRIME_EMPRESA", qint64(imprimeEmpresa == (empresa == PlantFixture::Empresa) ? 1 : 0)}});
    }

    // Built in SetUp and null when the base class skipped or failed.
    std::unique_ptr<InquiryPlant> caixas;
    // GoogleTest makes a new fixture object for each test, so the beep count starts afresh there;
    // a test with several readings sets it back itself.
    SoundDouble sons;
};

// --------------------------------------------------------------- history

struct Esperado {
    // The number to look up, as the user would read it, and the operation expected in the newest
    // history row.
    QString numero, operacao;
    QStringList linhas;   // LINHA_1 .. LINHA_6, Nulo for a null line
    QString status;
    // Both the value expected in the COR column and the index into the test's `cores` table: 0
    // green, 1 red, 2 grey.
    int cor;
};

// Runs a table of cases against one database. Each case builds its own box, so rows of earlier
// cases stay behind without mixing with it. The inquiry is opened on that box and only the newest
// history row is compared in full; the rows under it are checked through their count.
TEST_P(Inquiry, EachHistoryBranchWithItsTextsStatusAndColour)
{
    InquiryPlant &c = *caixas;
    const QString T = QString::number(c.ordem);
    const auto num = [&](qint64 label) { return c.numero(label); };
    // Runs a query with the label id put in for %1 and gives the id found as text. The plant
    // builders create receipts, orders and the like with ids that are not known beforehand, so the
    // expected lines must read them back.
    const auto de = [&](const char *sql, qint64 label) { return QString::number(id(QString::fromLatin1(sql).arg(label))); };
    // These four lines are shared by production and by consumption in a production order, which
    // repeats them before its own user and date.
    const QString op = QStringLiteral("O.P.: ") + T, linhaProducao = QStringLiteral("Linha de Produção: 5 - DESOSSA BOVINOS"),
                  descricao = QStringLiteral("Descrição: PROGRAMACAO ") + T, familia = QStringLiteral("Família: 7 - BOVINOS");
    const char *recepcaoDe = "SELECT IR.ID_RECEPCAO_PRODUTO FROM LOTE_ENTRADA L INNER JOIN ITEM_RECEPCAO_PRODUTO IR "
                             "ON IR.ID_ITEM_RECEPCAO_PRODUTO = L.ID_ITEM_RECEPCAO_PRODUTO WHERE L.ID_LOTE_ENTRADA = %1";
    const char *pedidoDe = "SELECT IP.SEQUENCIAL_PEDIDO FROM ITEM_PEDIDO_LOTE IPL INNER JOIN ITEM_PEDIDO IP "
                           "ON IP.ID_ITEM_PEDIDO = IPL.ID_ITEM_PEDIDO WHERE IPL.ID_LOTE_ENTRADA = %1";
    // An unused history line holds one blank in most cases, while blocking and release leave null.
    // The comparison keeps the two apart, so use `b` or Nulo according to what the row really
    // holds.
    const QString b = QStringLiteral(" ");

    // Each case is a function, not a ready value, because its rows must exist before their ids can
    // be read for the expected text. The functions capture by reference and run inside this test,
    // while the captured values are still alive.
    const std::vector<std::pair<const char *, std::function<Esperado()>>> casos = {
        {"Produção", [&] {
             const qint64 l = c.produzida();
             return Esperado{num(l), "Produção", {op, linhaProducao, descricao, familia, b, b}, "Produzida", 0};
         }},
        {"Produção Bloqueada", [&] {
             const qint64 l = c.produzida();
             plant->block({l});
             return Esperado{num(l), "Produção Bloqueada",
                             {Nulo, Nulo, "Usuário: QUALIDADE", Nulo, "Setor Responsável: 11 - QUALIDADE",
                              "Motivo Bloqueio: 21 - CONTAMINACAO"}, "Bloqueada", 1};
         }},
        {"Produção Desbloqueada", [&] {
             // The box gets three operations here: production, block, release. The release is
             // given an explicit date so that it is the newest one and comes out in row 0.
             const qint64 l = c.produzida();
             plant->block({l});
             plant->releaseLabel(l, QDateTime(QDate(2026, 12, 6), QTime(9, 0)));
             return Esperado{num(l), "Produção Desbloqueada",
                             {Nulo, Nulo, "Usuário: QUALIDADE", Nulo, "Setor Responsável: 11 - QUALIDADE",
                              "Motivo Desbloqueio: 22 - LIBERADO APOS ANALISE"}, "Desbloqueada", 0};
         }},
        {"Recepção with its invoice", [&] {
             const qint64 l = c.recebida(true);
             const QString r = de(recepcaoDe, l);
             return Esperado{num(l), "Recepção",
                             {"Nota Fiscal: NFE - " + QString::number(r.toLongLong() + 50000) + " - Série: 1",
                              "Categoria: 3 - COMPRA", "Fornecedor: 1 - FAZENDA BOA VISTA", "Recepção Nro: " + r, b, b},
                             "Recepcionada", 0};
         }},
        {"Recepção without an invoice", [&] {
             // Without an invoice the captions remain with nothing after them: the lines are "Nota
             // Fiscal: " with its trailing blank, not null and not the single blank of an unused
             // line.
             const qint64 l = c.recebida(false);
             return Esperado{num(l), "Recepção",
                             {"Nota Fiscal: ", "Categoria: ", "Fornecedor: 1 - FAZENDA BOA VISTA",
                              "Recepção Nro: " + de(recepcaoDe, l), b, b}, "Recepcionada", 0};
         }},
        {"Recepção - NFe Cancelada", [&] {
             // The second flag gives the receipt a cancelled invoice. The line then has its own
             // form, without "NFE -" and the dash, the partner is called Cliente, and a
             // cancellation date is added. The status is still "Recepcionada" in green: only the
             // operation's name tells of the cancellation.
             const qint64 l = c.recebida(false, true);
             return Esperado{num(l), "Recepção - NFe Cancelada",
                             {"Nota Fiscal: 7001 Série: 2", "Categoria: 4 - VENDA INTERNA", "Cliente: 1 - FAZENDA BOA VISTA",
                              "Recepção Nro: " + de(recepcaoDe, l), "Data Cancelamento: 01/12/2026", b},
                             "Recepcionada", 0};
         }},
        {"Expedição", [&] {
             const qint64 l = c.expedida(false);
             return Esperado{num(l), "Expedição",
                             {"Pedido Nro: " + de(pedidoDe, l), "Categoria: 4 - VENDA INTERNA",
                              "Cliente: 1 - MERCADO CENTRAL LTDA", b, "Usuário: EXPEDICAO", b}, "Expedida", 0};
         }},
        {"Faturamento", [&] {
             const qint64 l = c.expedida(true);
             return Esperado{num(l), "Faturamento",
                             {"Nota Fiscal: NFE - 8001 - Série: 1", "Categoria: 4 - VENDA INTERNA",
                              "Cliente: 1 - MERCADO CENTRAL LTDA", "Pedido Nro: " + de(pedidoDe, l), b, b}, "Vendida", 2};
         }},
        {"Devolução", [&] {
             const qint64 l = c.devolvida();
             // The occurrence number is not on the label: it is reached from the label's return
             // item to the return lot that holds it.
             const QString bo = de("SELECT LD.ID_BOLETIM_OCORRENCIA_DEV FROM LOTE_ENTRADA L INNER JOIN ITEM_LOTE_DEVOLUCAO I "
                                   "ON I.ID_ITEM_LOTE_DEVOLUCAO = L.ID_ITEM_LOTE_DEVOLUCAO INNER JOIN LOTE_DEVOLUCAO LD "
                                   "ON LD.ID_LOTE_DEVOLUCAO = I.ID_LOTE_DEVOLUCAO WHERE L.ID_LOTE_ENTRADA = %1", l);
             return Esperado{num(l), "Devolução",
                             {"Nota Fiscal: NFE - 9001 - Série: 3", "Categoria: 3 - COMPRA",
                              "Cliente: 1 - MERCADO CENTRAL LTDA", "B.O.: " + bo, b, b}, "Devolvida", 0};
         }},
        {"Requisição", [&] {
             const qint64 l = c.requisitada();
             const QString q = de("SELECT RPI.ID_REQUISICAO_PRODUTO FROM LOTE_ENTRADA L INNER JOIN REQUISICAO_PRODUTO_ITEM RPI "
                                  "ON RPI.ID_REQUISICAO_PRODUTO_ITEM = L.ID_REQUISICAO_PRODUTO_ITEM "
                                  "WHERE L.ID_LOTE_ENTRADA = %1", l);
             return Esperado{num(l), "Requisição", {"Nro Requisição: " + q, "Usuário: ALMOX", b, b, b, b}, "Requisitada", 2};
         }},
        {"Cancelada em Inventário", [&] {
             const qint64 l = c.canceladaEmInventario();
             const QString i = de("SELECT IP.ID_INVENTARIO FROM INVENTARIO_CANCELADAS IC INNER JOIN INVENTARIO_PRODUTO IP "
                                  "ON IP.ID_INVENTARIO_PRODUTO = IC.ID_INVENTARIO_PRODUTO WHERE IC.ID_LOTE_ENTRADA = %1", l);
             return Esperado{num(l), "Cancelada em Inventário",
                             {"Nro Inventário: " + i, "Almoxarifado: 10 - ESTOQUE PRODUTO ACABADO", b, b, b, b}, "Cancelada", 1};
         }},
        {"Consumo em O.P.", [&] {
             const qint64 l = c.consumida();
             return Esperado{num(l), "Consumo em O.P.",
                             {op, linhaProducao, descricao, familia, "Usuário: DESOSSA",
                              "Data Movimentação: 03/12/2026 11:05:00"}, "Consumida Produção", 2};
         }},
        {"Desclassificação Quartos, six of seven reasons by time", [&] {
             // Seven reasons are recorded but a history row has six text lines, so MOTIVO 1 to
             // MOTIVO 6 are expected and the seventh must not appear.
             const qint64 l = c.desclassificada(7);
             QStringList linhas;
             for (int n = 1; n <= 6; ++n)
                 linhas << QStringLiteral("Motivo - MOTIVO %1").arg(n);
             return Esperado{num(l), "Desclassificação Quartos", linhas, "Quarto Desclassificado", 2};
         }},
        {"Reclassificação", [&] {
             const qint64 l = c.reclassificada();
             const QString x = de("SELECT ID_TRANSFORMACAO_PRODUTO FROM TRANSFORMACAO_PRODUTO_ITEM WHERE ID_LOTE_ENTRADA = %1", l);
             return Esperado{num(l), "Reclassificação",
                             {"Transformação Loja: " + x, "Almoxarifado Destino: 11 - ESTOQUE CONGELADOS",
                              "Produto Destino: 1002 - ALCATRA BOVINA", b, "Quantidade de Peças: 12", b}, "Reclassificado", 0};
         }},
        {"Estorno Produção", [&] {
             // A reversed box takes its number from the test, so the expected number is a literal.
             // Its row is kept in LOTE_ENTRADA_ESTORNO, which is where the next two cases read
             // their ids, using the id this builder returns.
             c.estornada(QStringLiteral("8000000001"), InquiryPlant::Estorno::Producao, QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
             return Esperado{"8000000001", "Estorno Produção",
                             {"Usuário: PCP", "Motivo: 9 - ETIQUETA DANIFICADA", "Almoxarifado: 10 - ESTOQUE PRODUTO ACABADO",
                              b, "OP: " + T + " - PROGRAMACAO " + T, b}, "Estornada", 1};
         }},
        {"Excluída - Devolução Física", [&] {
             const qint64 e = c.estornada(QStringLiteral("8000000002"), InquiryPlant::Estorno::Devolucao,
                                          QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
             const QString bo = de("SELECT ID_BOLETIM_OCORRENCIA_DEV FROM LOTE_ENTRADA_ESTORNO WHERE ID_LOTE_ENTRADA = %1", e);
             return Esperado{"8000000002", "Excluída - Devolução Física",
                             {"Usuário: PCP", "Almoxarifado: 10 - ESTOQUE PRODUTO ACABADO", "B.O.: " + bo,
                              "Cliente: 1-MERCADO CENTRAL LTDA", b, b}, "Excluída", 1};
         }},
        {"Excluída - Recepção de Produtos", [&] {
             const qint64 e = c.estornada(QStringLiteral("8000000003"), InquiryPlant::Estorno::Recepcao,
                                          QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
             const QString r = de("SELECT ID_RECEPCAO_PRODUTO FROM LOTE_ENTRADA_ESTORNO WHERE ID_LOTE_ENTRADA = %1", e);
             return Esperado{"8000000003", "Excluída - Recepção de Produtos",
                             {"Usuário: PCP", "Almoxarifado: 10 - ESTOQUE PRODUTO ACABADO", "Recepção Nro.: " + r,
                              "Fornecedor: 8-FAZENDA BOA VISTA LTDA", b, b}, "Excluída", 1};
         }},
    };
    // Indexed by COR, so the order is part of the check: changing it would alter the meaning of
    // the last value in each case.
    const QColor cores[] = {QColor(0, 128, 0), QColor(255, 0, 0), QColor(128, 128, 128)};
    for (const auto &[nome, cria] : casos) {
        SCOPED_TRACE(nome);
        // Creates the rows, and so must come before the lookup. The result outlives the call
        // below, whose callback refers to it.
        const Esperado e = cria();
        consulta(e.numero, [&](TF_ConsultaEtiqueta &janela) {
            const db::Query &h = janela.Q_Operacoes();
            // These fatal checks leave the callback only. They keep the reads of row 0 from
            // running on a closed or empty query, while consulta() still closes the window.
            ASSERT_TRUE(h.isOpen());
            ASSERT_FALSE(h.isEmpty());
            // The newest operation is the case's, first in the list.
            EXPECT_EQ(linha(h, 0, "OPERACAO"), e.operacao);
            QStringList linhas;
            for (const char *campo : {"LINHA_1", "LINHA_2", "LINHA_3", "LINHA_4", "LINHA_5", "LINHA_6"})
                linhas << linha(h, 0, campo);
            EXPECT_EQ(linhas, e.linhas);
            EXPECT_EQ(linha(h, 0, "STATUS"), e.status);
            EXPECT_EQ(linha(h, 0, "COR").toInt(), e.cor);
            // The list runs newest first and the numbering oldest first, so the top row's number
            // equals the row count: a box produced, blocked and released shows 3, 2, 1 from the
            // top.
            EXPECT_EQ(linha(h, 0, "SEQUENCIA_OPERACAO").toInt(), h.rowCount()) << "numbered oldest first";
            EXPECT_EQ(corDoStatus(janela), cores[e.cor]);
            EXPECT_EQ(texto(janela, "txtStatus"), e.status);
        });
    }
}

// Four events are written, production, block and two identical releases, and three rows must come
// back. The second half moves the list's current row and shows that the status text follows it
// while the panel's colour does not.
TEST_P(Inquiry, DuplicateRowsDroppedAndStatusFollowsTheCurrentPanel)
{
    const qint64 l = caixas->produzida();
    plant->block({l});
    // The same release twice at the same second: one panel.
    for (int i = 0; i < 2; ++i)
        plant->releaseLabel(l, QDateTime(QDate(2026, 12, 6), QTime(9, 0)));
    consulta(caixas->numero(l), [&](TF_ConsultaEtiqueta &janela) {
        const db::Query &h = janela.Q_Operacoes();
        ASSERT_EQ(h.rowCount(), 3);
        EXPECT_EQ(linha(h, 0, "OPERACAO"), QStringLiteral("Produção Desbloqueada"));
        EXPECT_EQ(linha(h, 2, "OPERACAO"), QStringLiteral("Produção"));
        EXPECT_EQ(corDoStatus(janela), QColor(0, 128, 0));
        auto *lista = janela.findChild<QListView *>(QStringLiteral("ctrlgrdOperacao"));
        // Row 1 is the block, whose own colour is red. The text changes to "Bloqueada", yet the
        // panel keeps the green that the lookup took from row 0.
        lista->setCurrentIndex(lista->model()->index(1, 0));
        EXPECT_EQ(texto(janela, "txtStatus"), QStringLiteral("Bloqueada"));
        EXPECT_EQ(corDoStatus(janela), QColor(0, 128, 0)) << "the colour is set once per lookup";
    });
}

TEST_P(Inquiry, ANoHistoryBoxIsGreenAndTheDetailsShowItsRow)
{
    PlantFixture::Label caixa;   // no production order: no history
    caixa.numeroCaixa = QStringLiteral("7000000001");
    // Chosen to show the whole number format: a thousands point, a decimal comma and three
    // decimals. Gross is net plus tare, 1234.5 + 0.75 = 1235.25, shown as "1.235,250".
    caixa.peso = 1234.5;
    caixa.camara = PlantFixture::Camara;
    plant->label(caixa);
    plant->execute(QStringLiteral("UPDATE LOTE_ENTRADA SET TARA_TOTAL = 0.75 WHERE NUMERO_CAIXA = '7000000001'"), {});
    consulta(caixa.numeroCaixa, [&](TF_ConsultaEtiqueta &janela) {
        // An empty history is no failed lookup: the label row was found, so its fields are filled,
        // the panel takes the default green and the details button stays enabled. For an unknown
        // number that button is disabled instead.
        EXPECT_TRUE(janela.Q_Operacoes().isEmpty());
        EXPECT_EQ(corDoStatus(janela), QColor(0, 128, 0));
        EXPECT_EQ(texto(janela, "txtProduto"), QStringLiteral("1001 - PICANHA BOVINA"));
        EXPECT_EQ(texto(janela, "txtPesoLiquido"), QStringLiteral("1.234,500"));
        EXPECT_EQ(texto(janela, "txtTara"), QStringLiteral("0,750"));
        EXPECT_EQ(texto(janela, "txtPesoBruto"), QStringLiteral("1.235,250"));
        EXPECT_EQ(texto(janela, "txtCamara"), QStringLiteral("CAMARA RESFRIADOS"));
        EXPECT_EQ(texto(janela, "txtEmissao"), QStringLiteral("01/12/2026 08:00:00"));
        EXPECT_EQ(texto(janela, "txtAlmoxarifado"), QStringLiteral("10 - ESTOQUE PRODUTO ACABADO"));
        EXPECT_TRUE(janela.findChild<QToolButton *>(QStringLiteral("B_DetalhesEtiqueta"))->isEnabled());
    });
}

// --------------------------------------------------------------- label query

TEST_P(Inquiry, ABoxInBothTablesShowsItsLatestRowByTimeNotByText)
{
    // Active label printed on 2 January 2027; the reversed one on 31 December
    // 2026, whose day-first text "31/12/2026" sorts above "02/01/2027".
    caixas->produzida(QStringLiteral("6000000001"), QDateTime(QDate(2027, 1, 2), QTime(8, 0)));
    caixas->estornada(QStringLiteral("6000000001"), InquiryPlant::Estorno::Producao, QDateTime(QDate(2026, 12, 31), QTime(8, 0)));
    consulta(QStringLiteral("6000000001"), [&](TF_ConsultaEtiqueta &janela) {
        const db::Query &q = janela.Q_LoteEntrada();
        // One row comes from each table, the active label and the reversed one. The window's
        // fields show row 0; the reversal reason identifies row 1 as the reversed box.
        ASSERT_EQ(q.rowCount(), 2);
        EXPECT_EQ(linha(q, 0, "DATA_ETIQUETA"), QStringLiteral("02/01/2027 08:00:00"));
        EXPECT_EQ(texto(janela, "txtEmissao"), QStringLiteral("02/01/2027 08:00:00"));
        EXPECT_EQ(linha(q, 1, "MOTIVO_ESTORNO"), QStringLiteral("9 - ETIQUETA DANIFICADA"));
    });
}

// --------------------------------------------------------------- consultation mode

TEST_P(Inquiry, TheQualityWindowOpensItOnTheCurrentRowByButtonAndDoubleClick)
{
    // The box is produced and blocked before the window opens and searches, so that the search for
    // that situation lists exactly this one row. Both ways into the inquiry then act on it.
    const qint64 l = caixas->produzida();
    plant->block({l});
    open();
    search("RdG_Situacao_2");
    ASSERT_EQ(list().rowCount(), 1);
    auto *botao = w<QAbstractButton>("B_ConsultaEtiqueta");
    EXPECT_TRUE(botao->isVisible());
    EXPECT_TRUE(botao->isEnabled());
    // Used for both entries, the button and the double click, so that they must open the inquiry
    // in the same state: number filled in and read-only, manual typing and the search button out
    // of reach, and the two operations already loaded. It closes the window itself, since the
    // caller is blocked until then.
    const auto confere = [&](TF_ConsultaEtiqueta *janela) {
        EXPECT_TRUE(janela->modoConsulta());
        auto *campo = janela->findChild<QLineEdit *>(QStringLiteral("edtCodBar"));
        EXPECT_EQ(campo->text(), caixas->numero(l));
        EXPECT_TRUE(campo->isReadOnly());
        EXPECT_FALSE(janela->findChild<QCheckBox *>(QStringLiteral("cbCodBarManual"))->isEnabled());
        EXPECT_FALSE(janela->findChild<QToolButton *>(QStringLiteral("btnLocalizar"))->isVisible());
        EXPECT_EQ(texto(*janela, "lblEndereco"), QString()) << "no address link in consultation mode";
        EXPECT_EQ(janela->Q_Operacoes().rowCount(), 2);
        EXPECT_EQ(corDoStatus(*janela), QColor(255, 0, 0));
        EXPECT_FALSE(janela->playerOkHabilitado());
        // F9 still looks the field's text up, and then the address shows.
        tecla(*janela, Qt::Key_F9);
        EXPECT_EQ(texto(*janela, "lblEndereco"), QStringLiteral("RUA 01 NIVEL 01"));
        janela->reject();
    };
    {
        // The braces end this watcher before the next one is armed; two at once would both react
        // to the second window.
        WhenModal<TF_ConsultaEtiqueta> quando(confere);
        botao->click();
        EXPECT_TRUE(quando.shown);
    }
    {
        WhenModal<TF_ConsultaEtiqueta> quando(confere);
        // Sends the grid's signal directly, which tests what the window does with a double click
        // on row 0 and not the mouse handling of the grid.
        emit grid().rowDoubleClicked(0);
        EXPECT_TRUE(quando.shown);
    }
    // Two openings, and an F9 lookup inside each, give two beeps in total: one for an opening and
    // none for F9.
    EXPECT_EQ(sons.beeps, 2) << "consultation mode beeps for a found label";
}

TEST_P(Inquiry, BlanksOnlyShowNothing)
{
    // No watcher is armed, so the call must return by itself. The label query that was not opened
    // shows that the blanks were turned away before any lookup.
    TF_ConsultaEtiqueta janela;
    janela.AbrirFormModoConsulta(QStringLiteral("   "));
    EXPECT_FALSE(janela.isVisible());
    EXPECT_FALSE(janela.Q_LoteEntrada().isOpen());
}

// --------------------------------------------------------------- readings

TEST_P(Inquiry, TheReadingIsCutByTheLayoutOfItsLength)
{
    layouts(false);
    // One 44-character reading: the label number at 20 (10 digits), the plant code "0042" after it.
    const QString leitura = QStringLiteral("0100101234501122602") + QStringLiteral("1234567890") + QStringLiteral("0042")
        + QStringLiteral("25123112345");
    // The layout is chosen by the reading's length, so a slip in the literal would end as "no
    // layout" further down. The parts are 19 + 10 + 4 + 11 = 44 characters.
    ASSERT_EQ(leitura.size(), 44);
    struct Caso {
        const char *nome;
        int imprimeEmpresa;   // the session company's setting; the other company has the opposite one
        QString numero;
        qint64 empresa = PlantFixture::Empresa;   // the session's current company
    };
    // With the company setting on, the four characters of the plant code follow the ten of the
    // label number: "1234567890" and "0042" give "12345678900042". In the last case the session is
    // on the other company, whose setting is on while the first company's is off, so a window that
    // kept to its first company would cut the short number and miss.
    const Caso casos[] = {{"label number alone", 0, QStringLiteral("1234567890")},
                          {"with the plant code", 1, QStringLiteral("12345678900042")},
                          {"the setting of the company the session switched to", 1, QStringLiteral("12345678900042"),
                           PlantFixture::OutraEmpresa}};
    QStringList produzidas;
    // The last two cases look for the same number. A second box with it would make the label query
    // return two rows, and the check for exactly one would fail.
    for (const Caso &caso : casos)
        if (!produzidas.contains(caso.numero)) {
            caixas->produzida(caso.numero);
            produzidas << caso.numero;
        }
    // One window for every reading: the settings and the session's company change between readings.
    TF_ConsultaEtiqueta janela;
    // Shown once, before the settings change, so a window that kept the first company or the first
    // setting in memory would fail in the later cases. The wait for exposure comes before the
    // typing because key events need a window that can take the focus.
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    auto *campo = janela.findChild<QLineEdit *>(QStringLiteral("edtCodBar"));
    EXPECT_TRUE(campo->isEnabled()) << "no registration: typing forced";
    EXPECT_FALSE(janela.findChild<QCheckBox *>(QStringLiteral("cbCodBarManual"))->isEnabled());
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The company is switched by a database function for the session, so it is called through
        // a SELECT on the test's own connection.
        scalar(testDb(), QStringLiteral("SELECT set_empresa(:E) AS R"),
               [&](db::Query &q) { q.param(QStringLiteral("E")).setAsFloat(double(caso.empresa)); });
        // Gives the case's company the wanted setting and the other rows its opposite: with :I = 1
        // they get 1 - 1 = 0. Only a lookup that filters by the session's company can then cut the
        // number as expected.
        plant->execute(QStringLiteral("UPDATE PARAMETRO_NUMERO_ETIQUETA SET IMPRIME_EMPRESA = CASE WHEN CODIGO_EMPRESA = :E "
                                      "THEN :I ELSE 1 - :I END"),
                       {{"E", caso.empresa}, {"I", qint64(caso.imprimeEmpresa)}});
        // The count runs through the whole test, so it is set back before each reading for the
        // check of exactly one beep.
        sons.beeps = 0;
        campo->setFocus();
        campo->clear();
        QTest::keyClicks(campo, leitura);
        // Only the Return key is wrapped, because it is what starts the lookup. An unexpected
        // message box is recorded and closed, so it shows up as a failure and does not hang the
        // test.
        const QStringList vistas = mensagens([&] { QTest::keyClick(campo, Qt::Key_Return); });
        EXPECT_TRUE(vistas.isEmpty()) << vistas.join(u'|').toStdString();
        EXPECT_EQ(campo->text(), caso.numero) << "the field shows the cut number";
        ASSERT_EQ(janela.Q_LoteEntrada().rowCount(), 1);
        EXPECT_EQ(linha(janela.Q_LoteEntrada(), 0, "NUMERO_CAIXA"), caso.numero);
        EXPECT_EQ(sons.beeps, 1) << "no OK sound file: the beep";
        // The number stays selected and the field keeps the focus, so the first character of the
        // next reading replaces the old text and nobody has to clear it.
        EXPECT_EQ(campo->selectedText(), caso.numero);
        EXPECT_EQ(janela.focusWidget(), campo) << "the field waits for the next reading";
    }
}

TEST_P(Inquiry, EachFailureHasItsMessage)
{
    layouts(false);
    // The box exists, so the first message below is not for lack of a box: typed with Return, ten
    // characters go through the layouts, and the only layout is for 44. The same text is found
    // later with F9, which uses it as it stands.
    caixas->produzida(QStringLiteral("1234567890"));
    TF_ConsultaEtiqueta janela;
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    auto *campo = janela.findChild<QLineEdit *>(QStringLiteral("edtCodBar"));
    // Puts the text in at once and ends it with Return, as a finished reading, and gives back the
    // messages it raised.
    const auto digita = [&](const QString &texto) {
        campo->setFocus();
        campo->setText(texto);
        return mensagens([&] { QTest::keyClick(campo, Qt::Key_Return); });
    };
    // A typed text of a length without a layout: no label number, not found.
    EXPECT_EQ(digita(QStringLiteral("1234567890")), QStringList{QStringLiteral("Caixa não localizada !")});
    EXPECT_EQ(campo->text(), QString());
    // A 44-character reading of an unknown number.
    EXPECT_EQ(digita(QString(19, u'0') + QStringLiteral("9999999999") + QString(15, u'0')),
              QStringList{QStringLiteral("Caixa não localizada !")});
    // Localizar: the text as it stands, found without a layout, and silence when unknown.
    campo->setText(QStringLiteral("1234567890"));
    EXPECT_TRUE(mensagens([&] { tecla(janela, Qt::Key_F9); }).isEmpty());
    EXPECT_EQ(janela.Q_LoteEntrada().rowCount(), 1);
    campo->setText(QStringLiteral("5555555555"));
    EXPECT_TRUE(mensagens([&] { tecla(janela, Qt::Key_F9); }).isEmpty());
    EXPECT_TRUE(janela.Q_LoteEntrada().isEmpty());
    // The details need a label row, so an unknown number disables their button although F9 says
    // nothing about it.
    EXPECT_FALSE(janela.findChild<QToolButton *>(QStringLiteral("B_DetalhesEtiqueta"))->isEnabled());
    // A serial packet of a length without a layout: the information box only.
    messages.clear();
    // Feeds the packet straight to the window's handler, so no serial port is needed here. The
    // information box lands in `messages`, which mensagens() does not read; it was cleared above
    // so that only this packet's text is compared.
    janela.ComDataPacket2Packet(QStringLiteral("12345\r"));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Códio de Barras não parametrizado!")});
    // A serial packet that ends before the label number does: invalid, and no label query.
    plant->insertRow(QStringLiteral("PARAMETRO_CODIGO_BARRAS"), {{"ID_PARAMETRO_CODIGO_BARRAS", qint64(2)},
                                                                  {"DESCRICAO", QStringLiteral("CURTO")},
                                                                  {"CAMPO_CHAVE", qint64(25)}});
    // This layout accepts 25 characters but looks for the number at 20 to 29. A packet of 19 + 6
    // characters matches it by length and still holds only six of the ten digits. Layout 2 and
    // item 10 stay clear of the identifiers that layouts() uses.
    plant->insertRow(QStringLiteral("ITEM_PARAMETRO_CODIGO_BARRAS"),
                     {{"ID_ITEM_PARAMETRO_CODIGO_BARRAS", qint64(10)}, {"ID_PARAMETRO_CODIGO_BARRAS", qint64(2)},
                      {"COLUNA_RELACIONADA", QStringLiteral("NUMERO_CAIXA")}, {"POSICAO", qint64(20)},
                      {"QTD_DIGITOS", qint64(10)}});
    // The earlier lookups left the query open. Closing it makes the isOpen() checks below prove
    // that the two invalid packets started no label query.
    janela.Q_LoteEntrada().close();
    EXPECT_EQ(mensagens([&] { janela.ComDataPacket2Packet(QString(19, u'0') + QStringLiteral("123456")); }),
              QStringList{QStringLiteral("Código de barra inválido !")});
    EXPECT_FALSE(janela.Q_LoteEntrada().isOpen());
    // Line noise inside a reading of a known length: invalid, nothing looked up.
    QString ruido = QString(19, u'0') + QStringLiteral("1234567890") + QString(15, u'0');
    // Index 25 is position 26, inside the label number at 20 to 29. The length is still 44, so the
    // layout is found and the control character alone makes the reading invalid.
    ruido[25] = QChar(0x01);
    EXPECT_EQ(mensagens([&] { janela.ComDataPacket2Packet(ruido); }),
              QStringList{QStringLiteral("Código de barra inválido !")});
    EXPECT_FALSE(janela.Q_LoteEntrada().isOpen());
    janela.close();
}

// --------------------------------------------------------------- detail windows

TEST_P(Inquiry, AddressingWithItsFallBacksAndWithoutRows)
{
    // Two boxes alike but for their movements: `l` gets three, `sem` none. Together they cover the
    // filled window and the message shown in its place.
    const qint64 l = caixas->produzida();
    const qint64 sem = caixas->produzida();
    const auto movimento = [&](qint64 label, QVariant camara, QVariant endereco, int dia) {
        plant->insertRow(QStringLiteral("ENDERECAMENTO_CAIXA"),
                         {{"ID_ENDERECAMENTO_CAIXA", plant->newId()}, {"ID_LOTE_ENTRADA", label}, {"ID_CAMARA", camara},
                          {"ID_ENDERECO_ALMOXARIFADO", endereco}, {"DATA", QDateTime(QDate(2026, 12, dia), QTime(8, 0))},
                          {"USUARIO", QStringLiteral("CAMARISTA")}});
    };
    // A null that still carries the integer type, so that the parameter is bound as a number for
    // both engines.
    const QVariant nulo(QMetaType(QMetaType::LongLong));
    movimento(l, PlantFixture::OutraCamara, PlantFixture::OutroEndereco, 2);   // its own room and address
    movimento(l, nulo, PlantFixture::OutroEndereco, 3);                       // the address's room
    movimento(l, PlantFixture::OutraCamara, nulo, 4);                         // the box's address
    inquiry::TF_ConsultaEtiquetaEnderecamento enderecamento;
    // Label ids are passed to the detail windows as double, which holds whole numbers exactly up
    // to 2 to the power 53.
    enderecamento.abre(double(l));
    const db::Query &q = enderecamento.Q_Enderecamento();
    // The movements come oldest first, so rows 0, 1 and 2 are those of 2, 3 and 4 December. The
    // second takes its room from its address, and the third, which has no address, takes "RUA 01
    // NIVEL 01" from the box.
    ASSERT_EQ(q.rowCount(), 3);
    const QStringList camaras{linha(q, 0, "DESCRICAO_CAMARA"), linha(q, 1, "DESCRICAO_CAMARA"), linha(q, 2, "DESCRICAO_CAMARA")};
    const QStringList enderecos{linha(q, 0, "DESCRICAO_ENDERECO"), linha(q, 1, "DESCRICAO_ENDERECO"),
                                linha(q, 2, "DESCRICAO_ENDERECO")};
    EXPECT_EQ(camaras, (QStringList{"CAMARA CONGELADOS", "CAMARA CONGELADOS", "CAMARA CONGELADOS"}));
    EXPECT_EQ(enderecos, (QStringList{"RUA 02 NIVEL 01", "RUA 02 NIVEL 01", "RUA 01 NIVEL 01"}));
    saveScreenshot(&enderecamento, QStringLiteral("TF_ConsultaEtiquetaEnderecamento"));

    // Through the inquiry's address link: the window, or the message when the box has no movements.
    const auto clica = [&](qint64 label) {
        QStringList vistas;
        TF_ConsultaEtiqueta janela;
        janela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
        janela.findChild<QLineEdit *>(QStringLiteral("edtCodBar"))->setText(caixas->numero(label));
        tecla(janela, Qt::Key_F9);
        auto *link = janela.findChild<QLabel *>(QStringLiteral("lblEndereco"));
        // The link shows the box's own address, so it is there for `sem` too, although that box
        // has no movement to list.
        ASSERT_EQ(link->text(), QStringLiteral("RUA 01 NIVEL 01"));
        WhenModal<inquiry::TF_ConsultaEtiquetaEnderecamento> quando([](auto *w) { w->reject(); });
        // Both outcomes are provided for: the watcher closes the addressing window, and the timer
        // in mensagens() answers the message. The next check then demands exactly one of the two,
        // window without message or message without window.
        vistas = mensagens([&] { QTest::mouseClick(link, Qt::LeftButton); });
        EXPECT_EQ(quando.shown, vistas.isEmpty());
        if (label == sem) {
            EXPECT_EQ(vistas, QStringList{QStringLiteral("Etiqueta sem Histórico de Endereçamento!")});
        }
        janela.close();
    };
    clica(l);
    clica(sem);
}

// Company 1's slaughter lots of farm "FAZENDA SANTA RITA" (LINS/SP), bought under one cattle order: each lot
// with its day and sequence, and one slaughter record of the lot's identifier.
struct LoteAbate {
    qint64 id, sequencia;
    QDate dia;
};
// The slaughter record takes the lot's id, so a QUARTEIO row can name a lot directly through
// ID_REGISTRO_ABATE. Farm and cattle order have the fixed id 1, so a test calls this once with the
// lots it needs.
void abate(PlantFixture &p, std::initializer_list<LoteAbate> lotes)
{
    p.insertRow(QStringLiteral("PROPRIEDADE_RURAL"), {{"ID_PROPRIEDADE_RURAL", qint64(1)}, {"NOME", QStringLiteral("FAZENDA SANTA RITA")},
                                                      {"CIDADE", QStringLiteral("LINS")}, {"UF", QStringLiteral("SP")}});
    p.insertRow(QStringLiteral("ORDEM_COMPRA_GADO"), {{"ID_ORDEM_COMPRA_GADO", qint64(1)}, {"CODIGO_EMPRESA", PlantFixture::Empresa}});
    for (const LoteAbate &lote : lotes) {
        p.insertRow(QStringLiteral("LOTE_ABATE"), {{"ID_LOTE_ABATE", lote.id}, {"CODIGO_EMPRESA", PlantFixture::Empresa},
                                                   {"DATA", QDateTime(lote.dia, QTime(0, 0))}, {"SEQUENCIA", lote.sequencia},
                                                   {"ID_PROPRIEDADE_RURAL", qint64(1)}, {"ID_ORDEM_COMPRA_GADO", qint64(1)}});
        p.insertRow(QStringLiteral("REGISTRO_ABATE"), {{"ID_REGISTRO_ABATE", lote.id}, {"ID_LOTE_ABATE", lote.id}});
    }
}

// Puts each origin into one database and then opens the details on one box per origin. Since they
// live side by side, a query that reached into another origin would show extra lines or wrong
// weights.
TEST_P(Inquiry, EachTraceabilityOrigin)
{
    PlantFixture &p = *plant;
    InquiryPlant &c = *caixas;
    // Slaughter: lot 1 on 1 December, company 1, with a weighed carcass.
    abate(p, {{1, 3, QDate(2026, 12, 1)}});
    p.insertRow(QStringLiteral("CARCACA_PESAGEM"), {{"ID_CARCACA_PESAGEM", qint64(1)}, {"ID_LOTE_ABATE", qint64(1)}, {"PESO", 250.0}});
    // The expected origin text comes from the database function that composes it, not from a
    // literal. The check that follows keeps two empty texts from passing as equal.
    const QString origem = scalar(testDb(), QStringLiteral("SELECT propriedade_rural_lote_cidade(1)")).toString();
    ASSERT_FALSE(origem.isEmpty());

    // Bone-in: a quarter of its own order, without a weighing.
    p.execute(QStringLiteral("UPDATE PRODUTO SET TIPO_CLASSIFICACAO = 'CCO' WHERE SEQUENCIAL_PRODUTO = 1"), {});
    const qint64 quarto = c.produzida();
    p.insertRow(QStringLiteral("QUARTEIO"), {{"ID_QUARTEIO", p.newId()}, {"ID_LOTE_ENTRADA", quarto}, {"ID_TABELA_PCP", c.ordem},
                                             {"ID_REGISTRO_ABATE", qint64(1)}, {"BANDA", qint64(1)}, {"PESO", 61.5}});
    // Offal: the day's lots of the company, each with the box's weight.
    p.insertRow(QStringLiteral("PRODUTO"), {{"SEQUENCIAL_PRODUTO", qint64(3)}, {"CODIGO_PRODUTO", qint64(1003)},
                                            {"DESCRICAO", QStringLiteral("FIGADO BOVINO")}, {"CODIGO_MATERIAL", qint64(501)},
                                            {"TIPO_CLASSIFICACAO", QStringLiteral("MIU")}, {"ATIVO", qint64(1)}});
    PlantFixture::Label miudo;
    miudo.produto = 3;
    miudo.tabelaPcp = c.ordem;
    miudo.peso = 18.0;
    const qint64 miudos = p.label(miudo);
    // Received quarters weighed by a boneless box's order, from two receptions, one with a SIF.
    const qint64 ordemDesossa = p.newId(), tabela = p.productionOrder();
    // Boxes refer to ID_TABELA_PCP and weighings to ID_ORDEM_PRODUCAO. This row joins the two;
    // without it no weighing could be traced from a box's order.
    p.insertRow(QStringLiteral("ORDEM_PRODUCAO"), {{"ID_ORDEM_PRODUCAO", ordemDesossa}, {"ID_TABELA_PCP", tabela}});
    std::vector<qint64> recepcoes;
    // One pass for each reception, the first without a SIF and the second with one. Each has two
    // quarters weighed at 20, which must come out as a single line of 40, with " - SIF: 4321" only
    // on the second.
    for (const char *sif : {"", "4321"}) {
        const qint64 recepcao = p.receipt();
        recepcoes.push_back(recepcao);
        const qint64 rastreado = p.tracedItem(recepcao, QStringLiteral("GTA"), QStringLiteral("L1"), QString::fromLatin1(sif));
        const qint64 item = p.receiptItem(recepcao);
        p.execute(QStringLiteral("UPDATE ITEM_RECEPCAO_PRODUTO SET ID_RECEPCAO_ITEM_RASTREADO = :R WHERE ID_ITEM_RECEPCAO_PRODUTO = :I"),
                  {{"R", rastreado}, {"I", item}});
        for (int i = 0; i < 2; ++i) {
            PlantFixture::Label recebido;
            recebido.itemRecepcao = item;
            recebido.dataAbate = QDate(2026, 11, 25);
            const qint64 r = p.label(recebido);
            const qint64 pesagem = p.debone(r);
            // debone() creates the weighing; this moves it to the boneless box's order and gives
            // it a round weight that is easy to sum.
            p.execute(QStringLiteral("UPDATE PESAGEM_DESOSSA SET ID_ORDEM_PRODUCAO = :O, PESO = 20 WHERE ID_PESAGEM_DESOSSA = :P"),
                      {{"O", ordemDesossa}, {"P", pesagem}});
        }
    }
    PlantFixture::Label desossada;
    desossada.tabelaPcp = tabela;
    desossada.produto = 2;
    const qint64 semOsso = p.label(desossada);
    // A plain label with no order, quarter or receipt, for the case without any origin.
    const qint64 nada = p.label(PlantFixture::Label{});
    // Own slaughter deboned: a quarter of lot 1 weighed (55) by the order of a box printed on 2 December. The
    // quarter shows its weighing's weight; a boneless box of an order that weighed nothing reads the quarters
    // weighed by the orders of every box printed on its day.
    const qint64 ordemDoDia = p.newId(), tabelaDoDia = p.productionOrder();
    p.insertRow(QStringLiteral("ORDEM_PRODUCAO"), {{"ID_ORDEM_PRODUCAO", ordemDoDia}, {"ID_TABELA_PCP", tabelaDoDia}});
    const qint64 quartoPesado = c.produzida();
    p.insertRow(QStringLiteral("QUARTEIO"), {{"ID_QUARTEIO", p.newId()}, {"ID_LOTE_ENTRADA", quartoPesado}, {"ID_TABELA_PCP", c.ordem},
                                             {"ID_REGISTRO_ABATE", qint64(1)}, {"BANDA", qint64(2)}, {"PESO", 60.0}});
    // The quarter was recorded with 60 and its weighing with 55, different on purpose: the
    // expected 55 shows that the weighing wins. The weighing is created while the parameters are
    // being built, before the update runs.
    p.execute(QStringLiteral("UPDATE PESAGEM_DESOSSA SET ID_ORDEM_PRODUCAO = :O, PESO = 55 WHERE ID_PESAGEM_DESOSSA = :P"),
              {{"O", ordemDoDia}, {"P", p.debone(quartoPesado)}});
    PlantFixture::Label doDia;
    doDia.tabelaPcp = tabelaDoDia;
    doDia.produto = 2;
    // Has an order of its own that weighed nothing, so its lines can only come from the other box
    // printed on the same day, `doDia`.
    PlantFixture::Label avulsa;
    avulsa.tabelaPcp = p.productionOrder();
    avulsa.produto = 2;
    const qint64 caixaDoDia = p.label(doDia), semOssoDoDia = p.label(avulsa);
    // Printed on 2 December at their hours: the day is a range.
    p.execute(QStringLiteral("UPDATE LOTE_ENTRADA SET DATA_IMPRESSA = :D WHERE ID_LOTE_ENTRADA IN (:A, :B)"),
              {{"D", QDateTime(QDate(2026, 12, 2), QTime(14, 30))}, {"A", caixaDoDia}, {"B", semOssoDoDia}});

    struct Caso {
        const char *nome;
        qint64 label;
        std::vector<QStringList> linhas;   // DATA_ABATE, LOTE_RECEPCAO, PROCEDENCIA, PESO
        // Handed to exibirDetalhes as midnight of that day. For offal it selects the slaughter
        // lots, so it must equal lot 1's day; for the boneless box of the day it is the printing
        // day.
        QDate dia = QDate(2026, 12, 1);    // the box's slaughter or production day
    };
    const QString r1 = QString::number(recepcoes[0]), r2 = QString::number(recepcoes[1]);
    const std::vector<Caso> casos = {
        {"bone-in without a weighing: the quarter's weight", quarto, {{"2026-12-01", "3", origem, "61.5"}}},
        {"bone-in with its weighing: the weighing's weight", quartoPesado, {{"2026-12-01", "3", origem, "55"}}},
        {"offal: the day's lot with the box's weight", miudos, {{"2026-12-01", "3", origem, "18"}}},
        {"boneless of an order without weighings: the quarters of the day's boxes", semOssoDoDia,
         {{"2026-12-01", "3", origem, "55"}}, QDate(2026, 12, 2)},
        {"received quarters: one line per reception, summed, with the SIF when traced", semOsso,
         {{"2026-11-25", r1, "1 - FAZENDA BOA VISTA", "40"}, {"2026-11-25", r2, "1 - FAZENDA BOA VISTA - SIF: 4321", "40"}}},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        WhenModal<inquiry::TF_ConsultaEtiquetaDetalhe> quando([&](inquiry::TF_ConsultaEtiquetaDetalhe *janela) {
            EXPECT_EQ(linhasDoDetalhe(janela->Q_LoteEntradaDetalhe()), caso.linhas);
            if (caso.label == semOsso)
                saveScreenshot(janela, QStringLiteral("TF_ConsultaEtiquetaDetalhe"));
            janela->reject();
        });
        inquiry::TF_ConsultaEtiquetaDetalhe janela;
        // Blocks until the watcher has compared the lines and closed the window. The comparison
        // covers the number of lines and their order as well as their contents.
        janela.exibirDetalhes(double(caso.label), QDateTime(caso.dia, QTime(0, 0)));
        EXPECT_TRUE(quando.shown);
    }
    // Without any origin: the warning, and no window.
    messages.clear();
    // This watcher should not fire. It is armed so that a window shown by mistake is closed and
    // reported below, and does not block the test.
    WhenModal<inquiry::TF_ConsultaEtiquetaDetalhe> nunca([](auto *janela) { janela->reject(); });
    inquiry::TF_ConsultaEtiquetaDetalhe janela;
    janela.exibirDetalhes(double(nada), QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Etiqueta informada não possui detalhes!")});
    EXPECT_FALSE(nunca.shown);
}

// A boneless box of an order that weighed nothing: every weighing of the orders of the boxes printed on its day,
// once per such box, summed per slaughter lot; boxes of another day and quarters printed on the day do not count.
TEST_P(Inquiry, ABonelessBoxCountsEachWeighingOncePerBoxOfItsOrderPrintedOnTheDay)
{
    PlantFixture &p = *plant;
    InquiryPlant &c = *caixas;
    abate(p, {{1, 3, QDate(2026, 12, 1)}, {2, 5, QDate(2026, 11, 30)}});
    // Taken from lot 1 but expected for both lots, because abate() gives them the same farm.
    const QString origem = scalar(testDb(), QStringLiteral("SELECT propriedade_rural_lote_cidade(1)")).toString();
    const QDate dia(2026, 12, 2);
    const auto imprime = [&](qint64 caixa, const QDateTime &quando) {
        p.execute(QStringLiteral("UPDATE LOTE_ENTRADA SET DATA_IMPRESSA = :D WHERE ID_LOTE_ENTRADA = :L"),
                  {{"D", quando}, {"L", caixa}});
    };
    const auto caixaDaOrdem = [&](qint64 tabela) {
        PlantFixture::Label caixa;
        caixa.tabelaPcp = tabela;
        caixa.produto = 2;
        return p.label(caixa);
    };
    // A quarter of the lot weighed by the order: the weighing's weight, or the quarter's without one.
    const auto pesa = [&](qint64 ordemProducao, qint64 lote, double pesoQuarto, std::optional<double> pesoPesagem) {
        const qint64 quarto = c.produzida();
        p.insertRow(QStringLiteral("QUARTEIO"), {{"ID_QUARTEIO", p.newId()}, {"ID_LOTE_ENTRADA", quarto}, {"ID_TABELA_PCP", c.ordem},
                                                 {"ID_REGISTRO_ABATE", lote}, {"BANDA", qint64(1)}, {"PESO", pesoQuarto}});
        p.execute(QStringLiteral("UPDATE PESAGEM_DESOSSA SET ID_ORDEM_PRODUCAO = :O, PESO = :P WHERE ID_PESAGEM_DESOSSA = :W"),
                  {{"O", ordemProducao}, {"P", pesoPesagem ? QVariant(*pesoPesagem) : QVariant()}, {"W", p.debone(quarto)}});
        return quarto;
    };
    // Order A weighed a quarter of each lot and printed three boxes on the day (at its first and last second
    // too) and one the day after; order B weighed one quarter of lot 1 and printed one box, and one of its
    // quarters was printed on the day.
    const qint64 tabelaA = p.productionOrder(), tabelaB = p.productionOrder();
    const qint64 ordemA = p.newId(), ordemB = p.newId();
    p.insertRow(QStringLiteral("ORDEM_PRODUCAO"), {{"ID_ORDEM_PRODUCAO", ordemA}, {"ID_TABELA_PCP", tabelaA}});
    p.insertRow(QStringLiteral("ORDEM_PRODUCAO"), {{"ID_ORDEM_PRODUCAO", ordemB}, {"ID_TABELA_PCP", tabelaB}});
    // Order A holds 50 for lot 1 and a null weighing for lot 2, which falls back to the quarter's
    // 30; order B holds 20 for lot 1. The quarter weights 60 and 25 must not show up where a
    // weighing exists.
    pesa(ordemA, 1, 60.0, 50.0);
    pesa(ordemA, 2, 30.0, std::nullopt);
    pesa(ordemB, 1, 25.0, 20.0);
    // The first and last seconds of the day belong to it, so A counts three boxes.
    for (const QTime hora : {QTime(0, 0), QTime(12, 0), QTime(23, 59, 59)})
        imprime(caixaDaOrdem(tabelaA), QDateTime(dia, hora));
    // Midnight of the next day is just outside. Were it counted, A would have four boxes and the
    // totals would be 120 and 220 in place of 90 and 170.
    imprime(caixaDaOrdem(tabelaA), QDateTime(dia.addDays(1), QTime(0, 0)));
    imprime(caixaDaOrdem(tabelaB), QDateTime(dia, QTime(9, 0)));
    PlantFixture::Label quartoDaOrdem;
    quartoDaOrdem.tabelaPcp = tabelaB;
    const qint64 quartoImpresso = p.label(quartoDaOrdem);
    // What marks this label of order B as a quarter and not a box is its QUARTEIO row. If its
    // printing counted, B would have two, and lot 1 would come to 50 x 3 + 20 x 2 = 190.
    p.insertRow(QStringLiteral("QUARTEIO"), {{"ID_QUARTEIO", p.newId()}, {"ID_LOTE_ENTRADA", quartoImpresso}, {"ID_TABELA_PCP", tabelaB},
                                             {"ID_REGISTRO_ABATE", qint64(1)}, {"BANDA", qint64(2)}, {"PESO", 70.0}});
    imprime(quartoImpresso, QDateTime(dia, QTime(10, 0)));
    // The box inquired: of an order without weighings, printed on the day.
    const qint64 semOsso = caixaDaOrdem(p.productionOrder());
    // The box asked about is printed on the day as well, but its order has no weighing and so adds
    // nothing to the sums.
    imprime(semOsso, QDateTime(dia, QTime(15, 0)));

    WhenModal<inquiry::TF_ConsultaEtiquetaDetalhe> quando([&](inquiry::TF_ConsultaEtiquetaDetalhe *janela) {
        // Lot 2: A's quarter without a weighing weight, 30 x 3; lot 1: A's 50 x 3 and B's 20 x 1.
        EXPECT_EQ(linhasDoDetalhe(janela->Q_LoteEntradaDetalhe()),
                  (std::vector<QStringList>{{"2026-11-30", "5", origem, "90"}, {"2026-12-01", "3", origem, "170"}}));
        janela->reject();
    });
    inquiry::TF_ConsultaEtiquetaDetalhe janela;
    janela.exibirDetalhes(double(semOsso), QDateTime(dia, QTime(0, 0)));
    EXPECT_TRUE(quando.shown);
}

TEST_P(Inquiry, ALongHistoryScreenshot)
{
    const qint64 l = caixas->produzida();
    // Blocks fall on the hour and releases thirty minutes later, one pair per hour, so the two
    // alternate and no two rows share a time that could make them duplicates. With the production
    // row that gives 1 + 150 x 2 = 301.
    for (int i = 0; i < 150; ++i) {
        plant->block({l}, PlantFixture::Bloqueio{QStringLiteral("DOC-%1").arg(i), QDateTime(QDate(2026, 12, 2), QTime(8, 0)).addSecs(i * 3600)});
        plant->releaseLabel(l, QDateTime(QDate(2026, 12, 2), QTime(8, 30)).addSecs(i * 3600));
    }
    consulta(caixas->numero(l), [&](TF_ConsultaEtiqueta &janela) {
        EXPECT_EQ(janela.Q_Operacoes().rowCount(), 301);
        auto *lista = janela.findChild<QListView *>(QStringLiteral("ctrlgrdOperacao"));
        // The list's model must offer the whole history, not just a first portion of the query.
        EXPECT_EQ(lista->model()->rowCount(), 301);
        saveScreenshot(&janela, QStringLiteral("TF_ConsultaEtiqueta"));
    });
}

// A TEST_P body runs only through an instantiation, here once per database engine. A derived
// fixture is a suite of its own, so SerialInquiry needs the same line after its tests.
QC_INSTANTIATE_ENGINES(Inquiry);

// --------------------------------------------------------------- serial reader


// The window on the demo's serial terminal EXPEDICAO01, its PORT.INI in the
// working directory naming one end of a socat pseudo-terminal pair; the test
// writes readings into the other end.
class SerialInquiry : public Inquiry {
protected:
    // Everything here comes after Inquiry::SetUp, which sets the unregistered workstation name
    // that this replaces. The window must be built later still, once PORT.INI is in the directory
    // made current here.
    void SetUp() override
    {
        Inquiry::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        server::seeding::writeTerminals(testDb());
        qputenv("ClientName", QByteArrayLiteral("EXPEDICAO01"));
        // Saved before the change of directory. An empty value tells TearDown that the base was
        // skipped or failed and there is nothing to restore.
        m_cwd = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        layouts(false);
    }
    void TearDown() override
    {
        // The process is ended and waited for while the directory holding its links still exists.
        if (m_socat.state() != QProcess::NotRunning) {
            m_socat.kill();
            m_socat.waitForFinished();
        }
        // Restored before the temporary directory is removed with the fixture object; otherwise
        // the process would go on in a directory that is gone. ClientName needs nothing here,
        // since Inquiry::TearDown unsets it.
        if (!m_cwd.isEmpty())
            QDir::setCurrent(m_cwd);
        Inquiry::TearDown();
    }
    // Must run before the window is shown. The file is written completely when `ini` closes at the
    // end of the function. An ASSERT in here stops this helper only, not the test that calls it.
    void portIni(const QString &porta)
    {
        QFile ini(m_dir.filePath(QStringLiteral("PORT.INI")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[ComPort2]\r\nPort=" + porta.toLocal8Bit() + "\r\nBaudRate=9600\r\nFlowControl=None\r\n");
    }
    // The pair: the reader's end (returned) and the scanner's, opened for writing.
    QString pty()
    {
        const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
        // EXPECT and not ASSERT, because a fatal check cannot be used in a function that returns a
        // value. A missing socat is therefore reported and the function goes on.
        EXPECT_FALSE(socat.isEmpty()) << "socat is one of the dev script's packages";
        const QString porta = m_dir.filePath(QStringLiteral("leitor")), scanner = m_dir.filePath(QStringLiteral("scanner"));
        // Raw mode without echo passes the bytes unchanged, so the CR and LF at the end of a
        // reading arrive as written. The links give both ends names known beforehand, although the
        // terminals' real names are chosen by the system.
        m_socat.start(socat, {QStringLiteral("pty,raw,echo=0,link=") + porta, QStringLiteral("pty,raw,echo=0,link=") + scanner});
        EXPECT_TRUE(m_socat.waitForStarted());
        // A started process has not necessarily made its links yet; opening the scanner's end or
        // building the window earlier could find no port.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(porta) && QFileInfo::exists(scanner); }, 20000));
        m_scanner.setFileName(scanner);
        // Unbuffered, so that a write leaves at once and does not wait in the QFile while the test
        // waits for the reading.
        EXPECT_TRUE(m_scanner.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        return porta;
    }

    // Declared first and so destroyed last, after the scanner file and the process that use paths
    // inside it.
    QTemporaryDir m_dir;
    QString m_cwd;
    QProcess m_socat;
    QFile m_scanner;
};

TEST_P(SerialInquiry, AScanFillsTheWindow)
{
    caixas->produzida(QStringLiteral("1234567890"));
    // The pair has to exist and be named in PORT.INI before the window is shown, so this line
    // comes ahead of the window.
    portIni(pty());
    TF_ConsultaEtiqueta janela;
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    auto *manual = janela.findChild<QCheckBox *>(QStringLiteral("cbCodBarManual"));
    // The opposite of the unregistered workstation: the reader is in charge, so the field is
    // locked and typing is a choice the user may make.
    EXPECT_TRUE(manual->isEnabled());
    EXPECT_FALSE(manual->isChecked());
    EXPECT_FALSE(janela.findChild<QLineEdit *>(QStringLiteral("edtCodBar"))->isEnabled());
    // The same 44 characters as in the reading test, plus the line end a scanner sends. The line
    // end is not part of the length that selects the layout.
    const QByteArray leitura = "01001012345011226021234567890004225123112345\r\n";
    ASSERT_EQ(m_scanner.write(leitura), leitura.size());
    // The bytes arrive through the event loop some time after the write, so the check is repeated
    // while events are processed, for at most ten seconds.
    QTRY_COMPARE_WITH_TIMEOUT(janela.Q_LoteEntrada().rowCount(), 1, 10000);
    EXPECT_EQ(janela.findChild<QLineEdit *>(QStringLiteral("edtCodBar"))->text(), QStringLiteral("1234567890"));
    EXPECT_EQ(texto(janela, "txtProduto"), QStringLiteral("1001 - PICANHA BOVINA"));
    janela.close();
}

TEST_P(SerialInquiry, APortThatDoesNotOpenIsToldAndTypingStaysPossible)
{
    portIni(QStringLiteral("/nonexistent/ttyLEITOR"));
    TF_ConsultaEtiqueta janela;
    // The window tries the port while it is being shown, so showing it is the action to wrap; the
    // message would otherwise wait for an answer nobody gives.
    const QStringList vistas = mensagens([&] {
        janela.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&janela));
    });
    EXPECT_EQ(vistas, QStringList{QStringLiteral("Não foi possível iniciar o leitor na porta: /nonexistent/ttyLEITOR")});
    auto *manual = janela.findChild<QCheckBox *>(QStringLiteral("cbCodBarManual"));
    ASSERT_TRUE(manual->isEnabled());
    // Clicks near the left edge at half height, on the box itself. The middle of a wide check box
    // may lie beyond its text, where a click does not toggle it.
    QTest::mouseClick(manual, Qt::LeftButton, {}, QPoint(5, manual->height() / 2));
    EXPECT_TRUE(janela.findChild<QLineEdit *>(QStringLiteral("edtCodBar"))->isEnabled());
    janela.close();
}

QC_INSTANTIATE_ENGINES(SerialInquiry);

} // namespace
} // namespace orbex::test
