// The quality-control window as the host opens it: through the module's
// exports, on a plant written by the test, with the scripted messages.

#include "QualityWindow.h"

#include "db/Database.h"
#include "inquiry/TF_ConsultaEtiqueta.h"
#include "inquiry/TF_ImpressaoEtiquetasMensagem.h"
#include "db/Query.h"
#include "module/Module.h"
#include "module/ServerClock.h"
#include "orbex/host_api.h"
#include "quality/AbaEtiquetas.h"
#include "quality/TF_BloqueioProducao.h"
#include "quality/TF_BloqueioProducaoDetalhe.h"
#include "quality/TF_BloqueioProducaoDetalheEtiqueta.h"
#include "support/PaintedText.h"
#include "support/PlantFixture.h"
#include "support/Screenshots.h"
#include "support/ServerDatabase.h"
#include "lookup/dialogs/TF_PesquisaGlobal5.h"
#include "ui/export/ExportaGridExcel.h"
#include "ui/ScriptedMessages.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/SelecaoGrid.h"
#include "ui/widgets/DateEdit.h"
#include "ui/widgets/NumEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <set>

using namespace orbex;
using quality::TF_BloqueioProducao;
using test::PlantFixture;

using test::QualityWindow;
using test::ServerNow;
using test::WhenModal;

namespace {

// The three parameter rows are tried in one test, each followed by a newly opened window. An
// explicit 0 and a missing row must give the same result: the switch reads 0 and the returns tab
// stays hidden.
TEST_P(QualityWindow, OpensOnTheLabelsTabWithTheCompanysReturnSwitch)
{
    // Each case gives the statement run on the parameter table and the value the window must then
    // report. The expected visibility of the returns tab is derived from that value, so it needs
    // no field here.
    struct Case {
        const char *parametros;   // company 1's parameter row
        int ativa;
    };
    // The DELETE has to stay last. The plant is written once per test, so an UPDATE run after it
    // would match no row and the case expecting 1 would read a missing parameter.
    for (const Case &c : {Case{"UPDATE PARAMETROS SET ATIVA_BLOQUEIO_DEVOLUCAO = 1", 1},
                          Case{"UPDATE PARAMETROS SET ATIVA_BLOQUEIO_DEVOLUCAO = 0", 0},
                          Case{"DELETE FROM PARAMETROS", 0}}) {
        SCOPED_TRACE(c.parametros);
        testDb().executeDirect(QLatin1String(c.parametros));
        TF_BloqueioProducao &f = open();
        EXPECT_EQ(f.ativaBloqueioDevolucao(), c.ativa);
        EXPECT_TRUE(f.windowState() & Qt::WindowMaximized);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Controle de Qualidade"));
        auto *tabs = w<QTabWidget>("PgC_ControleQualidade");
        // The labels, the blocked documents and the returns, shown only with the switch on.
        EXPECT_EQ(tabs->count(), 3);
        // A hidden tab still counts in QTabWidget::count(), so the count above is 3 in all the
        // cases and only the visibility tells whether the switch is on.
        EXPECT_EQ(tabs->isTabVisible(tabs->indexOf(w("TbS_Devolucoes"))), c.ativa == 1);
        EXPECT_EQ(tabs->currentWidget(), w("TbS_Etiquetas"));
        EXPECT_EQ(text("lblEmpresa"), QStringLiteral("<Todas>"));
        EXPECT_EQ(text("lblMostrarMenosMais"), QStringLiteral("Mostar Mais"));
        EXPECT_FALSE(w("pnlFiltros2")->isVisible());
        EXPECT_FALSE(w("pnlFiltrosRastreioOrigem")->isVisible());
        EXPECT_TRUE(w("B_ConsultaEtiqueta")->isVisible());
        for (const char *name : {"B_Bloquear", "B_Desbloquear", "B_ConsultaEtiqueta", "Spb_DetalhesBloqueio", "edtEtiqueta",
                                 "edtDataProducaoIni", "edtDataBloqueioFim"})
            EXPECT_FALSE(w(name)->isEnabled()) << name;
        EXPECT_EQ(text("Lbl_QtdeSelecionado"), QStringLiteral("0,00"));
        EXPECT_EQ(text("Lbl_PesoSelecionado"), QStringLiteral("0,000"));
        // open() keeps the last visible window it finds among the top-level widgets. Closing this
        // one first leaves a single candidate for the next case; otherwise the pointer could fall
        // on the window of the case before.
        f.close();
    }
    // The scripted messages belong to the fixture and are not cleared in this test, so one check
    // after the loop covers the three openings.
    EXPECT_TRUE(messages.messages().isEmpty());
}

// The steps build on each other in a single window: the state left by one switch is what the next
// is checked against, so they can't be reordered freely. SetUp freezes the server clock at
// ServerNow, 3 December 2026 10:30, which lets "today" be compared exactly.
TEST_P(QualityWindow, DateSwitchesFillTodayAndTakeTurnsWithTheLabelFilter)
{
    open();
    auto *producaoIni = w<ui::DateEdit>("edtDataProducaoIni");
    click("ckbDataProducao");
    EXPECT_EQ(producaoIni->date(), ServerNow.date());
    EXPECT_EQ(w<ui::DateEdit>("edtDataProducaoFim")->date(), ServerNow.date());
    EXPECT_EQ(QApplication::focusWidget(), producaoIni);

    click("ckbDataAbate");   // slaughter dates wait for the user
    EXPECT_TRUE(w<ui::DateEdit>("edtDataAbateIni")->isEnabled());
    EXPECT_TRUE(w<ui::DateEdit>("edtDataAbateIni")->isBlank());
    EXPECT_TRUE(w<ui::DateEdit>("edtDataAbateFim")->isBlank());

    // The caption toggles its check box; packing dates take the time too.
    QTest::mouseClick(w("lblDataEmbalagem"), Qt::LeftButton);
    EXPECT_TRUE(w<QCheckBox>("ckbDataEmbalagem")->isChecked());
    // Compared with the time included: the field must hold 10:30 and not just the day, unlike the
    // production dates above, where only date() is checked.
    EXPECT_EQ(w<ui::DateEdit>("edtDataEmbalagemIni")->dateTime(), ServerNow);

    // The label filter turns every date filter off but the packing date...
    click("ckbEtiqueta");
    for (const char *ckb : {"ckbDataProducao", "ckbDataAbate", "ckbDataBloqueio"})
        EXPECT_FALSE(w<QCheckBox>(ckb)->isChecked()) << ckb;
    // Turning a date switch off does two things to its fields, and both are checked: the value is
    // blanked and the field is disabled.
    EXPECT_TRUE(producaoIni->isBlank());
    EXPECT_FALSE(producaoIni->isEnabled());
    EXPECT_TRUE(w<QCheckBox>("ckbDataEmbalagem")->isChecked());
    EXPECT_TRUE(w("edtEtiqueta")->isEnabled());

    // ...and any date filter turns the label filter off.
    w<QLineEdit>("edtEtiqueta")->setText(QStringLiteral("123"));
    // The text was put in the label field just so that its clearing can be observed. It is set
    // directly and not typed with Tab, because leaving the field with an unknown label brings up
    // the "not found" message, and this test ends by expecting none.
    click("ckbDataBloqueio");
    EXPECT_FALSE(w<QCheckBox>("ckbEtiqueta")->isChecked());
    EXPECT_TRUE(w<QLineEdit>("edtEtiqueta")->text().isEmpty());
    EXPECT_FALSE(w("edtEtiqueta")->isEnabled());
    EXPECT_EQ(w<ui::DateEdit>("edtDataBloqueioIni")->date(), ServerNow.date());
    EXPECT_TRUE(messages.messages().isEmpty());
}

// The search is pressed twice, first with both fields empty and then with the company filled. The
// two messages therefore prove the order of the checks: company first, warehouse only once a
// company is there.
TEST_P(QualityWindow, TheSearchRequiresCompanyThenWarehouse)
{
    plant->label();
    open();
    click("B_Localizar");
    type("edtEmpresa", QStringLiteral("1"));
    EXPECT_EQ(text("lblEmpresa"), QStringLiteral("FRIGORIFICO TESTE LTDA"));
    click("B_Localizar");
    EXPECT_EQ(QApplication::focusWidget(), w("edtAlmoxarifado"));
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("Atenção! Informe o campo Empresa!"),
                                             QStringLiteral("Atenção! Informe o campo Almoxarifado!")}));
    // A label was written beforehand, so the list stays closed because the search was refused and
    // not for want of data.
    EXPECT_FALSE(list().isOpen());
}

