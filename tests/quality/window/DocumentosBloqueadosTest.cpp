// The blocked-documents tab of the quality-control window, driven as the user
// drives it, on a small plant of blocks with known documents, sectors,
// reasons and dates.

#include "QualityWindow.h"

#include "quality/TF_BloqueioProducaoDetalhe.h"
#include "quality/TF_BloqueioProducaoDetalheDocumento.h"
#include "quality/data/BloqueioLoteEntrada.h"
#include "support/Screenshots.h"
#include "ui/widgets/DateEdit.h"
#include "ui/widgets/NumEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>

using namespace orbex;
using test::PlantFixture;
using test::ServerNow;
using test::WhenModal;

namespace {

// A second active sector and a second block reason, beside the plant's.
constexpr qint64 SetorProducao = 3, CodigoSetorProducao = 13;
// The ids and codes here are repeated as literals in the inserts of SetUp() and in the SQL of the
// release checks, so a change to one must be made in both places. The id is what the tables store;
// the code is what a user types, so 13 goes into the sector field and 3 comes out in
// ID_SETOR_INDUSTRIA.
constexpr qint64 MotivoEmbalagem = 4, CodigoMotivoEmbalagem = 24;

// Fixture for the tab. SetUp() only adds the second sector and reason; a test calls blocos() for
// the data and then entra() to open the window and search, in that order, because the search runs
// on entering. The helpers take block ids and translate them to query rows on each call, so a test
// never depends on where a block happens to be sorted.
class DocumentosBloqueados : public test::QualityWindow {
protected:
    void SetUp() override
    {
        QualityWindow::SetUp();
        // A skip or a fatal failure in the base SetUp() returns only from that function, so it has
        // to be asked for here. Without this check the inserts would run on a fixture that was not
        // fully set up.
        if (IsSkipped() || HasFailure())
            return;
        testDb().executeDirect(QStringLiteral("INSERT INTO SETOR_INDUSTRIA (ID_SETOR_INDUSTRIA, CODIGO_SETOR, DESCRICAO, "
                                              "ATIVO) VALUES (3, 13, 'PRODUCAO', 1)"));
        testDb().executeDirect(QStringLiteral("INSERT INTO MOTIVO_BLOQUEIO (ID_MOTIVO_BLOQUEIO, CODIGO_MOTIVO_BLOQUEIO, "
                                              "DESCRICAO, TIPO, ATIVO) VALUES (4, 24, 'EMBALAGEM', 'B', 1)"));
    }

    // The blocks every test lists from: A of three boxes, one cancelled; B,
    // C and H of other documents, sectors, reasons and days; D from a
    // customer return; and three that are never listed for company 1: one of
    // company 2, one released, one whose only box is cancelled.
    void blocos()
    {
        // The three document numbers built around "AB" tell the operators apart: AB-100 starts
        // with it, 200-AB ends with it and XAB-200 has it in the middle. BO-1 and the empty number
        // of H match none of them. The block days run H 3, C 4, A 5, D 6, B 7, which is neither
        // the order of creation nor that of the ids, so a list sorted by date can be recognised.
        PlantFixture &p = *plant;
        PlantFixture::Label cancelada;
        // The weight of 99 makes a wrongly included box obvious: A would weigh 121.75 in place of
        // 22.75.
        cancelada.cancelado = true;
        cancelada.peso = 99;
        PlantFixture::Label pesada;
        pesada.peso = 12.25;
        const auto when = [](int day, int h, int m = 0, int s = 0) { return QDateTime(QDate(2026, 12, day), QTime(h, m, s)); };
        A = p.block({p.label(), p.label(pesada), p.label(cancelada)}, {QStringLiteral("AB-100"), when(5, 10, 30)});
        // Blocked at 23:59:30, so an end date taken as midnight, or cut at the last whole minute,
        // would lose B from a search that ends on day 7.
        B = p.block({p.label()}, {QStringLiteral("XAB-200"), when(7, 23, 59, 30), 0, PlantFixture::Empresa,
                                  SetorProducao, MotivoEmbalagem});
        C = p.block({p.label(), p.label()}, {QStringLiteral("200-AB"), when(4, 8), 0, PlantFixture::Empresa,
                                             PlantFixture::Setor, MotivoEmbalagem});
        // The occurrence report is what makes D a return block, the one that
        // TheReturnSwitchLeavesReturnBlocksToTheReturnsTab expects to come and go.
        D = p.block({p.label()}, {QStringLiteral("BO-1"), when(6, 9), p.occurrenceReport()});
        H = p.block({p.label()}, {QString(), when(3, 7)});
        PlantFixture::Label outraEmpresa;
        outraEmpresa.almoxarifado = PlantFixture::AlmoxarifadoOutraEmpresa;
        // Same document number and same day as A, so a search by either that forgot the company
        // would list two blocks where the tests expect A alone.
        p.block({p.label(outraEmpresa)}, {QStringLiteral("AB-100"), when(5, 11), 0, PlantFixture::OutraEmpresa});
        // Starts with "AB" and is then closed by a direct update, which writes no history row. The
        // release tests count history rows with BLOQUEADO = 0 over the whole table, so a release
        // made here through the normal path would upset their totals.
        const qint64 liberado = p.block({p.label()}, QStringLiteral("AB-101"), when(5, 12));
        testDb().executeDirect(QStringLiteral("UPDATE BLOQUEIO_LOTE_ENTRADA SET DATA_DESBLOQUEIO = DATA_BLOQUEIO "
                                              "WHERE ID_BLOQUEIO_LOTE_ENTRADA = %1").arg(liberado));
        p.block({p.label(cancelada)}, QStringLiteral("AB-999"), when(5, 13));
    }