// The plant holds two free labels, one blocked label and one in another warehouse. The last is
// expected in none of the cases, since search() always types warehouse 10.
TEST_P(QualityWindow, ASearchListsTheSituationsLabelsAndTheButtonsFollowTheRow)
{
    const qint64 livre1 = plant->label(), livre2 = plant->label();
    const qint64 bloqueada = plant->label();
    plant->block({bloqueada});
    PlantFixture::Label outroAlmoxarifado;
    outroAlmoxarifado.almoxarifado = PlantFixture::OutroAlmoxarifado;
    plant->label(outroAlmoxarifado);
    open();
    struct Case {
        const char *situacao;
        std::set<qint64> rows;
        bool bloquear, desbloquear;   // on the first row
    };
    for (const Case &c : {Case{"RdG_Situacao_0", {livre1, livre2}, true, false},
                          Case{"RdG_Situacao_1", {bloqueada}, false, true},
                          Case{"RdG_Situacao_2", {livre1, livre2, bloqueada}, true, true}}) {
        SCOPED_TRACE(c.situacao);
        search(c.situacao);
        // Both sides are sets, so the order in which the query returns the rows doesn't matter
        // here.
        EXPECT_EQ(listed(), c.rows);
        EXPECT_EQ(w("B_Bloquear")->isEnabled(), c.bloquear);
        EXPECT_EQ(w("B_Desbloquear")->isEnabled(), c.desbloquear);
    }
    EXPECT_EQ(text("lblAlmoxarifado"), QStringLiteral("ESTOQUE PRODUTO ACABADO"));
    test::saveScreenshot(window, QStringLiteral("TF_BloqueioProducao"));

    // "Todos" enables both on every row; the blocked row shows its details.
    grid().setCurrentRow(rowOf(bloqueada));
    EXPECT_TRUE(w("B_Bloquear")->isEnabled() && w("B_Desbloquear")->isEnabled());
    EXPECT_TRUE(w("Spb_DetalhesBloqueio")->isEnabled());
    QString historico;
    // The watcher must exist before the click. The click runs a modal dialog and returns only once
    // that dialog is closed; meanwhile the watcher's zero-interval timer fires in the dialog's
    // event loop, runs the action and rejects it. Without the reject the test would hang. The
    // value is copied out so that it can be checked after the dialog has gone.
    WhenModal<quality::TF_BloqueioProducaoDetalheEtiqueta> detalhe([&](quality::TF_BloqueioProducaoDetalheEtiqueta *d) {
        historico = d->Qr_HistBloqueioLoteEntrada().value(QStringLiteral("NUMERO_DOCUMENTO")).toString();
        d->reject();
    });
    click("Spb_DetalhesBloqueio");
    EXPECT_TRUE(detalhe.shown);
    // The plant's block() was called with the label alone, so DOC-1 is the document number it
    // gives when none is passed.
    EXPECT_EQ(historico, QStringLiteral("DOC-1"));   // the block history row of that label
    {
        // A double click opens the label inquiry in consultation mode on the
        // row's label (this plant's products have no material: the inquiry
        // finds no box and says so).
        QString mensagem;
        // Two watchers are armed at the same time because one double click leads to two dialogs.
        // Each casts the active modal widget to its own type and ignores the other's, so it makes
        // no difference which dialog shows first.
        WhenModal<inquiry::TF_ImpressaoEtiquetasMensagem> aviso([&](inquiry::TF_ImpressaoEtiquetasMensagem *m) {
            mensagem = m->panel1();
            m->BitBtn1Click();
        });
        bool consultaModo = false;
        WhenModal<inquiry::TF_ConsultaEtiqueta> consulta([&](inquiry::TF_ConsultaEtiqueta *c) {
            consultaModo = c->modoConsulta();
            c->reject();
        });
        // The grid's signal is emitted directly, without simulating the mouse. The connected
        // handler runs inside the emit, so both dialogs have come and gone before the checks
        // below.
        emit grid().rowDoubleClicked(rowOf(bloqueada));
        EXPECT_TRUE(consulta.shown);
        EXPECT_TRUE(consultaModo);
        EXPECT_EQ(mensagem, QStringLiteral("Caixa não localizada !"));
    }
    grid().setCurrentRow(rowOf(livre1));
    EXPECT_FALSE(w("Spb_DetalhesBloqueio")->isEnabled());

    // One label of the plant's default weight is ticked, giving a quantity of 1,00 and a weight of
    // 10,500. This makes sure there is something for the clearing below to bring back to zero.
    grid().setTicked(rowOf(livre1), true);
    EXPECT_EQ(text("Lbl_QtdeSelecionado"), QStringLiteral("1,00"));
    EXPECT_EQ(text("Lbl_PesoSelecionado"), QStringLiteral("10,500"));
    click("B_LimparFiltro");   // closes the list: buttons off, totals back to 0
    EXPECT_FALSE(list().isOpen());
    for (const char *name : {"B_Bloquear", "B_Desbloquear", "Spb_DetalhesBloqueio"})
        EXPECT_FALSE(w(name)->isEnabled()) << name;
    EXPECT_EQ(text("Lbl_QtdeSelecionado"), QStringLiteral("0,00"));
    EXPECT_EQ(text("Lbl_PesoSelecionado"), QStringLiteral("0,000"));
    EXPECT_EQ(w<ui::NumEdit>("edtEmpresa")->Value(), 1);   // the company stays
    // The notice of the label inquiry is a dialog of its own and doesn't pass through the scripted
    // messages, so this list is still expected to be empty.
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_P(QualityWindow, SelectAllTicksEveryRowOrOnlyThoseTheGridFilterShows)
{
    // With 120 labels of 10,5 kg each the weight total is 120 x 10,5 = 1.260,000, which also
    // exercises the thousands separator.
    for (int i = 0; i < 120; ++i)
        plant->label();
    open();
    search();
    ASSERT_EQ(list().rowCount(), 120);

    click("b_SelecionarTodos");
    EXPECT_EQ(ticked(), 120);
    EXPECT_EQ(text("Lbl_QtdeSelecionado"), QStringLiteral("120,00"));
    EXPECT_EQ(text("Lbl_PesoSelecionado"), QStringLiteral("1.260,000"));
    click("b_DesmarcarTodos");
    EXPECT_EQ(ticked(), 0);
    EXPECT_EQ(text("Lbl_QtdeSelecionado"), QStringLiteral("0,00"));

    // A grid filter showing three rows: only those are ticked.
    QStringList tres;
    // The filter values are taken from the first three rows of the open list, so they surely match
    // existing rows whatever box numbers the plant gave them.
    for (int row = 0; row < 3; ++row)
        tres << list().value(row, list().fieldIndex(QStringLiteral("NUMERO_CAIXA"))).toString();
    grid().setColumnFilter(QStringLiteral("NUMERO_CAIXA"), tres);
    click("b_SelecionarTodos");
    // ticked() walks the rows of the query and not the rows the grid displays. A tick set on one
    // of the 117 hidden rows would be counted too, so 3 proves that they were left alone.
    EXPECT_EQ(ticked(), 3);
    EXPECT_EQ(text("Lbl_QtdeSelecionado"), QStringLiteral("3,00"));
    // The filter is removed before the selection is inverted, so that the inversion is measured
    // over the whole list: 3 ticked rows out of 120 become 117.
    grid().clearFilters();

    // Inverting twice gives back every tick.
    std::vector<bool> antes;
    // The ticks are remembered row by row. A count alone would not notice an inversion that came
    // back to three ticks on other rows.
    for (int row = 0; row < list().rowCount(); ++row)
        antes.push_back(grid().isTicked(row));
    click("b_InverterSelecao");
    EXPECT_EQ(ticked(), 117);
    click("b_InverterSelecao");
    for (int row = 0; row < list().rowCount(); ++row)
        EXPECT_EQ(grid().isTicked(row), antes[row]) << row;
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_P(QualityWindow, BlockingThreeLabelsWritesOneBlockAndSearchesAgain)
{
    // Three labels will be blocked and the fourth is the control: it must be neither flagged nor
    // missing from the list at the end.
    const qint64 a = plant->label(), b = plant->label(), c = plant->label(), livre = plant->label();
    open();
    search();
    // The ticks are set before the column filter that hides two of the three rows. The order
    // matters, because the point is that a tick survives on a row that is no longer displayed.
    for (qint64 label : {a, b, c})
        grid().setTicked(rowOf(label), true);
    // Ticked rows a grid filter hides are blocked too.
    grid().setColumnFilter(QStringLiteral("NUMERO_CAIXA"),
                           {list().value(rowOf(a), list().fieldIndex(QStringLiteral("NUMERO_CAIXA"))).toString()});
    // The answer has to be scripted before the click, since the confirmation is asked while the
    // click is still running.
    messages.answer(true);
    // The action checks how the window prepared the dialog, fills in sector, reason and document
    // and then confirms. It has no reject of its own: it relies on a successful block closing the
    // dialog, after which the click on the toolbar returns.
    WhenModal<quality::TF_BloqueioProducaoDetalhe> dialog([](quality::TF_BloqueioProducaoDetalhe *d) {
        EXPECT_EQ(d->tipoOperacao, QStringLiteral("B"));
        EXPECT_EQ(d->V_CodigoEmpresa, PlantFixture::Empresa);
        EXPECT_EQ(d->V_TipoOperacaoDocumento, 0);
        d->edtSetorResponsavel()->setText(QString::number(PlantFixture::CodigoSetor));
        d->edtMotivoBloqueio()->setText(QString::number(PlantFixture::CodigoMotivoBloqueio));
        d->Edt_NumeroDocumento()->setText(QStringLiteral("DOC-9"));
        d->B_Bloquear()->click();
    });

    click("B_Bloquear");

    // Asserted and not merely expected: if the dialog never showed, nothing was confirmed and the
    // counts below would only repeat the same failure.
    ASSERT_TRUE(dialog.shown);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Confirma o Bloqueio dos Produtos selecionados?")});
    EXPECT_EQ(count("SELECT COUNT(*) FROM BLOQUEIO_LOTE_ENTRADA WHERE NUMERO_DOCUMENTO = 'DOC-9' AND CODIGO_EMPRESA = 1"),
              1);
    // The join ties the history rows to their block. With the single DOC-9 row counted above,
    // three rows here mean one block holding three labels, not three separate blocks.
    EXPECT_EQ(count("SELECT COUNT(*) FROM HIST_BLOQUEIO_LOTE_ENTRADA H JOIN BLOQUEIO_LOTE_ENTRADA B "
                    "ON B.ID_BLOQUEIO_LOTE_ENTRADA = H.ID_BLOQUEIO_LOTE_ENTRADA WHERE H.BLOQUEADO = 1"),
              3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LOTE_ENTRADA WHERE BLOQUEADO = 1"), 3);
    // Searched again: the blocked labels left the "Desbloqueados" list.
    EXPECT_EQ(listed(), std::set<qint64>{livre});
}

TEST_P(QualityWindow, ReleasingALabelWithoutDocumentWritesItsReleaseAndSearchesAgain)
{
    const qint64 bloqueada = plant->label(), outra = plant->label();
    // The empty document number is essential. This tab refuses to release labels whose block
    // carries a document, as the refused selections further down show, so the default DOC-1 would
    // not do here.
    plant->block({bloqueada, outra}, QString());
    open();
    search("RdG_Situacao_1");
    // Only one of the two labels in the block is ticked, so the test also shows that the release
    // works by label: the other one stays blocked and listed.
    grid().setTicked(rowOf(bloqueada), true);
    messages.answer(true);
    WhenModal<quality::TF_BloqueioProducaoDetalhe> dialog([](quality::TF_BloqueioProducaoDetalhe *d) {
        EXPECT_EQ(d->tipoOperacao, QStringLiteral("D"));
        EXPECT_EQ(d->V_TipoOperacaoDocumento, 0);
        d->edtSetorResponsavel()->setText(QString::number(PlantFixture::CodigoSetor));
        // A release takes a reason code of its own, different from the constant used when
        // blocking.
        d->edtMotivoBloqueio()->setText(QString::number(PlantFixture::CodigoMotivoDesbloqueio));
        d->Memo_Observacao()->setPlainText(QStringLiteral("ANALISE CONCLUIDA"));
        d->B_Bloquear()->click();
    });

    click("B_Desbloquear");

    ASSERT_TRUE(dialog.shown);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Confirma o Desbloqueio do(s) Produto(s) selecionado(s)?")});
    // A release is recorded as a further history row with BLOQUEADO = 0. The labels themselves
    // show the outcome in the next check: of the two flagged ones, one is left.
    EXPECT_EQ(count("SELECT COUNT(*) FROM HIST_BLOQUEIO_LOTE_ENTRADA WHERE BLOQUEADO = 0"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LOTE_ENTRADA WHERE BLOQUEADO = 1"), 1);
    EXPECT_EQ(listed(), std::set<qint64>{outra});   // searched again
}

// A block whose procedure fails at its first statement: the dialog reports
// it, nothing is written and the window keeps the list as it was, ticks too.
TEST_P(QualityWindow, ABlockThatFailsInItsProcedureWritesNothingAndKeepsTheTicks)
{
    // Two labels will be ticked and a third written without a tick, so that "the ticks were kept"
    // can be told apart from "every row is ticked".
    const qint64 a = plant->label(), b = plant->label();
    plant->label();
    open();
    search();
    for (qint64 label : {a, b})
        grid().setTicked(rowOf(label), true);
    // The failure has to be planted on the connection the module works with, which is registered
    // under this name. The counts further down are read through the test's own database object.
    db::Database *dataBase = db::Database::find(QStringLiteral("Data_Base"));
    ASSERT_NE(dataBase, nullptr);
    messages.answer(true);
    WhenModal<quality::TF_BloqueioProducaoDetalhe> dialog([&](quality::TF_BloqueioProducaoDetalhe *d) {
        d->edtSetorResponsavel()->setText(QString::number(PlantFixture::CodigoSetor));
        d->edtMotivoBloqueio()->setText(QString::number(PlantFixture::CodigoMotivoBloqueio));
        d->Edt_NumeroDocumento()->setText(QStringLiteral("DOC-9"));
        // Inside the procedure: the history rows, after the block's own row.
        dataBase->failStatement(QStringLiteral("INSERT INTO HIST_BLOQUEIO_LOTE_ENTRADA"), QStringLiteral("falha simulada"));
        // The fault is in force for this one press only. It is set just before and cleared just
        // after, so that statements run later by the window are not hit by it.
        d->B_Bloquear()->click();
        dataBase->clearStatementFault();
        // The dialog stays open with what was typed, to try again; the user leaves it.
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->Edt_NumeroDocumento()->text(), QStringLiteral("DOC-9"));
        EXPECT_EQ(d->edtSetorResponsavel()->text(), QString::number(PlantFixture::CodigoSetor));
        // A failed block leaves the dialog open, so it must be closed here; otherwise the toolbar
        // click that opened it would never return.
        d->reject();
    });

    click("B_Bloquear");

    ASSERT_TRUE(dialog.shown);
    using Message = ui::ScriptedMessages::Message;
    // Whole messages are compared, kind included: first the confirmation, then an error whose
    // second line is the text of the simulated failure.
    EXPECT_EQ(messages.messages(),
              (QList<Message>{{ui::MessageKind::Confirmation, QStringLiteral("Confirma o Bloqueio dos Produtos selecionados?")},
                              {ui::MessageKind::Error,
                               QStringLiteral("Falha ao Bloquear os Produtos da Produção!\nfalha simulada")}}));
    EXPECT_FALSE(dataBase->inTransaction());
    // The block's own row is inserted before the statement that fails. Finding none here therefore
    // shows that the transaction was rolled back, not just that the procedure stopped early.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BLOQUEIO_LOTE_ENTRADA"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM HIST_BLOQUEIO_LOTE_ENTRADA"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LOTE_ENTRADA WHERE BLOQUEADO = 1"), 0);
    // The list must still be open before its rows and ticks are read. After a successful block the
    // window searches again; after a failure it must not, or the ticks would be lost.
    ASSERT_TRUE(list().isOpen());
    EXPECT_EQ(list().rowCount(), 3);
    EXPECT_TRUE(grid().isTicked(rowOf(a)) && grid().isTicked(rowOf(b)));
    EXPECT_EQ(ticked(), 2);
    EXPECT_EQ(text("Lbl_QtdeSelecionado"), QStringLiteral("2,00"));
}

// The dialog tells what it is about to change; after it, the window tells
// what was done, since the search that follows no longer lists the labels.
TEST_P(QualityWindow, BlockAndReleaseSayWhatTheyAreAboutToChangeAndWhatTheyDid)
{
    PlantFixture::Label pesada;
    // Two of these labels weigh 2 x 155.777,5 = 311.555,000 kg, the total expected in the block
    // messages, while a single one gives the 155.777,500 kg of the release.
    pesada.peso = 155777.5;
    const qint64 a = plant->label(pesada), b = plant->label(pesada), semDocumento = plant->label(pesada);
    // This label is blocked in advance, without a document, so that the second half of the test
    // has something the labels tab is allowed to release.
    plant->block({semDocumento}, QString());
    open();
    search();
    // Runs the toolbar's button on the ticks; gives what the dialog said before it was confirmed.
    const auto opera = [&](const char *botao, qint64 motivo, const std::function<void(quality::TF_BloqueioProducaoDetalhe *)> &texto) {
        // Each run needs its own scripted answer, because both blocking and releasing ask for
        // confirmation.
        messages.answer(true);
        QString antes;
        WhenModal<quality::TF_BloqueioProducaoDetalhe> dialog([&](quality::TF_BloqueioProducaoDetalhe *d) {
            // The status text is read before any field is filled, so it is what the dialog says on
            // opening and not a reaction to what was typed.
            antes = d->statusText();
            d->edtSetorResponsavel()->setText(QString::number(PlantFixture::CodigoSetor));
            d->edtMotivoBloqueio()->setText(QString::number(motivo));
            // The caller fills in whatever differs between the two operations: a document number
            // when blocking, an observation when releasing.
            texto(d);
            d->B_Bloquear()->click();
        });
        click(botao);
        EXPECT_TRUE(dialog.shown);
        return antes.toStdString();
    };
    for (qint64 label : {a, b})
        grid().setTicked(rowOf(label), true);
    EXPECT_EQ(opera("B_Bloquear", PlantFixture::CodigoMotivoBloqueio,
                    [](auto *d) { d->Edt_NumeroDocumento()->setText(QStringLiteral("DOC-9")); }),
              "Serão bloqueadas 2 etiquetas (311.555,000 kg).");
    // By now the window has searched again and the two labels have left the list of free ones. The
    // message must therefore come from what was done and can't be worked out from the rows on
    // screen.
    EXPECT_EQ(window->statusText().toStdString(), "Bloqueadas 2 etiquetas (311.555,000 kg) no documento DOC-9.");
    EXPECT_TRUE(w("StatusArea")->isVisible());

    search("RdG_Situacao_1");
    grid().setTicked(rowOf(semDocumento), true);   // a block with a document is released in its own tab
    EXPECT_EQ(opera("B_Desbloquear", PlantFixture::CodigoMotivoDesbloqueio,
                    [](auto *d) { d->Memo_Observacao()->setPlainText(QStringLiteral("ANALISE CONCLUIDA")); }),
              "Será desbloqueada 1 etiqueta (155.777,500 kg).");
    // The block had no document number, so the sentence ends after the weight, unlike the one for
    // DOC-9. It also uses the singular for one label.
    EXPECT_EQ(window->statusText().toStdString(), "Desbloqueada 1 etiqueta (155.777,500 kg).");
}

// F9 searches ("&Localizar" and "&Limpar Filtros" share Alt+L); the hint says so.
TEST_P(QualityWindow, F9SearchesAndTheHintNamesTheKey)
{
    plant->label();
    open();
    // The fields are filled one by one because search() would press the button itself, and then F9
    // would prove nothing.
    type("edtEmpresa", QStringLiteral("1"));
    type("edtAlmoxarifado", QStringLiteral("10"));
    EXPECT_EQ(w<QToolButton>("B_Localizar")->toolTip(), QStringLiteral("Localizar (F9)"));
    EXPECT_EQ(w<QToolButton>("B_Localizar")->text(), QStringLiteral("&Localizar"));
    // The key goes to whichever widget has the focus after the last Tab, as it would for the user;
    // the search must start from there without the button being focused.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    EXPECT_TRUE(list().isOpen());
    EXPECT_EQ(list().rowCount(), 1);
}

// At the window's smallest size a six-digit weight total and the largest total
// a plant reaches read whole where they are painted: the footer and the totals.
TEST_P(QualityWindow, TotalsReadWholeAtTheWindowsSmallestSize)
{
    PlantFixture::Label pesada;
    // The weights are chosen for their sum: 155.777,487 + 155.777,488 = 311.554,975, six digits
    // before the comma and three decimals that all count.
    pesada.peso = 155777.487;
    plant->label(pesada);
    pesada.peso = 155777.488;
    plant->label(pesada);
    open();
    // The window is shrunk before the search, so the list is filled and its columns laid out at
    // the smallest size.
    window->resize(window->minimumSizeHint());
    search();
    grid().setTicked(0, true);
    grid().setTicked(1, true);
    // Pending layout and paint events are handled first, so that what is examined below reflects
    // the new size and the new totals.
    QApplication::processEvents();
    // This checks the value the grid computed. Only if it is right does it make sense to ask
    // whether it is painted in full.
    ASSERT_EQ(grid().footerText(QStringLiteral("PESO")), QStringLiteral("311.554,975"));
    // Takes the texts the widget really paints and requires each of them to be whole. The expected
    // text must also be among them, since a widget that paints nothing would otherwise pass.
    const auto whole = [](QWidget *painted, const QString &text) {
        bool found = false;
        for (const test::PaintedText &t : test::paintedTexts(painted)) {
            EXPECT_TRUE(t.whole()) << t.text.toStdString();
            found = found || t.text == text;
        }
        EXPECT_TRUE(found) << text.toStdString();
    };
    whole(grid().findChild<QWidget *>(QStringLiteral("footer")), QStringLiteral("311.554,975"));
    whole(w("Lbl_PesoSelecionado"), QStringLiteral("311.554,975"));
    test::saveScreenshot(window, QStringLiteral("AbaEtiquetas-total-seis-digitos"));
    // The largest totals are written straight into the two labels, as no list of that size could
    // be created here. 1e12 is shown with two decimals for the quantity and three for the weight.
    ui::MostraTotais(w<QLabel>("Lbl_QtdeSelecionado"), w<QLabel>("Lbl_PesoSelecionado"), {1e12, 1e12});
    whole(w("Lbl_PesoSelecionado"), QStringLiteral("1.000.000.000.000,000"));
    whole(w("Lbl_QtdeSelecionado"), QStringLiteral("1.000.000.000.000,00"));
}

TEST_P(QualityWindow, SelectionsThatDoNotFitAreRefusedAndWriteNothing)
{
    const qint64 livre = plant->label(), bloqueada = plant->label(), expedida = plant->label();
    plant->ship(expedida);
    plant->block({bloqueada});
    // The plant has just written a block of its own, so the final check compares with this
    // starting number and not with zero.
    const qint64 blocos = count("SELECT COUNT(*) FROM BLOQUEIO_LOTE_ENTRADA");
    open();
    struct Case {
        std::vector<qint64> ticks;
        const char *action;
        QString message;
    };
    const QString statusMessage = QStringLiteral(
        "ATENÇÃO! É necessário selecionar somente Produto(s) com Status (Produzida | Devolvida | Recepcionada) para "
        "realizar esta operação. Por favor verifique.");
    // Each case ticks a selection that the pressed button must turn down, together with the exact
    // message. A blocked label appears twice: "Bloquear" refuses it for being blocked already,
    // "Desbloquear" because its block has a document number.
    for (const Case &c : {
             Case{{livre, bloqueada}, "B_Bloquear",
                  QStringLiteral("Não é permitido selecionar etiquetas Bloqueadas e Desbloqueadas ao mesmo tempo! "
                                 "Por favor, refaça a seleção!")},
             Case{{expedida}, "B_Bloquear", statusMessage},
             Case{{bloqueada}, "B_Bloquear",
                  QStringLiteral("Para utilizar o botão \"Bloquear\" é necessário selecionar registros "
                                 "desbloqueados! Por favor, refaça a seleção!")},
             Case{{bloqueada}, "B_Desbloquear",
                  QStringLiteral("Para desbloquear etiquetas que possuem Número de Documento, utilize a aba "
                                 "Documentos Bloqueados! Por favor, refaça a seleção!")},
             Case{{}, "B_Bloquear",
                  QStringLiteral("ATENÇÃO! É necessário selecionar as Etiquetas para realizar esta operação!")},
         }) {
        SCOPED_TRACE(c.message.toStdString());
        // Without this option the shipped label would not be listed, and rowOf() would report a
        // failure instead of giving a row to tick.
        w<QRadioButton>("RdG_SituacaoEtiquetas_1")->setChecked(true);   // shipped boxes too
        // The list is searched again for each case, so that it starts without the ticks of the one
        // before. The last case depends on this, as it expects the message for an empty selection.
        search("RdG_Situacao_2");
        for (qint64 label : c.ticks)
            grid().setTicked(rowOf(label), true);
        // Cleared after the search and right before the button, so that only the messages of the
        // action itself are compared.
        messages.clear();
        // No dialog is expected. The watcher takes any QDialog and rejects it, so a refusal that
        // failed to stop the operation ends in a failed check and not in a test that hangs.
        WhenModal<QDialog> dialog([](QDialog *d) { d->reject(); });
        click(c.action);
        EXPECT_EQ(messages.texts(), QStringList{c.message});
        EXPECT_FALSE(dialog.shown);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM BLOQUEIO_LOTE_ENTRADA"), blocos);
    // The one flagged label is the one the plant blocked before the window opened.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LOTE_ENTRADA WHERE BLOQUEADO = 1"), 1);
}

TEST_P(QualityWindow, TheLabelFieldFindsItsPlaceAndListsTheLabelOrThePallet)
{
    PlantFixture::Label caixa;
    caixa.numeroCaixa = QStringLiteral("77001234");
    // The second product is used on purpose: finding the label must fill in this product, while
    // the pallet cases must fill in the usual one, so a value left over from the previous case is
    // noticed.
    caixa.produto = PlantFixture::Produto2;
    const qint64 label = plant->label(caixa);
    PlantFixture::Label caixaPallet;
    caixaPallet.pallet = plant->pallet();
    const qint64 a = plant->label(caixaPallet), b = plant->label(caixaPallet);
    // A label outside both lookups, in the list's reach but expected in none of the cases.
    plant->label();
    // The field takes a pallet as the letter P followed by its number, and then lists all the
    // labels on that pallet.
    const QString pallet = QStringLiteral("P") + QString::number(caixaPallet.pallet);
    open();
    click("ckbEtiqueta");
    auto *etiqueta = w<QLineEdit>("edtEtiqueta");
    struct Case {
        QString text;
        bool localizar;   // "&Localizar" with the focus still in the field; else Tab
        std::set<qint64> rows;
        qint64 produto;
        QString leftInField;
    };
    // Each kind of text is tried both ways, by leaving the field and by pressing the button. The
    // last case also puts a blank before the P, which must not keep the pallet from being
    // recognised.
    for (const Case &c : {Case{QStringLiteral("77001234"), false, {label}, PlantFixture::CodigoProduto2,
                               QStringLiteral("77001234")},
                          Case{QStringLiteral("77001234"), true, {label}, PlantFixture::CodigoProduto2,
                               QStringLiteral("77001234")},
                          Case{pallet, false, {a, b}, PlantFixture::CodigoProduto, QString()},
                          Case{QStringLiteral(" ") + pallet, true, {a, b}, PlantFixture::CodigoProduto, QString()}}) {
        SCOPED_TRACE(c.text.toStdString() + (c.localizar ? " + Localizar" : " + Tab"));
        etiqueta->setFocus();
        etiqueta->selectAll();
        QTest::keyClicks(etiqueta, c.text);
        // click() on a button doesn't move the focus, so the text has not been through the field's
        // exit check when the search starts; the search has to resolve it itself. With Tab,
        // leaving the field is enough to bring up the list.
        if (c.localizar)
            click("B_Localizar");
        else
            QTest::keyClick(etiqueta, Qt::Key_Tab);
        EXPECT_EQ(listed(), c.rows);
        EXPECT_EQ(etiqueta->text(), c.leftInField);
        // Nobody typed a company or a warehouse in this test: both were filled in from the label
        // that was found.
        EXPECT_EQ(w<ui::NumEdit>("edtEmpresa")->Value(), PlantFixture::Empresa);
        EXPECT_EQ(text("lblEmpresa"), QStringLiteral("FRIGORIFICO TESTE LTDA"));
        EXPECT_EQ(w<ui::NumEdit>("edtAlmoxarifado")->Value(), PlantFixture::Almoxarifado);
        EXPECT_EQ(w<ui::NumEdit>("edtProduto")->Value(), c.produto);
        EXPECT_EQ(w<ui::NumEdit>("edtPallet")->Value(), 0);   // a pallet's own field is emptied again
        EXPECT_EQ(text("txtPallet"), QStringLiteral("<Todas>"));
    }
    EXPECT_EQ(text("txtProduto"), QStringLiteral("PICANHA BOVINA"));
    EXPECT_TRUE(messages.messages().isEmpty());

    // A label that is not there empties what it had filled.
    type("edtEtiqueta", QStringLiteral("99999999"));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("ATENÇÃO! Etiqueta não localizada. Por favor verifique.")});
    // Company, warehouse and product were all filled in by the last successful lookup. Since the
    // label typed now doesn't exist, they go back to zero and to their placeholders instead of
    // describing a label no longer shown.
    EXPECT_EQ(w<ui::NumEdit>("edtEmpresa")->Value(), 0);
    EXPECT_EQ(text("lblEmpresa"), QStringLiteral("<Todas>"));
    EXPECT_EQ(text("lblAlmoxarifado"), QStringLiteral("<Todos>"));
    EXPECT_EQ(text("txtProduto"), QStringLiteral("<Todos>"));
}

TEST_P(QualityWindow, LinksShowThePanelsAndTheNoLineBoxTurnsTheLineOff)
{
    open();
    struct Case {
        const char *link, *panel, *shown, *hidden;
    };
    // Each link is clicked twice, which checks opening and closing and leaves the panel hidden as
    // it was found.
    for (const Case &c : {Case{"lblMostrarMenosMais", "pnlFiltros2", "Mostar Menos", "Mostar Mais"},
                          Case{"lblMostrarRastreioOrigem", "pnlFiltrosRastreioOrigem", "Ocultar Rastreio Origem",
                               "Mostrar Rastreio Origem"}}) {
        QTest::mouseClick(w(c.link), Qt::LeftButton);
        EXPECT_TRUE(w(c.panel)->isVisible()) << c.panel;
        EXPECT_EQ(text(c.link), QLatin1String(c.shown));
        QTest::mouseClick(w(c.link), Qt::LeftButton);
        EXPECT_FALSE(w(c.panel)->isVisible()) << c.panel;
        EXPECT_EQ(text(c.link), QLatin1String(c.hidden));
    }

    // A valid line is typed first, so that the box below has both a code and a name to remove.
    type("edtLinhaProd", QString::number(PlantFixture::Linha));
    EXPECT_EQ(text("lblLinhaProd"), QStringLiteral("DESOSSA BOVINOS"));
    click("ckbxListarSomenteProdSemLinha");
    EXPECT_FALSE(w("edtLinhaProd")->isEnabled());
    EXPECT_EQ(w<ui::NumEdit>("edtLinhaProd")->Value(), 0);
    EXPECT_EQ(text("lblLinhaProd"), QStringLiteral("<Todas>"));

    // The warehouse search needs a company; unknown codes keep the placeholder.
    click("btnAlmoxarifado");
    // The search button was pressed with no company given. Besides the message, the focus must
    // land on the field that is missing.
    EXPECT_EQ(QApplication::focusWidget(), w("edtEmpresa"));
    type("edtEmpresa", QStringLiteral("1"));
    type("edtAlmoxarifado", QStringLiteral("99"));
    EXPECT_EQ(text("lblAlmoxarifado"), QStringLiteral("<Todos>"));
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("A empresa deve ser informada para realizar esta pesquisa."),
                                             QStringLiteral("Almoxarifado inválido ou não cadastrado no Sistema!")}));
}

TEST_P(QualityWindow, F3InTheAddressListsTheAddressesOfTheColdRoomTyped)
{
    open();
    showAllFilters();
    struct Case {
        const char *camara;
        std::set<qint64> enderecos;
    };
    // The plant has one address in each of two cold rooms. Rooms 2 and 1 must each offer only
    // their own, and 0 must offer both, since zero means that no room restricts the list.
    for (const Case &c : {Case{"2", {PlantFixture::OutroEndereco}}, Case{"1", {PlantFixture::Endereco}},
                          Case{"0", {PlantFixture::Endereco, PlantFixture::OutroEndereco}}}) {
        SCOPED_TRACE(c.camara);
        type("edtCamara", QLatin1String(c.camara));
        std::set<qint64> oferecidos;
        WhenModal<lookup::TF_PesquisaGlobal5> pesquisa([&](lookup::TF_PesquisaGlobal5 *d) {
            // The addresses are collected while the dialog is open, from the first column of its
            // query, and compared after it has been rejected.
            for (int row = 0; row < d->Query.rowCount(); ++row)
                oferecidos.insert(d->Query.value(row, 0).toLongLong());
            d->reject();
        });
        auto *endereco = w<QLineEdit>("edtEndereco");
        endereco->setFocus();
        QTest::keyClick(endereco, Qt::Key_F3);
        EXPECT_TRUE(pesquisa.shown);
        EXPECT_EQ(oferecidos, c.enderecos);
    }
    EXPECT_TRUE(messages.messages().isEmpty());
}