    // The grid is looked up by name on each call and not kept, because some tests close the window
    // and open it again halfway through.
    ui::DataGrid &documentos() const { return *w<ui::DataGrid>("Grid_DocumentosBloqueados"); }
    db::Query &lista() const { return *documentos().query(); }
    // The blocks listed, in display order.
    std::vector<qint64> listados() const
    {
        std::vector<qint64> ids;
        // A closed list and an open list without rows both give an empty vector. A test that cares
        // about the difference must also check lista().isOpen(), as the refused searches do.
        const int id = lista().fieldIndex(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA"));
        if (lista().isOpen())
            for (int row : documentos().displayRows())
                ids.push_back(lista().value(row, id).toLongLong());
        return ids;
    }
    // The row returned is a row of the query, which is also what setTicked(), isTicked(),
    // setCurrentRow() and displayText() are given here; it is not a position on screen. A block
    // that is not found is reported as a nonfatal failure and gives -1, so the test goes on after
    // it.
    int linhaDe(qint64 bloqueio) const
    {
        const int id = lista().fieldIndex(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA"));
        for (int row = 0; row < lista().rowCount(); ++row)
            if (lista().value(row, id).toLongLong() == bloqueio)
                return row;
        ADD_FAILURE() << "block " << bloqueio << " not listed";
        return -1;
    }
    QVariant valor(qint64 bloqueio, const char *campo) const
    {
        return lista().value(linhaDe(bloqueio), lista().fieldIndex(QLatin1String(campo)));
    }

    // Company 1 typed, then the tab entered (which searches).
    void entra()
    {
        open();
        // The company must come before the tab. Entering the tab without one leaves the list
        // closed, as TheSearchRefusesWhatItCannotUse checks at its start.
        type("edtEmpresa", QStringLiteral("1"));
        w<QTabWidget>("PgC_ControleQualidade")->setCurrentWidget(w("TbS_DocumentosBloqueados"));
    }
    void documento(int operador, const QString &texto)
    {
        // Clicked only when off, since a second click would switch the filter off again, which
        // clears the operator and disables the text. The operators by index are 0 containing, 1
        // starting with, 2 ending with and 3 equal to. The text is set without leaving the field,
        // so the search waits for B_Localizar; leaving a typed document would start one by itself.
        if (!w<QCheckBox>("CkB_Documentos")->isChecked())
            click("CkB_Documentos");
        w<QComboBox>("ComboOperador")->setCurrentIndex(operador);
        w<QLineEdit>("Edt_Documento")->setText(texto);
    }
    void periodo(QDate ini, QDate fim)
    {
        // The box has to be switched on before the dates are set: switching it on writes today's
        // server date into both ends and would overwrite them. When it is already on, only the
        // dates change.
        if (!w<QCheckBox>("CkB_DataBloqueio")->isChecked())
            click("CkB_DataBloqueio");
        w<ui::DateEdit>("Edt_DataBloqueioInicio")->setDate(ini);
        w<ui::DateEdit>("Edt_DataBloqueioFinal")->setDate(fim);
    }

    // Block ids, zero until blocos() has run.
    qint64 A = 0, B = 0, C = 0, D = 0, H = 0;
};

// Runs each filter from a cleared tab and compares the ids in display order, so a case checks both
// which blocks are found and that they stay sorted by block date.
TEST_P(DocumentosBloqueados, EachFilterNarrowsTheOpenBlocksOfTheCompany)
{
    blocos();
    entra();
    // Entering the tab with a company searched: every open block of company
    // 1 with a box not cancelled, by block date.
    EXPECT_EQ(listados(), (std::vector<qint64>{H, C, A, D, B}));
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();

    struct Case {
        const char *nome;
        std::function<void()> filtra;
        std::vector<qint64> esperados;
    };
    // The expected ids are in date order. With reason EMBALAGEM alone C and B are found; adding
    // the plant's own sector drops B, which belongs to PRODUCAO, so the two filters must be joined
    // by "and". "AB" as an equal document finds nothing although three numbers contain it.
    const Case cases[] = {
        {"the block date, one day", [&] { periodo(QDate(2026, 12, 5), QDate(2026, 12, 5)); }, {A}},
        {"the end day counts to its last second", [&] { periodo(QDate(2026, 12, 6), QDate(2026, 12, 7)); }, {D, B}},
        {"the sector", [&] { type("edtSetorResponsavel", QString::number(CodigoSetorProducao)); }, {B}},
        {"the reason", [&] { type("edtMotivoBloqueio", QString::number(CodigoMotivoEmbalagem)); }, {C, B}},
        {"sector and reason", [&] {
             type("edtSetorResponsavel", QString::number(PlantFixture::CodigoSetor));
             type("edtMotivoBloqueio", QString::number(CodigoMotivoEmbalagem));
         }, {C}},
        {"a document containing", [&] { documento(0, QStringLiteral("AB")); }, {C, A, B}},
        {"a document starting with", [&] { documento(1, QStringLiteral("AB")); }, {A}},
        {"a document ending with", [&] { documento(2, QStringLiteral("AB")); }, {C}},
        {"a document equal to", [&] { documento(3, QStringLiteral("AB-100")); }, {A}},
        {"equal is exact", [&] { documento(3, QStringLiteral("AB")); }, {}},
        {"a document switched on but blank lists all", [&] { documento(1, QStringLiteral(" ")); }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nome);
        // Clearing also closes the list, which the next line confirms. Whatever is listed
        // afterwards therefore comes from this case's own search and not from the one before. The
        // company stays, so it need not be typed again.
        click("B_LimparFiltro");
        EXPECT_FALSE(lista().isOpen());
        messages.clear();
        c.filtra();
        click("B_Localizar");
        // The case is recognised by its name, so this text must be kept equal to the one in the
        // table. If they differed, the case would fall through to the checks below, where a
        // warning counts as a failure.
        if (QLatin1String(c.nome) == QLatin1String("a document switched on but blank lists all")) {
            // Blank text: the warning names the operator and nothing is listed.
            EXPECT_EQ(messages.texts(),
                      QStringList{QStringLiteral("Atenção! Favor informar o documento para a opção \"Iniciado\".")});
            EXPECT_FALSE(lista().isOpen());
            continue;
        }
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(listados(), c.esperados);
    }
}

// Checks the same figures as raw query values, as formatted cell text, as grid footers and as the
// totals of ticked rows, so a fault in one layer can be told from a fault in another.
TEST_P(DocumentosBloqueados, ABlockCountsAndWeighsOnlyItsBoxesNotCancelled)
{
    blocos();
    entra();
    EXPECT_EQ(valor(A, "QTDE_ETIQUETAS").toInt(), 2);
    // The first box has the plant's default weight of 10.5 and the second the 12.25 given in
    // blocos(); the cancelled one of 99 is left out, which gives 22.75.
    EXPECT_DOUBLE_EQ(valor(A, "PESO_ETIQUETAS").toDouble(), 10.5 + 12.25);
    EXPECT_EQ(valor(A, "NUMERO_DOCUMENTO").toString(), QStringLiteral("AB-100"));
    EXPECT_EQ(valor(A, "CODIGO_SETOR").toInt(), PlantFixture::CodigoSetor);
    EXPECT_EQ(valor(A, "DESCRICAO_MOTIVO").toString(), QStringLiteral("CONTAMINACAO"));
    EXPECT_EQ(valor(A, "SELECIONADO").toInt(), 0);
    ui::DataGrid &g = documentos();
    EXPECT_EQ(g.displayText(linhaDe(A), g.columnIndex(QStringLiteral("PESO_ETIQUETAS"))), QStringLiteral("22,750"));
    // Footers: the labels and weight of every block listed.
    EXPECT_EQ(g.footerText(QStringLiteral("QTDE_ETIQUETAS")), QStringLiteral("7"));
    EXPECT_EQ(g.footerText(QStringLiteral("PESO_ETIQUETAS")), QStringLiteral("75,250"));
    // The id is hidden and cannot be brought back through the column chooser, but it must remain a
    // field of the query: linhaDe() and listados() find blocks by it.
    EXPECT_FALSE(g.column(g.columnIndex(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA"))).visible);
    EXPECT_FALSE(g.column(g.columnIndex(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA"))).inColumnChooser);
    EXPECT_EQ(g.column(g.columnIndex(QStringLiteral("OBSERVACAO"))).memoPopup, QSize(300, 190));
    g.setTicked(linhaDe(A), true);
    // The count of boxes is shown with two decimals, unlike the footer of the same figure, which
    // is a plain "7".
    EXPECT_EQ(text("Lbl_QtdeDocumentoSelecionado"), QStringLiteral("2,00"));
    window->showNormal();
    window->resize(1280, 640);
    test::saveScreenshot(window, QStringLiteral("TF_BloqueioProducaoDocumentos"));
}

TEST_P(DocumentosBloqueados, TheReturnSwitchLeavesReturnBlocksToTheReturnsTab)
{
    blocos();
    // Starts with the switch on. The parameter is written before entra() opens the window, and the
    // window is closed at the end of the pass so that the next one opens with the new value.
    for (int ativa : {1, 0}) {
        SCOPED_TRACE(ativa);
        testDb().executeDirect(QStringLiteral("UPDATE PARAMETROS SET ATIVA_BLOQUEIO_DEVOLUCAO = %1").arg(ativa));
        entra();
        const std::vector<qint64> ids = listados();
        // The first check follows D itself; the second makes sure that nothing else left the list
        // with it: H, C, A and B remain, then D joins them as the fifth.
        EXPECT_EQ(std::count(ids.begin(), ids.end(), D), ativa ? 0 : 1);
        EXPECT_EQ(ids.size(), ativa ? 4u : 5u);
        window->close();
    }
}

// Goes through the refusals in one window, so the order matters: company first, then the dates,
// then the two switches, then the codes. Each step clears the messages or undoes its input before
// the next one.
TEST_P(DocumentosBloqueados, TheSearchRefusesWhatItCannotUse)
{
    blocos();
    open();
    w<QTabWidget>("PgC_ControleQualidade")->setCurrentWidget(w("TbS_DocumentosBloqueados"));
    EXPECT_FALSE(lista().isOpen());   // no company, no search on entering
    click("B_Localizar");
    // The whole message list is compared, so this also proves that entering the tab without a
    // company said nothing; the warning comes from the button alone.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Atenção! Informe o campo Empresa!")});
    EXPECT_FALSE(lista().isOpen());
    EXPECT_EQ(QApplication::focusWidget(), w("edtEmpresa"));

    type("edtEmpresa", QStringLiteral("1"));
    messages.clear();
    // Switching the date on fills today's server date in both ends.
    click("CkB_DataBloqueio");
    // The dates are compared with ServerNow, the server's time set by the tests, and not with the
    // clock of the machine running them.
    EXPECT_EQ(w<ui::DateEdit>("Edt_DataBloqueioInicio")->date(), ServerNow.date());
    EXPECT_EQ(w<ui::DateEdit>("Edt_DataBloqueioFinal")->date(), ServerNow.date());
    EXPECT_EQ(QApplication::focusWidget(), w("Edt_DataBloqueioInicio"));
    // The start is one day after the end. Equal dates are accepted, as the one-day case of the
    // filter test shows, so the limit lies between the two.
    periodo(QDate(2026, 12, 6), QDate(2026, 12, 5));
    click("B_Localizar");
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("ATENÇÃO! A Data Bloqueio Final deverá ser maior ou igual "
                                                           "a Data Bloqueio Inicial. Por favor verifique.")});
    EXPECT_EQ(QApplication::focusWidget(), w("Edt_DataBloqueioFinal"));
    EXPECT_FALSE(lista().isOpen());

    // The caption toggles the box: off, the dates empty and disabled.
    QTest::mouseClick(w("Label4"), Qt::LeftButton);
    EXPECT_FALSE(w<QCheckBox>("CkB_DataBloqueio")->isChecked());
    EXPECT_TRUE(w<ui::DateEdit>("Edt_DataBloqueioInicio")->isBlank());
    EXPECT_FALSE(w("Edt_DataBloqueioInicio")->isEnabled());

    // The document switch: "Contendo" first, the text enabled; off again, no item.
    QTest::mouseClick(w("Label13"), Qt::LeftButton);
    EXPECT_EQ(w<QComboBox>("ComboOperador")->currentText(), QStringLiteral("Contendo"));
    EXPECT_TRUE(w("Edt_Documento")->isEnabled());
    click("CkB_Documentos");
    // Index -1 means no item chosen. Switching the box on picks index 0, so an operator chosen
    // earlier does not survive switching it off and on.
    EXPECT_EQ(w<QComboBox>("ComboOperador")->currentIndex(), -1);
    EXPECT_FALSE(w("Edt_Documento")->isEnabled());

    // Codes the lookups refuse: the warning, an empty description, the user stays.
    struct Case {
        const char *campo, *descricao;
        QString codigo, aviso;
    };
    // A sector is refused as inactive or unknown; a reason also when it exists and is active but
    // is of the release type, since this tab filters by block reasons.
    const Case cases[] = {
        {"edtSetorResponsavel", "Lbl_SetorResponsavel", QString::number(PlantFixture::CodigoSetorInativo),
         QStringLiteral("Setor Responsável EXPEDICAO inativo no sistema.")},
        {"edtSetorResponsavel", "Lbl_SetorResponsavel", QStringLiteral("77"),
         QStringLiteral("Setor Responsável inválido ou não cadastrado.")},
        {"edtMotivoBloqueio", "Lbl_MotivoBloqueio", QString::number(PlantFixture::CodigoMotivoDesbloqueio),
         QStringLiteral("Motivo Bloqueio LIBERADO APOS ANALISE não é do tipo de Bloqueio.")},
        {"edtMotivoBloqueio", "Lbl_MotivoBloqueio", QString::number(PlantFixture::CodigoMotivoInativo),
         QStringLiteral("Motivo Bloqueio TEMPERATURA inativo no sistema.")},
        {"edtMotivoBloqueio", "Lbl_MotivoBloqueio", QStringLiteral("77"),
         QStringLiteral("Motivo Bloqueio inválido ou não cadastrado.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.aviso.toStdString());
        messages.clear();
        // Typing here includes leaving the field, which is what triggers the lookup. The refusal
        // must bring the focus back, as checked below.
        type(c.campo, c.codigo);
        EXPECT_EQ(messages.texts(), QStringList{c.aviso});
        EXPECT_TRUE(text(c.descricao).isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), w(c.campo));
        w<QLineEdit>(c.campo)->clear();
        type(c.campo, QStringLiteral("0"));
        EXPECT_EQ(text(c.descricao), QStringLiteral("<Todos>"));
    }
}

// Shows the search that starts on leaving the document field; B_Localizar is never clicked here.
TEST_P(DocumentosBloqueados, LeavingATypedDocumentSearchesAtOnce)
{
    blocos();
    entra();
    click("CkB_Documentos");
    EXPECT_FALSE(lista().isOpen());   // the switch closed the list
    // Index 3 is the exact match, so only the full number XAB-200 can find B.
    w<QComboBox>("ComboOperador")->setCurrentIndex(3);
    type("Edt_Documento", QStringLiteral("   "));
    EXPECT_FALSE(lista().isOpen());   // blanks do not search
    type("Edt_Documento", QStringLiteral("XAB-200"));
    EXPECT_EQ(listados(), std::vector<qint64>{B});
}

// Follows one open list through ticking, inverting, ticking all, clearing and filtering, then
// closes it. The two labels are checked after each step because they must be worked out again for
// every way of changing the ticks.
TEST_P(DocumentosBloqueados, TicksTotalEachBlockOnceAndTheButtonsFollowTheList)
{
    blocos();
    entra();
    // An open list of blocks allows release and details, but B_Bloquear stays disabled even so.
    EXPECT_TRUE(w("B_Desbloquear")->isEnabled());
    EXPECT_FALSE(w("B_Bloquear")->isEnabled());
    EXPECT_TRUE(w("Spb_DetalhesDocumentosBloqueio")->isEnabled());

    ui::DataGrid &g = documentos();
    // C holds two boxes of the default weight: 2 labels and 2 x 10.5 = 21.
    g.setTicked(linhaDe(C), true);
    EXPECT_EQ(text("Lbl_QtdeDocumentoSelecionado"), QStringLiteral("2,00"));
    EXPECT_EQ(text("Lbl_PesoDocumentoSelecionado"), QStringLiteral("21,000"));
    // Invert: the four others, A counted with its two boxes not cancelled.
    click("SpeedButton1");
    EXPECT_FALSE(g.isTicked(linhaDe(C)));
    // The total without C: 7 - 2 = 5 labels and 75.25 - 21 = 54.25.
    EXPECT_EQ(text("Lbl_QtdeDocumentoSelecionado"), QStringLiteral("5,00"));
    EXPECT_EQ(text("Lbl_PesoDocumentoSelecionado"), QStringLiteral("54,250"));
    click("SpeedButton3");   // all
    EXPECT_EQ(text("Lbl_QtdeDocumentoSelecionado"), QStringLiteral("7,00"));
    EXPECT_EQ(text("Lbl_PesoDocumentoSelecionado"), QStringLiteral("75,250"));
    // With a grid filter only the rows shown are ticked and counted.
    click("SpeedButton2");
    // Starting again from zero makes the next total belong to the filtered click alone. With
    // AB-100 as the only row shown, ticking all gives A's 2 labels and 22.75, not the 7 of the
    // click before.
    EXPECT_EQ(text("Lbl_QtdeDocumentoSelecionado"), QStringLiteral("0,00"));
    g.setColumnFilter(QStringLiteral("NUMERO_DOCUMENTO"), {QStringLiteral("AB-100")});
    click("SpeedButton3");
    EXPECT_EQ(text("Lbl_QtdeDocumentoSelecionado"), QStringLiteral("2,00"));
    EXPECT_EQ(text("Lbl_PesoDocumentoSelecionado"), QStringLiteral("22,750"));
    g.clearFilters();

    // Closing the list: buttons off, totals at rest.
    click("CkB_DataBloqueio");
    EXPECT_FALSE(lista().isOpen());
    for (const char *name : {"B_Desbloquear", "B_Bloquear", "Spb_DetalhesDocumentosBloqueio"})
        EXPECT_FALSE(w(name)->isEnabled()) << name;
    EXPECT_EQ(text("Lbl_QtdeDocumentoSelecionado"), QStringLiteral("0,00"));
    EXPECT_EQ(text("Lbl_PesoDocumentoSelecionado"), QStringLiteral("0,000"));

    // "Limpar Filtros" puts every filter of the tab at rest and keeps the company.
    type("edtSetorResponsavel", QString::number(CodigoSetorProducao));
    // Together with the sector above and the date box switched on earlier, this gives the clear
    // button a value to undo in each of the filters checked below.
    documento(1, QStringLiteral("AB"));
    click("B_LimparFiltro");
    EXPECT_FALSE(w<QCheckBox>("CkB_DataBloqueio")->isChecked());
    EXPECT_FALSE(w<QCheckBox>("CkB_Documentos")->isChecked());
    EXPECT_TRUE(w<QLineEdit>("Edt_Documento")->text().isEmpty());
    // At rest the number field may be blank or hold 0; either is accepted, and the description
    // tells that no sector is chosen.
    EXPECT_TRUE(w<QLineEdit>("edtSetorResponsavel")->text().isEmpty()
                || w<ui::NumEdit>("edtSetorResponsavel")->Value() == 0);
    EXPECT_EQ(text("Lbl_SetorResponsavel"), QStringLiteral("<Todos>"));
    EXPECT_EQ(w<ui::NumEdit>("edtEmpresa")->Value(), PlantFixture::Empresa);
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
}

// The toolbar's release of two ticked blocks: each block stamped with the
// release, a release row for every box it still holds, and the list searched
// again without them.
TEST_P(DocumentosBloqueados, ReleasingTwoTickedBlocksReleasesEveryBoxTheyHold)
{
    // Covers the path from the ticks, through the question and the dialog, to the database and
    // back to the list. The release is typed with codes and checked by ids.
    blocos();
    entra();
    documentos().setTicked(linhaDe(A), true);
    documentos().setTicked(linhaDe(B), true);
    // The answer has to be ready before the click, because the question is asked while the click
    // is still being handled.
    messages.answer(true);
    // Installed before the click as well: a modal dialog holds the click until it closes, so the
    // fields have to be filled from this handler. It runs only if the dialog appears, which is why
    // dialog.shown is asserted afterwards; otherwise its checks could be skipped unnoticed.
    WhenModal<quality::TF_BloqueioProducaoDetalhe> dialog([](quality::TF_BloqueioProducaoDetalhe *d) {
        EXPECT_EQ(d->tipoOperacao, QStringLiteral("D"));
        EXPECT_EQ(d->V_TipoOperacaoDocumento, 1);
        EXPECT_TRUE(d->Edt_NumeroDocumento()->text().isEmpty());   // two rows ticked
        d->edtSetorResponsavel()->setText(QString::number(CodigoSetorProducao));
        d->edtMotivoBloqueio()->setText(QString::number(PlantFixture::CodigoMotivoDesbloqueio));
        d->Memo_Observacao()->setPlainText(QStringLiteral("ANALISE CONCLUIDA SEM RESTRICOES"));
        // The same dialog serves blocking and releasing. With tipoOperacao "D" this button carries
        // out the release.
        d->B_Bloquear()->click();
    });

    click("B_Desbloquear");

    ASSERT_TRUE(dialog.shown);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Confirma o Desbloqueio do(s) Documento(s) selecionado(s)?")});
    const QString ambos = QStringLiteral(" IN (%1, %2)").arg(A).arg(B);
    // Sector 3 is the id behind the typed code 13, and reason 2 the id behind the release reason's
    // code. Both blocks end up with the release's sector and reason in place of those they were
    // blocked with.
    EXPECT_EQ(test::count(testDb(), QStringLiteral("SELECT COUNT(*) FROM BLOQUEIO_LOTE_ENTRADA WHERE DATA_DESBLOQUEIO "
                                                    "IS NOT NULL AND ID_SETOR_INDUSTRIA = 3 AND ID_MOTIVO_BLOQUEIO = 2 "
                                                    "AND ID_BLOQUEIO_LOTE_ENTRADA") + ambos),
              2);
    // A's three boxes (the cancelled one too: it is held) and B's one.
    EXPECT_EQ(test::count(testDb(), QStringLiteral("SELECT COUNT(*) FROM HIST_BLOQUEIO_LOTE_ENTRADA WHERE BLOQUEADO = 0 "
                                                    "AND ID_BLOQUEIO_LOTE_ENTRADA") + ambos),
              4);
    // The same count without naming the blocks. That it is also 4 proves that no box of C, D or H
    // was released along with them.
    EXPECT_EQ(test::count(testDb(), QStringLiteral("SELECT COUNT(*) FROM HIST_BLOQUEIO_LOTE_ENTRADA WHERE BLOQUEADO = 0")),
              4);
    EXPECT_EQ(listados(), (std::vector<qint64>{H, C, D}));   // searched again
}

TEST_P(DocumentosBloqueados, OneTickedBlockShowsTheCurrentRowsDocumentAndACancelWritesNothing)
{
    blocos();
    entra();
    // Ticking C while A is the current row sets the two apart: the dialog shows A's AB-100 and not
    // C's 200-AB.
    documentos().setTicked(linhaDe(C), true);
    documentos().setCurrentRow(linhaDe(A));
    messages.answer(true);
    WhenModal<quality::TF_BloqueioProducaoDetalhe> dialog([](quality::TF_BloqueioProducaoDetalhe *d) {
        EXPECT_EQ(d->Edt_NumeroDocumento()->text(), QStringLiteral("AB-100"));   // the current row's
        EXPECT_FALSE(d->Edt_NumeroDocumento()->isEnabled());
        // The question was answered yes, so it is leaving the dialog that must stop the release
        // here.
        d->reject();
    });
    click("B_Desbloquear");
    ASSERT_TRUE(dialog.shown);
    EXPECT_EQ(test::count(testDb(), QStringLiteral("SELECT COUNT(*) FROM HIST_BLOQUEIO_LOTE_ENTRADA WHERE BLOQUEADO = 0")),
              0);
    EXPECT_TRUE(documentos().isTicked(linhaDe(C)));   // not searched again

    // Nothing ticked: the warning, and no question.
    documentos().setTicked(linhaDe(C), false);
    // Removes the question of the first attempt. A single message after the next click then proves
    // that the warning came in place of the question and not before it.
    messages.clear();
    click("B_Desbloquear");
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("ATENÇÃO! É necessário selecionar as Etiquetas para realizar esta operação!")});
}

QC_INSTANTIATE_ENGINES(DocumentosBloqueados);

// ------------------------------------------------ the document block details

class DetalheDocumento : public DocumentosBloqueados {
protected:
    // Block X of three boxes: x1 still held, x2 released by itself since, x3
    // held again by a later block; the tab on X, the details opened.
    void SetUp() override
    {
        // blocos() is not called for these tests; apart from X there is only the later block that
        // holds x3. The sector and reason added by the base are still needed, as the release uses
        // PRODUCAO.
        DocumentosBloqueados::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        PlantFixture &p = *plant;
        x1 = p.label();
        x2 = p.label();
        x3 = p.label();
        X = p.block({x1, x2, x3}, QStringLiteral("LAUDO 77"), QDateTime(QDate(2026, 12, 1), QTime(9, 0)));
        p.releaseLabel(x2, QDateTime(QDate(2026, 12, 1), QTime(15, 0)));
        // One day after X, so the latest operation on x3 belongs to this block. Releasing X must
        // leave x3 alone: it stays blocked under NC-SIF 8.
        p.block({x3}, QStringLiteral("NC-SIF 8"), QDateTime(QDate(2026, 12, 2), QTime(9, 0)));
    }

    // Opens the details of X and runs `action` on the dialog; its result.
    int detalhes(const std::function<void(quality::TF_BloqueioProducaoDetalheDocumento *)> &action)
    {
        entra();
        // The details open on the current row; no tick is needed.
        documentos().setCurrentRow(linhaDe(X));
        // Neither Accepted (1) nor Rejected (0), so a dialog that never finished cannot pass for
        // one that was left.
        int resultado = -1;
        WhenModal<quality::TF_BloqueioProducaoDetalheDocumento> dialog(
            [&](quality::TF_BloqueioProducaoDetalheDocumento *d) {
                // Connected before the action runs, since the action is what closes the dialog.
                QObject::connect(d, &QDialog::finished, d, [&resultado](int r) { resultado = r; });
                // QApplication::focusWidget() gives a widget only within the active window.
                // Without activating the dialog and waiting for it, the focus checks made by the
                // actions would fail for reasons unrelated to the code under test.
                QApplication::setActiveWindow(d);
                EXPECT_TRUE(QTest::qWaitForWindowActive(d));
                EXPECT_EQ(QApplication::activeWindow(), d);
                action(d);
            });
        click("Spb_DetalhesDocumentosBloqueio");
        EXPECT_TRUE(dialog.shown);
        // Lets events still queued from the closing be handled before the caller looks at the list
        // or the database.
        QApplication::processEvents();
        return resultado;
    }

    // The module's connection, where a fault is armed.
    static db::Database &dataBase() { return *db::Database::find(QStringLiteral("Data_Base")); }

    template <class T = QWidget>
    static T *em(QWidget *d, const char *name)
    {
        // Finds a child at any depth by name and type. A widget that exists under this name but is
        // of another class also gives null, and is reported with the name asked for.
        T *found = d->findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static void preenche(QWidget *d, const QString &setor, const QString &motivo, const QString &parecer)
    {
        // Sets the texts without focus passing through the fields, so the lookups that run on
        // leaving a field are not triggered. The release button then has to check the codes by
        // itself, which the case of the unknown sector relies on.
        em<QLineEdit>(d, "Edt_SetorResponsavel")->setText(setor);
        em<QLineEdit>(d, "Edt_MotivoBloqueio")->setText(motivo);
        em<QPlainTextEdit>(d, "DBMemo2")->setPlainText(parecer);
    }
    // Counts release rows that belong to a block. The release of x2 by itself in SetUp() is not
    // among them: the tests expect 0 until X is released.
    qint64 liberacoes() { return test::count(testDb(), QStringLiteral("SELECT COUNT(*) FROM HIST_BLOQUEIO_LOTE_ENTRADA "
                                                                       "WHERE BLOQUEADO = 0 AND ID_BLOQUEIO_LOTE_ENTRADA IS NOT NULL")); }
    bool aberto() { return test::count(testDb(), QStringLiteral("SELECT COUNT(*) FROM BLOQUEIO_LOTE_ENTRADA WHERE "
                                                                 "DATA_DESBLOQUEIO IS NULL AND ID_BLOQUEIO_LOTE_ENTRADA = %1").arg(X)) == 1; }

    // The boxes and the block are kept by id, since the checks compare them with what the tables
    // and the dialog's query hold.
    qint64 x1 = 0, x2 = 0, x3 = 0, X = 0;
};

// The dialog is checked first as it opens and then used for the release, and the database and the
// tab are examined once it has closed.
TEST_P(DetalheDocumento, ShowsTheBlockAndReleasesTheBoxesItStillHolds)
{
    const int resultado = detalhes([&](quality::TF_BloqueioProducaoDetalheDocumento *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Detalhes Bloqueio"));
        EXPECT_EQ(em<QLabel>(d, "DBText_Usuario")->text(), QStringLiteral("QUALIDADE"));
        EXPECT_EQ(em<QLabel>(d, "DBText_Data")->text(), QStringLiteral("01/12/2026 09:00:00"));
        EXPECT_EQ(em<QLabel>(d, "DBText_SetorBloqueador")->text(), QStringLiteral("11 QUALIDADE"));
        EXPECT_EQ(em<QLabel>(d, "DBText_MotivoBloqueador")->text(), QStringLiteral("21 CONTAMINACAO"));
        EXPECT_EQ(em<QLineEdit>(d, "Edt_NumeroDocumento")->text(), QStringLiteral("LAUDO 77"));
        EXPECT_FALSE(em(d, "Edt_NumeroDocumento")->isEnabled());
        EXPECT_TRUE(em<QPlainTextEdit>(d, "DBMemo1")->isReadOnly());
        // The save button is off when the details are opened from this tab.
        // SavingStoresTheTextsAndKeepsTheBlockOpen has to enable it by hand.
        EXPECT_FALSE(em(d, "B_Grava")->isEnabled());
        EXPECT_FALSE(em(d, "B_Novo")->isEnabled());
        EXPECT_TRUE(em(d, "B_Desbloqueio")->isVisible());
        EXPECT_TRUE(d->windowState() & Qt::WindowMaximized);
        // The boxes whose latest operation is the block's: x1 only.
        db::Query &etiquetas = d->Qr_Lote_Entrada();
        ASSERT_TRUE(etiquetas.isOpen());
        ASSERT_EQ(etiquetas.rowCount(), 1);
        // x2 was released after X and x3 was blocked again after X, so neither still has X as its
        // latest operation.
        EXPECT_EQ(etiquetas.value(0, etiquetas.fieldIndex(QStringLiteral("ID_LOTE_ENTRADA"))).toLongLong(), x1);
        EXPECT_EQ(etiquetas.value(0, etiquetas.fieldIndex(QStringLiteral("STATUS"))).toString(), QStringLiteral("Bloqueada"));
        EXPECT_EQ(etiquetas.value(0, etiquetas.fieldIndex(QStringLiteral("QUANTIDADE_ETIQUETA"))).toInt(), 1);
        EXPECT_EQ(etiquetas.value(0, etiquetas.fieldIndex(QStringLiteral("DESCRICAO_SETOR_INDUSTRIA"))).toString(),
                  QStringLiteral("QUALIDADE"));
        auto *grid = em<ui::DataGrid>(d, "Grid_LoteEntrada");
        EXPECT_EQ(grid->footerText(QStringLiteral("PESO")), QStringLiteral("10,500"));
        test::saveScreenshot(d, QStringLiteral("TF_BloqueioProducaoDetalheDocumento"));

        // The opinion has blanks at both ends on purpose: the check below expects it stored with
        // them, although they do not count towards its length, as the next test shows.
        preenche(d, QString::number(CodigoSetorProducao), QString::number(PlantFixture::CodigoMotivoDesbloqueio),
                 QStringLiteral("  Laudo 77 aprovado  "));
        em<QAbstractButton>(d, "B_Desbloqueio")->click();
    });
    EXPECT_EQ(resultado, QDialog::Accepted);
    // Unlike the release from the toolbar, this one asks no question; any message here would be a
    // failure.
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
    // The block carries the release's sector and reason; x1 alone got a release row.
    EXPECT_EQ(test::count(testDb(), QStringLiteral("SELECT COUNT(*) FROM BLOQUEIO_LOTE_ENTRADA WHERE ID_SETOR_INDUSTRIA = 3 "
                                                    "AND ID_MOTIVO_BLOQUEIO = 2 AND DATA_DESBLOQUEIO IS NOT NULL "
                                                    "AND PARECER_DESBLOQUEIO = '  Laudo 77 aprovado  ' "
                                                    "AND ID_BLOQUEIO_LOTE_ENTRADA = %1").arg(X)),
              1);
    EXPECT_EQ(test::count(testDb(), QStringLiteral("SELECT COUNT(*) FROM HIST_BLOQUEIO_LOTE_ENTRADA WHERE BLOQUEADO = 0 "
                                                    "AND ID_BLOQUEIO_LOTE_ENTRADA = %1 AND ID_LOTE_ENTRADA = %2").arg(X).arg(x1)),
              1);
    // Together with the count before it, which found the row of x1, a total of 1 means that x2 and
    // x3 got none.
    EXPECT_EQ(liberacoes(), 1);
    EXPECT_EQ(test::count(testDb(), QStringLiteral("SELECT COUNT(*) FROM LOTE_ENTRADA WHERE BLOQUEADO = 1 AND "
                                                    "ID_LOTE_ENTRADA IN (%1, %2, %3)").arg(x1).arg(x2).arg(x3)),
              1);   // x3, held by the later block
    const std::vector<qint64> ids = listados();   // searched again
    EXPECT_EQ(std::count(ids.begin(), ids.end(), X), 0);
}

TEST_P(DetalheDocumento, TheReleaseChecksItsFieldsAndEscWritesNothing)
{
    const int resultado = detalhes([&](quality::TF_BloqueioProducaoDetalheDocumento *d) {
        struct Case {
            QString setor, motivo, parecer;
            const char *foco;
            QString aviso;
        };
        const QString setor = QString::number(PlantFixture::CodigoSetor);
        const QString motivo = QString::number(PlantFixture::CodigoMotivoDesbloqueio);
        // Each row spoils a single field and keeps the others valid, so the warning can only come
        // from that field. The last opinion is 14 characters long but 10 without its outer blanks:
        // being refused, it shows that the blanks are not counted and that exactly 10 is still too
        // short.
        const Case cases[] = {
            {QString(), motivo, QStringLiteral("Parecer bem longo"), "Edt_SetorResponsavel",
             QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário informar o campo \"Setor Responsável\".")},
            {setor, QStringLiteral("0"), QStringLiteral("Parecer bem longo"), "Edt_MotivoBloqueio",
             QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário informar o campo \"Motivo Desbloqueio\".")},
            {setor, motivo, QStringLiteral("   "), "DBMemo2",
             QStringLiteral("OPERAÇÃO NÃO PERMITIDA! Para realizar o Desbloqueio, é necessário informar o Parecer!.")},
            {setor, motivo, QStringLiteral("  0123456789  "), "DBMemo2",
             QStringLiteral("OPERAÇÃO NÃO PERMITIDA! Para realizar o Desbloqueio, é necessário informar o Parecer com "
                            "valor maior que 10 caracteres!.")},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.aviso.toStdString());
            messages.clear();
            // The three fields are filled again for each case, so nothing is left over from the
            // case before.
            preenche(d, c.setor, c.motivo, c.parecer);
            em<QAbstractButton>(d, "B_Desbloqueio")->click();
            EXPECT_EQ(messages.texts(), QStringList{c.aviso});
            EXPECT_EQ(QApplication::focusWidget(), em(d, c.foco));
            EXPECT_TRUE(d->isVisible());
        }
        // The release reason's own warnings on leaving the field.
        const struct {
            QString codigo, aviso;
        } motivos[] = {
            {QString::number(PlantFixture::CodigoMotivoBloqueio),
             QStringLiteral("Motivo Bloqueio CONTAMINACAO não é do tipo de Desbloqueio.")},
            {QStringLiteral("88"), QStringLiteral("Motivo Desbloqueio inválido ou não cadastrado.")},
        };
        for (const auto &m : motivos) {
            messages.clear();
            auto *edit = em<QLineEdit>(d, "Edt_MotivoBloqueio");
            // The focus must be in the field before Tab is sent, because it is leaving the field
            // that starts the lookup. The refusal has to bring the focus back and leave the
            // description empty.
            edit->setFocus();
            edit->setText(m.codigo);
            QTest::keyClick(edit, Qt::Key_Tab);
            EXPECT_EQ(messages.texts(), QStringList{m.aviso});
            EXPECT_TRUE(em<QLabel>(d, "Lbl_MotivoBloqueio")->text().isEmpty());
            EXPECT_EQ(QApplication::focusWidget(), edit);
            edit->setText(QStringLiteral("0"));
        }
        // Goes to the dialog itself, where QDialog treats Escape as reject(). The result, the
        // history and the open block are checked below.
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_EQ(resultado, QDialog::Rejected);
    EXPECT_EQ(liberacoes(), 0);
    EXPECT_TRUE(aberto());
    EXPECT_TRUE(lista().isOpen());   // the tab did not search again: the list is the one it had
}

// Whatever fails inside the write - a code that has no row, a statement of
// the procedure, a release by someone else meanwhile - is told after the
// failure text, nothing is written, and the dialog stays open until the user
// leaves it (Rejected).
TEST_P(DetalheDocumento, AFailedReleaseWritesNothing)
{
    struct Case {
        const char *nome;
        std::function<void()> prepara;
        QString setor, detalhe;   // the error's own text, when known here
    };
    // The failures come at different depths: before any statement, at the history rows, at the
    // flags of the boxes, and from a block that is no longer open. The last case really releases
    // X, so it must stay last: after it the tab would not list X, and detalhes() could not open it
    // again.
    const Case cases[] = {
        {"an unknown sector typed and not left", [] {}, QStringLiteral("77"),
         QStringLiteral("Setor Responsável inválido ou não cadastrado.")},
        {"the release rows fail", [&] {
             // Armed on the module's own connection, the one the dialog writes through, and found
             // by the text of the statement. If the procedure words its insert differently, this
             // text has to follow.
             dataBase().failStatement(QStringLiteral("INSERT INTO HIST_BLOQUEIO_LOTE_ENTRADA"), QStringLiteral("falha simulada"));
         }, QString::number(PlantFixture::CodigoSetor), QStringLiteral("falha simulada")},
        {"the labels' flags fail", [&] {
             dataBase().failStatement(QStringLiteral("UPDATE LOTE_ENTRADA"), QStringLiteral("falha simulada"));
         }, QString::number(PlantFixture::CodigoSetor), QStringLiteral("falha simulada")},
        {"released by another user meanwhile", [&] {
             // Releases X through the same function the module offers, but over the test's
             // connection, as a second station would. The dialog already open still shows the
             // block as held.
             quality::OperacaoDocumento outro;
             outro.tipoOperacao = QStringLiteral("D");
             outro.idBloqueioLoteEntrada = X;
             outro.idSetorIndustria = PlantFixture::Setor;
             outro.idMotivoBloqueio = PlantFixture::MotivoDesbloqueio;
             outro.parecerDesbloqueio = QStringLiteral("Liberado na outra estação");
             EXPECT_EQ(quality::ExecutaOperacaoDocumento(testDb(), outro), 1);
         }, QString::number(PlantFixture::CodigoSetor), QStringLiteral("já foi liberado por")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nome);
        messages.clear();
        const QString historicoSql = QStringLiteral("SELECT COUNT(*) FROM HIST_BLOQUEIO_LOTE_ENTRADA");
        const QString bloqueadaSql = QStringLiteral("SELECT COUNT(*) FROM LOTE_ENTRADA WHERE BLOQUEADO = 1 AND "
                                                    "ID_LOTE_ENTRADA = %1").arg(x1);
        qint64 historico = 0, bloqueada = 0;
        const int resultado = detalhes([&](quality::TF_BloqueioProducaoDetalheDocumento *d) {
            // Runs with the dialog already open, so the block was loaded before the fault or the
            // other release came about. The two counts are taken after it, because the other
            // user's release writes history and clears the flag of x1 itself; only changes made by
            // the dialog must show up as a difference.
            c.prepara();
            historico = test::count(testDb(), historicoSql);
            bloqueada = test::count(testDb(), bloqueadaSql);
            preenche(d, c.setor, QString::number(PlantFixture::CodigoMotivoDesbloqueio),
                     QStringLiteral("Reanalisado e aprovado"));
            em<QAbstractButton>(d, "B_Desbloqueio")->click();
            // The dialog stays open with what was typed, to try again; the user leaves it.
            EXPECT_TRUE(d->isVisible());
            d->reject();
        });
        // A fault left armed would also reach the next case, which has to fail for its own reason.
        dataBase().clearStatementFault();
        EXPECT_EQ(resultado, QDialog::Rejected);
        // Fatal if it fails, since the next line takes the first message.
        ASSERT_EQ(messages.texts().size(), 1);
        const QString texto = messages.texts().first();
        EXPECT_TRUE(texto.startsWith(QStringLiteral("Falha ao gravar dados do Bloqueio!\r\n"))) << texto.toStdString();
        if (!c.detalhe.isEmpty()) {
            EXPECT_TRUE(texto.contains(c.detalhe)) << texto.toStdString();
        }
        // Equal counts show that the statements which succeeded before the failing one were undone
        // too. When the flags fail, for example, the history must be back at its earlier number.
        EXPECT_EQ(test::count(testDb(), historicoSql), historico);
        EXPECT_EQ(test::count(testDb(), bloqueadaSql), bloqueada);
        // detalhes() opens the window again for the next case, so this one is closed first.
        window->close();
    }
}

// "&Grava", which this module's opener leaves disabled: the document number,
// observation and opinion stored on the still-open block.
TEST_P(DetalheDocumento, SavingStoresTheTextsAndKeepsTheBlockOpen)
{
    // Saves three times in one dialog: the first two attempts are refused and leave it open, the
    // third stores the texts and closes it.
    const int resultado = detalhes([&](quality::TF_BloqueioProducaoDetalheDocumento *d) {
        auto *documento = em<QLineEdit>(d, "Edt_NumeroDocumento");
        auto *grava = em<QAbstractButton>(d, "B_Grava");
        // Enabled by hand, because the opener leaves both the number and the button disabled.
        documento->setEnabled(true);
        grava->setEnabled(true);
        documento->clear();
        documento->setFocus();
        // Blanks alone count as no number. The opinion is still empty at this point, yet the
        // number is the only thing complained of.
        QTest::keyClicks(documento, QStringLiteral("   "));
        grava->click();
        EXPECT_EQ(messages.texts(),
                  QStringList{QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário informar o campo \"Número Documento\".")});
        EXPECT_EQ(QApplication::focusWidget(), documento);
        messages.clear();
        documento->clear();
        QTest::keyClicks(documento, QStringLiteral("LAUDO 77-A"));
        // Five characters, so saving applies the same minimum to the opinion as releasing does,
        // with a warning of its own.
        em<QPlainTextEdit>(d, "DBMemo2")->setPlainText(QStringLiteral("curto"));
        grava->click();
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário informar o Parecer "
                                                               "com valor maior que 10 caracteres!.")});
        messages.clear();
        em<QPlainTextEdit>(d, "DBMemo2")->setPlainText(QStringLiteral("Aguardando contraprova do laboratório"));
        grava->click();
    });
    EXPECT_EQ(resultado, QDialog::Accepted);
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(aberto());
    // Sector 1 and reason 1 are those the block was made with. Saving must leave them, whereas a
    // release replaces them with its own.
    EXPECT_EQ(test::count(testDb(), QStringLiteral("SELECT COUNT(*) FROM BLOQUEIO_LOTE_ENTRADA WHERE NUMERO_DOCUMENTO = "
                                                    "'LAUDO 77-A' AND PARECER_DESBLOQUEIO = 'Aguardando contraprova do "
                                                    "laboratório' AND ID_SETOR_INDUSTRIA = 1 AND ID_MOTIVO_BLOQUEIO = 1 "
                                                    "AND ID_BLOQUEIO_LOTE_ENTRADA = %1").arg(X)),
              1);
    EXPECT_EQ(liberacoes(), 0);
}

// The derived fixture is a test suite of its own for googletest, so the instantiation of
// DocumentosBloqueados does not cover these tests.
QC_INSTANTIATE_ENGINES(DetalheDocumento);

} // namespace