// The codes typed in the company, cold room and receiving order fields reach
// the statements they restrict - the code fields' lists, the origins' check -
// as bound values only: no statement text carries them.
TEST_P(QualityWindow, TypedCodesNeverReachTheStatementText)
{
    open();
    showAllFilters();
    QStringList texts;
    db::Database &dataBase = *db::Database::find(QStringLiteral("Data_Base"));   // the module's
    // The trace starts before the codes are entered and keeps the text of each statement run on
    // the module's connection from here on.
    dataBase.setStatementTrace([&](const QString &text) { texts << text; });
    const QStringList typed{QStringLiteral("424242"), QStringLiteral("987654"), QStringLiteral("975319")};
    // Written as a paste leaves them, without leaving the field: the searches
    // below take them as they stand.
    w<QLineEdit>("edtLinhaProd")->setFocus();
    w<QLineEdit>("edtEmpresa")->setText(typed[0]);
    w<QLineEdit>("edtCamara")->setText(typed[1]);
    w<QLineEdit>("edtOrdemRecebimento")->setText(typed[2]);
    int searches = 0;
    for (const char *field : {"edtAlmoxarifado", "edtLinhaProd", "edtOrdemProducao", "edtEndereco", "edtRastreioOrigem",
                              "edtDocumento", "edtSIFOrigem", "edtLoteOrigem"}) {
        SCOPED_TRACE(field);
        WhenModal<lookup::TF_PesquisaGlobal5> pesquisa([&](lookup::TF_PesquisaGlobal5 *d) { d->reject(); });
        auto *edit = w<QLineEdit>(field);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_F3);
        // The flag counts as 0 or 1, so the sum must reach 8, one for each field in the list.
        searches += pesquisa.shown;
        EXPECT_TRUE(pesquisa.shown) << messages.texts().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(searches, 8);
    // The origin given must belong to the receiving order typed.
    w<QLineEdit>("edtDocumento")->setText(QStringLiteral("NF-1"));
    // search() types company 1 and warehouse 10 over what was there, but leaves the receiving
    // order alone. The typed order 975319 is thus still in force when the origin document is
    // checked against it.
    search();
    EXPECT_TRUE(messages.texts().contains(QStringLiteral("Atenção! O Documento Origem \"NF-1\" não pertence a Ordem de "
                                                         "Recebimento \"975319\"!")))
        << messages.texts().join(QLatin1Char('\n')).toStdString();
    // The trace writes into a local variable of this test, so it must be removed before the test
    // ends; the connection may still run statements while the fixture is torn down.
    dataBase.setStatementTrace({});
    // Guards the loop below: with few or no statements recorded, looking for codes in them would
    // succeed without having tested anything.
    EXPECT_GT(texts.size(), 8);
    for (const QString &text : std::as_const(texts))
        for (const QString &code : typed)
            EXPECT_FALSE(text.contains(code)) << code.toStdString() << " in " << text.toStdString();
}

TEST_P(QualityWindow, OriginValuesMustBelongToTheReceivingOrderGiven)
{
    // Two receiving orders are needed because the origin values exist in every case. What the
    // refused cases have wrong is only the order they are combined with.
    const qint64 ordem = plant->receipt(), outraOrdem = plant->receipt();
    const qint64 rastreio =
        plant->tracedItem(ordem, QStringLiteral("NF-1"), QStringLiteral("L-1"), QStringLiteral("321"));
    PlantFixture::Label caixa;
    caixa.recepcaoOrigem = ordem;
    caixa.rastreioOrigem = rastreio;
    const qint64 label = plant->label(caixa);
    plant->label();
    open();
    showAllFilters();
    const QString outra = QString::number(outraOrdem);
    struct Case {
        qint64 ordem;
        const char *field;
        QString value;
        QString message;   // empty: the label is listed
    };
    // The three refused cases combine values of the first order with the second. The accepted one
    // repeats the first case's document with the right order, and it stands last because it leaves
    // the list open, while the refused cases expect it closed.
    for (const Case &c :
         {Case{outraOrdem, "edtDocumento", QStringLiteral("NF-1"),
               QStringLiteral("Atenção! O Documento Origem \"NF-1\" não pertence a Ordem de Recebimento \"") + outra
                   + QStringLiteral("\"!")},
          Case{outraOrdem, "edtRastreioOrigem", QString::number(rastreio),
               QStringLiteral("Atenção! O Rastreio Origem \"") + QString::number(rastreio)
                   + QStringLiteral("\" não pertence a Ordem de Recebimento \"") + outra + QStringLiteral("\"!")},
          Case{outraOrdem, "edtLoteOrigem", QStringLiteral("L-1"),
               QStringLiteral("Atenção! O Lote Origem \"L-1\" não pertence a Ordem de Recebimento \"") + outra
                   + QStringLiteral("\"!")},
          Case{ordem, "edtDocumento", QStringLiteral("NF-1"), QString()}}) {
        SCOPED_TRACE(c.message.toStdString());
        // The origin typed by the previous case is removed. If it stayed, it would be checked as
        // well and could bring its own refusal into this case.
        for (const char *origem : {"edtRastreioOrigem", "edtDocumento", "edtLoteOrigem"})
            w<QLineEdit>(origem)->clear();
        type("edtOrdemRecebimento", QString::number(c.ordem));
        type(c.field, c.value);
        // Only what the search says is of interest, so anything shown while the fields were being
        // typed is dropped first.
        messages.clear();
        search();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.messages().isEmpty());
            EXPECT_EQ(listed(), std::set<qint64>{label});
        } else {
            EXPECT_EQ(messages.texts(), QStringList{c.message});
            EXPECT_FALSE(list().isOpen());
        }
    }
}

TEST_P(QualityWindow, ExportHidesTheTickColumnOnlyWhileItWrites)
{
    plant->label();
    open();
    QTemporaryDir pasta;
    int perguntas = 0;
    // Starts as true, so the later check for false can only pass if the file question was really
    // asked and found the column hidden.
    bool marcaVisivel = true;
    // Stands in for the system's file dialog: it counts the questions, notes whether the tick
    // column is visible at that moment and answers with a path in the temporary folder.
    const ui::SaveFileChooser anterior = ui::setSaveFileChooser([&](const ui::SaveFileRequest &) {
        ++perguntas;
        marcaVisivel = grid().isColumnVisible(QStringLiteral("SELECIONADO"));
        return pasta.filePath(QStringLiteral("etiquetas.xlsx"));
    });
    // The chooser is a global setting and the replacement refers to local variables of this test.
    // The guard puts the old one back however the test is left.
    const auto restaura = qScopeGuard([&] { ui::setSaveFileChooser(anterior); });

    click("Spb_ExportaExcel");   // a closed list: nothing at all
    EXPECT_EQ(perguntas, 0);
    EXPECT_TRUE(messages.messages().isEmpty());

    search();
    click("Spb_ExportaExcel");
    EXPECT_EQ(perguntas, 1);
    EXPECT_FALSE(marcaVisivel);
    // Hiding the column is temporary: once the export has finished it must be visible again.
    EXPECT_TRUE(grid().isColumnVisible(QStringLiteral("SELECIONADO")));
    EXPECT_TRUE(QFile::exists(pasta.filePath(QStringLiteral("etiquetas.xlsx"))));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Exportação do grid concluída: 1 linha em %1.")
                                                .arg(QDir::toNativeSeparators(pasta.filePath(QStringLiteral("etiquetas.xlsx"))))});
}

TEST_P(QualityWindow, ClearingTheFiltersKeepsTheCompanyThePackingDatesAndTheOrigins)
{
    // Every kind of control is moved away from its initial state, since a field that was empty to
    // begin with could not show whether the button cleared it.
    open();
    showAllFilters();
    type("edtEmpresa", QStringLiteral("1"));
    type("edtAlmoxarifado", QStringLiteral("10"));
    type("edtLinhaProd", QString::number(PlantFixture::Linha));
    type("edtProduto", QString::number(PlantFixture::CodigoProduto));
    type("edtCamara", QString::number(PlantFixture::Camara));
    type("edtEndereco", QString::number(PlantFixture::Endereco));
    type("edtDocumento", QStringLiteral("NF-1"));
    w<QLineEdit>("edtRastreabilidade")->setText(QStringLiteral("ABC"));
    w<QLineEdit>("edtSIF")->setText(QStringLiteral("1234"));
    click("ckbDataEmbalagem");
    click("ckbDataProducao");
    w<QRadioButton>("RdG_Situacao_2")->setChecked(true);
    w<QRadioButton>("RdG_SituacaoEtiquetas_1")->setChecked(true);

    click("B_LimparFiltro");

    struct Texto {
        const char *label;
        QString text;
    };
    // The names beside the code fields are checked along with the codes. A cleared code must bring
    // its placeholder back, while the company, which is kept, must also keep its name.
    for (const Texto &k : {Texto{"lblEmpresa", QStringLiteral("FRIGORIFICO TESTE LTDA")},   // kept
                           Texto{"lblAlmoxarifado", QStringLiteral("<Todos>")},
                           Texto{"lblLinhaProd", QStringLiteral("<Todas>")}, Texto{"txtProduto", QStringLiteral("<Todos>")},
                           Texto{"txtCamara", QStringLiteral("<Todas>")}, Texto{"txtEndereco", QStringLiteral("<Todos>")}})
        EXPECT_EQ(text(k.label), k.text) << k.label;
    EXPECT_EQ(w<ui::NumEdit>("edtEmpresa")->Value(), PlantFixture::Empresa);
    for (const char *field : {"edtAlmoxarifado", "edtLinhaProd", "edtProduto", "edtCamara", "edtEndereco"})
        EXPECT_EQ(w<ui::NumEdit>(field)->Value(), 0) << field;
    EXPECT_TRUE(w<QLineEdit>("edtRastreabilidade")->text().isEmpty());
    EXPECT_TRUE(w<QLineEdit>("edtSIF")->text().isEmpty());
    EXPECT_EQ(w<QLineEdit>("edtDocumento")->text(), QStringLiteral("NF-1"));
    EXPECT_TRUE(w<QCheckBox>("ckbDataEmbalagem")->isChecked());
    // The packing filter keeps both its tick and its value, filled in from the frozen clock when
    // the box was clicked, whereas the production dates are unticked, blanked and disabled.
    EXPECT_EQ(w<ui::DateEdit>("edtDataEmbalagemIni")->dateTime(), ServerNow);
    EXPECT_FALSE(w<QCheckBox>("ckbDataProducao")->isChecked());
    EXPECT_TRUE(w<ui::DateEdit>("edtDataProducaoIni")->isBlank());
    EXPECT_FALSE(w("edtDataProducaoIni")->isEnabled());
    EXPECT_TRUE(w<QRadioButton>("RdG_Situacao_0")->isChecked());
    EXPECT_TRUE(w<QRadioButton>("RdG_SituacaoEtiquetas_0")->isChecked());
    EXPECT_TRUE(messages.messages().isEmpty());
}

// Company and warehouse are required and set the mark "a filter was used"
// when greater than 0: the question is reached only with negative codes
// typed (the company's left in its field, unchecked, when the search is
// pressed on the toolbar).
TEST_P(QualityWindow, TheNoFilterQuestionAnsweredNoListsNothing)
{
    plant->label();
    open();
    type("edtAlmoxarifado", QStringLiteral("-10"));
    auto *empresa = w<QLineEdit>("edtEmpresa");
    // The company is typed but the field is not left, so its exit check never sees the -1. The
    // click on the search button doesn't move the focus either.
    empresa->setFocus();
    QTest::keyClicks(empresa, QStringLiteral("-1"));
    messages.answer(false);
    click("B_Localizar");
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("ATENÇÃO! Não foi utilizado nenhum filtro de consulta, "
                                                           "isto poderá deixar a consulta lenta. Deseja prosseguir?")});
    // A label exists in the plant, so the closed list comes from the answer "no" and not from an
    // empty result.
    EXPECT_FALSE(list().isOpen());
}

// Each filter control of the labels tab, set as the user sets it, lists
// exactly the labels written for it: the plant's other labels (same company
// and warehouse) stay out.
TEST_P(QualityWindow, EachFilterControlSetsItsOwnFilter)
{
    // The controls only: what each filter then finds is the label search's
    // own test, at the data level. The codes typed must exist for their
    // exit checks.
    PlantFixture::Label caixa;
    caixa.numeroCaixa = QStringLiteral("00555001");   // a text: its zeros count
    caixa.produto = PlantFixture::Produto2;
    plant->label(caixa);
    const qint64 ordemProducao = plant->productionOrder(PlantFixture::Linha, QStringLiteral("lote 77"));
    const qint64 pallet = plant->pallet();
    const qint64 ordemVenda = plant->salesOrder(PlantFixture::Destino);
    const qint64 recepcao = plant->receipt();
    const qint64 boletim = plant->occurrenceReport();
    const qint64 ordemRecebimento = plant->receipt();
    const qint64 rastreio =
        plant->tracedItem(ordemRecebimento, QStringLiteral("NF-7"), QStringLiteral("L-7"), QStringLiteral("4455"));

    // These two open the panels that hold part of the fields. A hidden field can't take the focus,
    // so the cases that type into one must show its panel first.
    const auto mais = [&] { QTest::mouseClick(w("lblMostrarMenosMais"), Qt::LeftButton); };
    const auto origens = [&] { QTest::mouseClick(w("lblMostrarRastreioOrigem"), Qt::LeftButton); };
    const auto numero = [](qint64 id) { return QString::number(id); };
    // Day comes first, then month, always in 2026: dia(5, 12) is 5 December 2026.
    const auto dia = [](int d, int m) { return QDate(2026, m, d); };
    using quality::LabelFilters;
    // define works the controls and espera changes the expected filters in the same way. The
    // situation is kept apart because it isn't part of the filters; 0 is the option selected when
    // the window opens.
    struct Case {
        const char *controle;
        std::function<void()> define;              // after company 1 and warehouse 10
        std::function<void(LabelFilters &)> espera;   // what differs from the filters at rest
        int situacao = 0;
    };
    const std::vector<Case> cases = {
        {"nothing else", [] {}, [](LabelFilters &) {}},
        {"Data Bloqueio, Todos",
         [&] {
             click("RdG_Situacao_2");
             click("ckbDataBloqueio");
             // Dates are typed as digits only, day, month and year: 05122026 stands for 5 December
             // 2026.
             type("edtDataBloqueioIni", QStringLiteral("05122026"));
             type("edtDataBloqueioFim", QStringLiteral("06122026"));
         },
         [&](LabelFilters &f) { f.dataBloqueio = quality::DateRange{dia(5, 12), dia(6, 12)}; }, 2},
        {"Data Produção",
         [&] {
             click("ckbDataProducao");
             type("edtDataProducaoIni", QStringLiteral("20112026"));
             type("edtDataProducaoFim", QStringLiteral("21112026"));
         },
         [&](LabelFilters &f) { f.dataProducao = quality::DateRange{dia(20, 11), dia(21, 11)}; }},
        {"Data Embalagem",
         [&] {
             // The packing date continues with the time: 25112026060000 is 25 November 2026 at
             // 06:00:00.
             click("ckbDataEmbalagem");
             type("edtDataEmbalagemIni", QStringLiteral("25112026060000"));
             type("edtDataEmbalagemFim", QStringLiteral("25112026140000"));
         },
         [&](LabelFilters &f) {
             f.dataEmbalagem = quality::DateTimeRange{QDateTime(dia(25, 11), QTime(6, 0)),
                                                      QDateTime(dia(25, 11), QTime(14, 0))};
         }},
        {"Data Abate",
         [&] {
             click("ckbDataAbate");
             type("edtDataAbateIni", QStringLiteral("18112026"));
             type("edtDataAbateFim", QStringLiteral("19112026"));
         },
         [&](LabelFilters &f) { f.dataAbate = quality::DateRange{dia(18, 11), dia(19, 11)}; }},
        {"Etiqueta, which finds its product",
         [&] {
             click("ckbEtiqueta");
             type("edtEtiqueta", QStringLiteral("00555001"));
         },
         [&](LabelFilters &f) {
             // Two filters come from one control. The label field keeps its text with the leading
             // zeros, and leaving it also fills in the product of the label it found.
             f.etiqueta = QStringLiteral("00555001");
             f.produto = PlantFixture::CodigoProduto2;
         }},
        {"Bloqueados", [&] { click("RdG_Situacao_1"); }, [](LabelFilters &) {}, 1},
        {"Etiquetas Todas", [&] { click("RdG_SituacaoEtiquetas_1"); }, [](LabelFilters &f) { f.etiquetasAtivas = false; }},
        {"Linha de Produção", [&] { type("edtLinhaProd", numero(PlantFixture::Linha)); },
         [](LabelFilters &f) { f.linhaProducao = PlantFixture::Linha; }},
        {"Somente sem linha, after a line typed",
         [&] {
             // The line is typed first to show that the box removes it: the expected filters carry
             // only the "no line" mark and no line code.
             type("edtLinhaProd", numero(PlantFixture::Linha));
             click("ckbxListarSomenteProdSemLinha");
         },
         [](LabelFilters &f) { f.semLinhaProducao = true; }},
        {"Produto", [&] { type("edtProduto", numero(PlantFixture::CodigoProduto2)); },
         [](LabelFilters &f) { f.produto = PlantFixture::CodigoProduto2; }},
        {"Ordem de Produção", [&] { type("edtOrdemProducao", numero(ordemProducao)); },
         [&](LabelFilters &f) { f.ordemProducao = ordemProducao; }},
        {"Câmara", [&] { mais(); type("edtCamara", numero(PlantFixture::OutraCamara)); },
         [](LabelFilters &f) { f.camara = PlantFixture::OutraCamara; }},
        {"Pallet", [&] { mais(); type("edtPallet", numero(pallet)); }, [&](LabelFilters &f) { f.pallet = pallet; }},
        {"Endereço", [&] { mais(); type("edtEndereco", numero(PlantFixture::Endereco)); },
         [](LabelFilters &f) { f.endereco = PlantFixture::Endereco; }},
        {"Ordem de Venda", [&] { mais(); type("edtOrdemVenda", numero(ordemVenda)); },
         [&](LabelFilters &f) { f.ordemVenda = ordemVenda; }},
        {"Mercado Destino", [&] { mais(); type("edtDestino", numero(PlantFixture::Destino)); },
         [](LabelFilters &f) { f.destino = PlantFixture::Destino; }},
        {"Rastreabilidade", [&] { mais(); type("edtRastreabilidade", QStringLiteral("LOTE77-01")); },
         [](LabelFilters &f) { f.rastreabilidade = QStringLiteral("LOTE77-01"); }},
        {"SIF", [&] { mais(); type("edtSIF", QStringLiteral("4321")); }, [](LabelFilters &f) { f.sif = QStringLiteral("4321"); }},
        {"Recepção", [&] { mais(); type("edtRecepcao", numero(recepcao)); }, [&](LabelFilters &f) { f.recepcao = recepcao; }},
        {"B.O.", [&] { mais(); type("edtBO", numero(boletim)); }, [&](LabelFilters &f) { f.bo = boletim; }},
        {"Ordem Recebimento", [&] { origens(); type("edtOrdemRecebimento", numero(ordemRecebimento)); },
         [&](LabelFilters &f) { f.ordemRecebimento = ordemRecebimento; }},
        {"ID Rastreio Origem", [&] { origens(); type("edtRastreioOrigem", numero(rastreio)); },
         [&](LabelFilters &f) { f.rastreioOrigem = rastreio; }},
        {"Documento", [&] { origens(); type("edtDocumento", QStringLiteral("NF-8")); },
         [](LabelFilters &f) { f.documentoOrigem = QStringLiteral("NF-8"); }},
        {"SIF Origem", [&] { origens(); type("edtSIFOrigem", QStringLiteral("4455")); },
         [](LabelFilters &f) {
             // The origin's SIF is held twice, as a number and as the text typed, and both must be
             // set.
             f.sifOrigem = 4455;
             f.sifOrigemText = QStringLiteral("4455");
         }},
        {"Lote Origem", [&] { origens(); type("edtLoteOrigem", QStringLiteral("L-8")); },
         [](LabelFilters &f) { f.loteOrigem = QStringLiteral("L-8"); }},
    };
    // A new window for each case gives filters at rest, so that a control set by one case can't
    // show up in the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.controle);
        TF_BloqueioProducao &f = open();
        type("edtEmpresa", QStringLiteral("1"));
        type("edtAlmoxarifado", QStringLiteral("10"));
        c.define();
        // Begins with the default filters, adds the company and warehouse typed in every case and
        // then the one difference. Comparing the whole object also catches a control that changes
        // some other filter.
        LabelFilters esperado;
        esperado.empresa = PlantFixture::Empresa;
        esperado.almoxarifado = PlantFixture::Almoxarifado;
        c.espera(esperado);
        // The filters are read from the tab itself and no search is run, so the labels found play
        // no part in this test.
        const auto &aba = *w<quality::AbaEtiquetas>("TbS_Etiquetas");
        EXPECT_TRUE(aba.filtros() == esperado);
        EXPECT_EQ(aba.indiceSituacao(), c.situacao);
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
        messages.clear();
        f.close();
    }
}

TEST_P(QualityWindow, TheCompanysReturnSwitchReachesTheSearch)
{
    // A returned box held by its own return's block is the returns tab's
    // business while the company blocks returns apart.
    const qint64 boletim = plant->occurrenceReport();
    PlantFixture::Label caixa;
    caixa.itemLoteDevolucao = plant->returnItem(boletim);
    const qint64 devolvida = plant->label(caixa);
    // The return's occurrence report is passed to the block as well as to the returned item. That
    // link is what makes this the return's own block.
    plant->block({devolvida}, QStringLiteral("DOC-1"), QDateTime(QDate(2026, 12, 10), QTime(9, 0)), boletim);
    const qint64 livre = plant->label();
    for (int ativa : {0, 1}) {
        SCOPED_TRACE(ativa);
        // The switch is changed before the window is opened. With 0 the search lists the returned
        // box next to the free label; with 1 only the free label remains.
        testDb().executeDirect(QStringLiteral("UPDATE PARAMETROS SET ATIVA_BLOQUEIO_DEVOLUCAO = %1").arg(ativa));
        TF_BloqueioProducao &f = open();
        search("RdG_Situacao_2");
        const std::set<qint64> esperadas = ativa ? std::set<qint64>{livre} : std::set<qint64>{livre, devolvida};
        EXPECT_EQ(listed(), esperadas);
        f.close();
    }
}

// Tests declared with TEST_P run only for the parameters their suite is instantiated with, so
// without this line none of the tests above would run.
QC_INSTANTIATE_ENGINES(QualityWindow);

} // namespace
