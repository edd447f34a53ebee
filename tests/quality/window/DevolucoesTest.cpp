// The returns tab of the quality-control window and its return analysis
// dialog, driven as the user drives them, on a small plant of customer
// returns: a report of an order with its return invoice, an order with two
// reports (one without a physical return), and return blocks pending, analysed
// in part and analysed whole.

#include "QualityWindow.h"

#include "data/SqlResource.h"
#include "quality/TF_BloqueioProducaoDetalhe.h"
#include "quality/TF_BloqueioProducaoDetalheDevolucao.h"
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
using quality::TF_BloqueioProducaoDetalheDevolucao;
using test::PlantFixture;
using test::WhenModal;

namespace {

// Orders, the return invoice and the reports the returns come from.
constexpr qint64 Pedido1 = 501, Pedido2 = 502, PedidoSemBoletim = 503;
// These ids are written again as literals in the SQL of SetUp, so a change to one must be made in
// both places. Only report 701 refers to the invoice; the returns of report 702 therefore show no
// invoice at all.
constexpr qint64 Nota = 601;
// Report 701 belongs to order 501; 702 and 703 both belong to order 502. Order 503 exists without
// a report, to provoke the warning for such an order.
constexpr qint64 Boletim1 = 701, Boletim2 = 702, BoletimSemRetorno = 703;

// Fixture for the returns tab. A test first calls devolucoes() to write the blocks and then
// entra() to open the window. That order matters, because entering the tab already searches and
// would otherwise list nothing. Dialog work goes through analise(), which opens the dialog from
// the current row and returns its result, while analisa() releases boxes behind the window's back.
// The block and box ids are kept in members, so tests name rows by id and not by position.
class Devolucoes : public test::QualityWindow {
protected:
    void SetUp() override
    {
        // The base prepares the plant and the database that the statements below write to, so it
        // has to run first.
        QualityWindow::SetUp();
        // A skip or fatal failure in the base only returns from the base's own SetUp, so it is
        // tested again before anything is written.
        if (IsSkipped() || HasFailure())
            return;
        // The parameter comes first, then orders and the invoice before the reports that name
        // them, then the returned lots. Operation 'I' is later described as "Integral" and 'P' as
        // "Parcial". Report 703 has GERA_RECEPCAO_FISICA 0 and no lot, which makes it the one
        // report that cannot be used as a physical return.
        for (const char *sql : {
                 "UPDATE PARAMETROS SET ATIVA_BLOQUEIO_DEVOLUCAO = 1",
                 "INSERT INTO PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, DATA_EMISSAO) "
                 "VALUES (501, 1, 1, '2026-11-20 10:00:00')",
                 "INSERT INTO PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, DATA_EMISSAO) "
                 "VALUES (502, 1, 1, '2026-12-02 10:00:00')",
                 "INSERT INTO PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, DATA_EMISSAO) "
                 "VALUES (503, 1, 1, '2026-12-02 11:00:00')",
                 "INSERT INTO NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SERIE, ESPECIE, "
                 "CODIGO_CLIENTE) VALUES (601, 1, 77001, '1', 'NF-e', 1)",
                 "INSERT INTO BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, CODIGO_EMPRESA, DATA, CODIGO_CLIENTE, "
                 "SEQUENCIAL_PEDIDO, SEQUENCIAL_NOTA_ENTRADA, OPERACAO, GERA_RECEPCAO_FISICA) "
                 "VALUES (701, 1, '2026-11-25 09:00:00', 1, 501, 601, 'I', 1)",
                 "INSERT INTO BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, CODIGO_EMPRESA, DATA, CODIGO_CLIENTE, "
                 "SEQUENCIAL_PEDIDO, OPERACAO, GERA_RECEPCAO_FISICA) VALUES (702, 1, '2026-12-03 09:00:00', 1, 502, 'P', 1)",
                 "INSERT INTO BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, CODIGO_EMPRESA, DATA, CODIGO_CLIENTE, "
                 "SEQUENCIAL_PEDIDO, OPERACAO, GERA_RECEPCAO_FISICA) VALUES (703, 1, '2026-12-03 10:00:00', 1, 502, 'P', 0)",
                 "INSERT INTO LOTE_DEVOLUCAO (ID_LOTE_DEVOLUCAO, ID_BOLETIM_OCORRENCIA_DEV, CODIGO_ALMOXARIFADO, DATA) "
                 "VALUES (801, 701, 10, '2026-11-26 09:00:00')",
                 "INSERT INTO LOTE_DEVOLUCAO (ID_LOTE_DEVOLUCAO, ID_BOLETIM_OCORRENCIA_DEV, CODIGO_ALMOXARIFADO, DATA) "
                 "VALUES (802, 702, 10, '2026-12-03 11:00:00')",
             })
            testDb().executeDirect(QString::fromUtf8(sql));
    }

    // The return blocks every test lists from: INTEG (report 702, its one
    // box released: "Liberado Integral"), PEND (report 701, five boxes, none
    // released) and PARC (report 702, three boxes, one released), by block
    // date; and two never listed for company 1: a block without a report and
    // a return block of company 2.
    void devolucoes()
    {
        // The blocks are made in date order: INTEG on 1 December, PEND on the 2nd, PARC on the
        // 3rd. The expected lists rely on that order, and the period filter relies on the dates.
        PlantFixture &p = *plant;
        const auto when = [](int day, int h) { return QDateTime(QDate(2026, 12, day), QTime(h, 0)); };
        // The labels keep their defaults, and the expected weights come to 10.5 each: five make
        // 52.5 and three make 31.5.
        for (int i = 0; i < 5; ++i)
            pend.push_back(p.label());
        for (int i = 0; i < 3; ++i)
            parc.push_back(p.label());
        const qint64 integ1 = p.label();
        // Both INTEG and PARC hang on report 702, with documents DEV-702A and DEV-702B, so a
        // filter by order, by report or by the common start of the document has to find the two
        // together.
        INTEG = p.block({integ1}, {QStringLiteral("DEV-702A"), when(1, 9), Boletim2});
        PEND = p.block(pend, {QStringLiteral("DEV-701"), when(2, 9), Boletim1});
        PARC = p.block(parc, {QStringLiteral("DEV-702B"), when(3, 8), Boletim2});
        // No report is given, so this block is an ordinary one and must stay out of the returns
        // even though its date lies among theirs.
        p.block({p.label()}, {QStringLiteral("DEV-SEM"), when(2, 10)});
        // Same document and same report as PEND, so that only the company can keep this block out
        // of the lists.
        PlantFixture::Label outraEmpresa;
        outraEmpresa.almoxarifado = PlantFixture::AlmoxarifadoOutraEmpresa;
        p.block({p.label(outraEmpresa)}, {QStringLiteral("DEV-701"), when(2, 11), Boletim1, PlantFixture::OutraEmpresa});
        // Released last, once all blocks exist. This leaves two release rows in the history before
        // any test acts, one for INTEG and one for PARC, which later counts have to include.
        analisa(INTEG, {integ1});
        analisa(PARC, {parc.front()});
    }

    // An analysis made elsewhere: the boxes released under the block.
    int analisa(qint64 bloqueio, const std::vector<qint64> &etiquetas)
    {
        // The operation is run straight on the test database, without any window. Sector and
        // reason are passed as ids, whereas the dialog's edits take their codes. The reason for
        // the release travels in idMotivoBloqueio. The tests expect the result to be 1 when one
        // blocked box is released.
        quality::OperacaoDocumento analise;
        analise.tipoOperacao = QStringLiteral("D");
        analise.idBloqueioLoteEntrada = bloqueio;
        analise.idSetorIndustria = PlantFixture::Setor;
        analise.idMotivoBloqueio = PlantFixture::MotivoDesbloqueio;
        analise.parecerDesbloqueio = QStringLiteral("Analisado em outra estação");
        analise.etiquetas = etiquetas;
        return quality::ExecutaOperacaoDocumento(testDb(), analise);
    }

    // Looked up by name at each call, so it stays right when a test closes the window and opens
    // another.
    ui::DataGrid &retornos() const { return *w<ui::DataGrid>("Grid_Devolucao"); }
    db::Query &lista() const { return *retornos().query(); }
    // Block ids in the order the grid displays them, so comparisons check the sorting as well as
    // the content. A closed list gives an empty vector, the same as a search that found nothing;
    // tests that care about the difference ask isOpen() too.
    std::vector<qint64> listados() const
    {
        std::vector<qint64> ids;
        const int id = lista().fieldIndex(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA"));
        if (lista().isOpen())
            for (int row : retornos().displayRows())
                ids.push_back(lista().value(row, id).toLongLong());
        return ids;
    }
    // Row of a block in the query, found by id. A block that is not listed fails the test without
    // stopping it and gives -1.
    int linhaDe(qint64 bloqueio) const
    {
        const int id = lista().fieldIndex(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA"));
        for (int row = 0; row < lista().rowCount(); ++row)
            if (lista().value(row, id).toLongLong() == bloqueio)
                return row;
        ADD_FAILURE() << "block " << bloqueio << " not listed";
        return -1;
    }
    // Value of one field of a block in the list as it stands now; after a write it shows the new
    // state only if the tab has searched again.
    QVariant valor(qint64 bloqueio, const char *campo) const
    {
        return lista().value(linhaDe(bloqueio), lista().fieldIndex(QLatin1String(campo)));
    }
    // A real click, which makes the tab search at once: 0 is pending, 1 analysed, 2 all. The
    // filter test uses setChecked instead and leaves the search to its own button.
    void situacao(int item) { w<QRadioButton>(qPrintable(QStringLiteral("RdG_SituacaoDevolucao_%1").arg(item)))->click(); }

    // Company 1 typed, then the tab entered (which searches).
    void entra()
    {
        // The company has to be in its field before the tab changes, since the search made on
        // entering uses it.
        open();
        type("edtEmpresa", QStringLiteral("1"));
        w<QTabWidget>("PgC_ControleQualidade")->setCurrentWidget(w("TbS_Devolucoes"));
    }

    // The application's own connection, found by name. It is the one on which the failure test
    // arms its simulated faults, while results are read through testDb().
    static db::Database &dataBase() { return *db::Database::find(QStringLiteral("Data_Base")); }
    template <class T = QWidget>
    static T *em(QWidget *d, const char *name)
    {
        T *found = d->findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Text of a label in the dialog; the DBText names are read as labels too.
    static QString texto(QWidget *d, const char *name) { return em<QLabel>(d, name)->text(); }
    // Fills the three fields a release requires. The default opinion has 22 characters, above the
    // 10 that the dialog demands it exceed.
    static void preenche(QWidget *d, const QString &parecer = QStringLiteral("Caixas íntegras, aptas"))
    {
        em<QLineEdit>(d, "Edt_SetorResponsavel")->setText(QString::number(PlantFixture::CodigoSetor));
        em<QLineEdit>(d, "Edt_MotivoBloqueio")->setText(QString::number(PlantFixture::CodigoMotivoDesbloqueio));
        em<QPlainTextEdit>(d, "DBMemo2")->setPlainText(parecer);
    }
    // Ticks the boxes of the dialog's list.
    static void marca(TF_BloqueioProducaoDetalheDevolucao *d, const std::vector<qint64> &etiquetas)
    {
        // Rows are matched by box id, because the order of the dialog's list is not assumed. Ticks
        // are only added: a second call keeps the earlier ones, and an id that is not in the list
        // is passed over silently.
        auto *grid = em<ui::DataGrid>(d, "Grid_LoteEntrada");
        db::Query &q = d->Qr_Lote_Entrada();
        for (int row = 0; row < q.rowCount(); ++row)
            for (qint64 e : etiquetas)
                if (q.value(row, q.fieldIndex(QStringLiteral("ID_LOTE_ENTRADA"))).toLongLong() == e)
                    grid->setTicked(row, true);
    }
    // Boxes loaded in the dialog, read from the query and not from the grid. Being a set, it
    // compares without regard to order.
    static std::set<qint64> caixas(TF_BloqueioProducaoDetalheDevolucao *d)
    {
        std::set<qint64> ids;
        db::Query &q = d->Qr_Lote_Entrada();
        for (int row = 0; row < q.rowCount(); ++row)
            ids.insert(q.value(row, q.fieldIndex(QStringLiteral("ID_LOTE_ENTRADA"))).toLongLong());
        return ids;
    }

    // Opens the analysis of `bloqueio` from the tab (the current row) and runs
    // `action` on the dialog; its result.
    int analise(qint64 bloqueio, const std::function<void(TF_BloqueioProducaoDetalheDevolucao *)> &action)
    {
        // The details button works on the current row, not on the ticks, so the block is made
        // current first.
        retornos().setCurrentRow(linhaDe(bloqueio));
        // Stays -1 if the dialog does not finish, which matches neither Accepted nor Rejected.
        int resultado = -1;
        // Set up before the click, because the click does not return until the modal dialog has
        // closed; everything done to the dialog has to happen inside this callback.
        WhenModal<TF_BloqueioProducaoDetalheDevolucao> dialog([&](TF_BloqueioProducaoDetalheDevolucao *d) {
            // The result is caught from the signal, as the tab owns the dialog and does not hand
            // its result back to the test.
            QObject::connect(d, &QDialog::finished, d, [&resultado](int r) { resultado = r; });
            // The focus checks made by some actions need the dialog to be the active window, so
            // the action waits for that.
            QApplication::setActiveWindow(d);
            EXPECT_TRUE(QTest::qWaitForWindowActive(d));
            action(d);
            // A failed write leaves the dialog open with its input: the user
            // then leaves it.
            abertoAposAcao = d->isVisible();
            // Without this the modal loop would not end. It also means that a refused release
            // comes back as Rejected, and abertoAposAcao tells it from a dialog that closed by
            // itself during the action.
            if (abertoAposAcao)
                d->reject();
        });
        // Cleared before the click, so that a value left by an earlier call cannot pass for this
        // dialog's.
        abertoAposAcao = false;
        click("Spb_DetalhesDevolucaoBloqueio");
        EXPECT_TRUE(dialog.shown);
        // Lets events still queued after the close run before the caller looks at the tab.
        QApplication::processEvents();
        return resultado;
    }

    // Release rows in the history of one block, whoever wrote them: the rows made by analisa()
    // count as well. PARC therefore starts at 1 and PEND at 0.
    qint64 liberadas(qint64 bloqueio)
    {
        return test::count(testDb(), QStringLiteral("SELECT COUNT(*) FROM HIST_BLOQUEIO_LOTE_ENTRADA WHERE BLOQUEADO = 0 "
                                                     "AND ID_BLOQUEIO_LOTE_ENTRADA = %1").arg(bloqueio));
    }
    // Rows under key 10 in CLAUSULA_IN. The tests expect none after a release, a refusal or a
    // failure, so nothing is left over for the next operation to pick up.
    qint64 chaveDevolucoes() { return count("SELECT COUNT(*) FROM CLAUSULA_IN WHERE CHAVE = 10"); }

    // Box ids in the order they were created. The box of INTEG is not kept, as no test needs it
    // after the block has been released.
    std::vector<qint64> pend, parc;
    // Zero until devolucoes() has run.
    qint64 INTEG = 0, PEND = 0, PARC = 0;
    bool abertoAposAcao = false;   // the dialog was still open after the action
};

// Goes through the three situations, then checks the columns, the totals and the ticks while all
// three blocks are listed.
TEST_P(Devolucoes, EachSituationListsItsReturnsWithTheirResult)
{
    devolucoes();
    entra();
    // Entering the tab searched: "Pendente de Análise".
    EXPECT_EQ(listados(), std::vector<qint64>{PEND});
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
    // PARC counts as analysed although two of its boxes are still blocked: one release is enough
    // to leave the pending list.
    situacao(1);
    EXPECT_EQ(listados(), (std::vector<qint64>{INTEG, PARC}));
    situacao(2);
    EXPECT_EQ(listados(), (std::vector<qint64>{INTEG, PEND, PARC}));

    // Expected values of one row; quantidade counts all boxes of the block, liberadas only the
    // released ones.
    struct Linha {
        qint64 bloqueio;
        QString situacao, resultado;
        int quantidade, liberadas;
        double peso;
        qint64 pedido;
    };
    // The result follows from the two counts: 1 of 1 is whole, 0 of 5 is not released, 1 of 3 is
    // partial. The weight covers all boxes, so PARC still shows 31.5 after one of them has been
    // released.
    for (const Linha &l : {Linha{INTEG, QStringLiteral("Analisado"), QStringLiteral("Liberado Integral"), 1, 1, 10.5, Pedido2},
                           Linha{PEND, QStringLiteral("Pendente de análise"), QStringLiteral("Não liberado"), 5, 0, 52.5, Pedido1},
                           Linha{PARC, QStringLiteral("Analisado"), QStringLiteral("Liberado parcial"), 3, 1, 31.5, Pedido2}}) {
        SCOPED_TRACE(l.bloqueio);
        EXPECT_EQ(valor(l.bloqueio, "SITUACAO_DESCRICAO").toString(), l.situacao);
        EXPECT_EQ(valor(l.bloqueio, "RESULTADO").toString(), l.resultado);
        EXPECT_EQ(valor(l.bloqueio, "QTDE_ETIQUETAS").toInt(), l.quantidade);
        EXPECT_EQ(valor(l.bloqueio, "QTDE_ETIQUETAS_DESBLOQUEADA").toInt(), l.liberadas);
        EXPECT_DOUBLE_EQ(valor(l.bloqueio, "PESO_ETIQUETAS").toDouble(), l.peso);
        EXPECT_EQ(valor(l.bloqueio, "SEQUENCIAL_PEDIDO").toLongLong(), l.pedido);
        EXPECT_EQ(valor(l.bloqueio, "RAZAO_CLIENTE").toString(), QStringLiteral("MERCADO CENTRAL LTDA"));
    }
    // Invoice and species come from the report's invoice, which only report 701 has. PARC must
    // still be listed without one, with the field null.
    EXPECT_EQ(valor(PEND, "NOTA_ENTRADA").toLongLong(), 77001);
    EXPECT_EQ(valor(PEND, "ESPECIE").toString(), QStringLiteral("NF-e"));
    EXPECT_TRUE(valor(PARC, "NOTA_ENTRADA").isNull());
    ui::DataGrid &g = retornos();
    EXPECT_EQ(g.columnCount(), 21);
    // Weights are shown with three decimals and a decimal comma.
    EXPECT_EQ(g.displayText(linhaDe(PEND), g.columnIndex(QStringLiteral("PESO_ETIQUETAS"))), QStringLiteral("52,500"));
    // The footers add up the listed blocks: 1 + 5 + 3 boxes, and 10.5 + 52.5 + 31.5 in weight.
    EXPECT_EQ(g.footerText(QStringLiteral("QTDE_ETIQUETAS")), QStringLiteral("9"));
    EXPECT_EQ(g.footerText(QStringLiteral("PESO_ETIQUETAS")), QStringLiteral("94,500"));
    EXPECT_EQ(g.column(g.columnIndex(QStringLiteral("OBSERVACAO"))).memoPopup, QSize(325, 225));
    // The id is a column the tests and the tab need, but the user is not offered it in the column
    // chooser.
    EXPECT_FALSE(g.column(g.columnIndex(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA"))).inColumnChooser);
    // Ticks: each block once, by its labels and weight; invert gives the others.
    g.setTicked(linhaDe(PARC), true);
    // The totals count boxes, not blocks: one tick on PARC gives 3, shown with two decimals.
    EXPECT_EQ(text("Lbl_QtdeDevolucaoSelecionado"), QStringLiteral("3,00"));
    EXPECT_EQ(text("Lbl_PesoDevolucaoSelecionado"), QStringLiteral("31,500"));
    // Inverting leaves PARC out and takes INTEG with 1 box and PEND with 5, hence 6.
    click("SpeedButton9");
    EXPECT_EQ(text("Lbl_QtdeDevolucaoSelecionado"), QStringLiteral("6,00"));
    // This button clears all ticks, which brings the total back to zero.
    click("SpeedButton8");
    EXPECT_EQ(text("Lbl_QtdeDevolucaoSelecionado"), QStringLiteral("0,00"));
    g.setTicked(linhaDe(PEND), true);
    // A maximised window would not keep the size set next, and the picture would vary with the
    // screen.
    window->showNormal();
    window->resize(1280, 640);
    test::saveScreenshot(window, QStringLiteral("TF_BloqueioProducaoDevolucoes"));
}

// Each filter is tried by itself from a cleared tab, with all situations chosen, so that what
// drops out is due to the filter alone.
TEST_P(Devolucoes, EachFilterNarrowsTheReturns)
{
    devolucoes();
    entra();
    situacao(2);
    // filtra only fills in the fields; the loop presses the search button afterwards.
    struct Case {
        const char *nome;
        std::function<void()> filtra;
        std::vector<qint64> esperados;
    };
    const Case cases[] = {
        {"the order", [&] { type("Edt_Pedido", QString::number(Pedido2)); }, {INTEG, PARC}},
        {"the report", [&] { type("Edt_BO", QString::number(Boletim1)); }, {PEND}},
        {"order and report", [&] {
             // The report is typed first and the order is then checked against it. The pair 702
             // and 502 belongs together, so no warning may come up.
             type("Edt_BO", QString::number(Boletim2));
             type("Edt_Pedido", QString::number(Pedido2));
         }, {INTEG, PARC}},
        {"the block date", [&] {
             // INTEG, blocked on the 1st, falls out. PARC was blocked on the 3rd at 8:00, so the
             // last day has to count in full and not end at midnight of its beginning.
             click("CkB_Periodo");
             w<ui::DateEdit>("Edt_PeriodoInicio")->setDate(QDate(2026, 12, 2));
             w<ui::DateEdit>("Edt_PeriodoFinal")->setDate(QDate(2026, 12, 3));
         }, {PEND, PARC}},
        {"a document typed in lower case", [&] {
             QTest::mouseClick(w("Label16"), Qt::LeftButton);
             // With this operator a part of the document is enough: DEV-702 finds DEV-702A and
             // DEV-702B but not DEV-701.
             w<QComboBox>("ComboOperadorDevolucao")->setCurrentIndex(1);
             auto *edit = w<QLineEdit>("Edt_DocumentoDevolucao");
             edit->setFocus();
             // Sent key by key, so that the change to capitals is tested on typed input; the
             // blocks' documents are stored in capitals.
             QTest::keyClicks(edit, QStringLiteral("dev-702"));
             EXPECT_EQ(edit->text(), QStringLiteral("DEV-702"));
         }, {INTEG, PARC}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nome);
        // Clearing also closes the list and goes back to the pending situation. Both are checked
        // in every round, since a list left open would let a filter that does nothing pass.
        click("B_LimparFiltro");
        EXPECT_FALSE(lista().isOpen());
        EXPECT_TRUE(w<QRadioButton>("RdG_SituacaoDevolucao_0")->isChecked());
        // The pending situation just restored would hide INTEG and PARC, so all situations are
        // chosen again.
        w<QRadioButton>("RdG_SituacaoDevolucao_2")->setChecked(true);
        // Emptied before the filter is filled in, so that warnings from the field checks are
        // caught as well as those of the search.
        messages.clear();
        c.filtra();
        click("B_Localizar");
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(listados(), c.esperados);
    }
    // "Limpar Filtros" empties the codes and their descriptions.
    click("B_LimparFiltro");
    EXPECT_EQ(text("Lbl_DescricaoPedido"), QStringLiteral("<Todos>"));
    EXPECT_EQ(w<QLineEdit>("Edt_BO")->text(), QString());

    // Without a company nothing is searched.
    w<QLineEdit>("edtEmpresa")->clear();
    // Zero counts as no company: the search is refused with one message and the list stays closed.
    type("edtEmpresa", QStringLiteral("0"));
    messages.clear();
    click("B_Localizar");
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Atenção! Informe o campo Empresa!")});
    EXPECT_FALSE(lista().isOpen());
}

// The details button and the toolbar's release follow the current row: a
// return still holding boxes can be analysed wherever it is listed.
TEST_P(Devolucoes, TheDetailsAndTheReleaseFollowTheCurrentRow)
{
    devolucoes();
    entra();
    situacao(2);
    // After a search the first row is current. The checks below depend on it being INTEG, so the
    // test stops if it is not.
    ASSERT_EQ(lista().currentRow(), linhaDe(INTEG));
    // The only box of INTEG has been released, so there is nothing left to analyse or release.
    EXPECT_FALSE(w("Spb_DetalhesDevolucaoBloqueio")->isEnabled());
    EXPECT_FALSE(w("B_Desbloquear")->isEnabled());
    EXPECT_FALSE(w("B_Bloquear")->isEnabled());
    retornos().setCurrentRow(linhaDe(PEND));
    EXPECT_TRUE(w("Spb_DetalhesDevolucaoBloqueio")->isEnabled());
    EXPECT_TRUE(w("B_Desbloquear")->isEnabled());
    retornos().setCurrentRow(linhaDe(INTEG));
    EXPECT_FALSE(w("Spb_DetalhesDevolucaoBloqueio")->isEnabled());
    // Two of the three boxes of PARC are still blocked, so it can be analysed again although its
    // situation is already "Analisado".
    retornos().setCurrentRow(linhaDe(PARC));
    EXPECT_TRUE(w("Spb_DetalhesDevolucaoBloqueio")->isEnabled());
    click("CkB_Periodo");   // the list closes
    // With the list closed there is no current row, and both buttons have to go off even though
    // PARC was current a moment ago.
    EXPECT_FALSE(w("Spb_DetalhesDevolucaoBloqueio")->isEnabled());
    EXPECT_FALSE(w("B_Desbloquear")->isEnabled());
}

// Types an order or a report while the other field already holds a value, and checks the warning
// or the description that follows. The lists offered for the two fields are then checked directly
// from their SQL.
TEST_P(Devolucoes, TheOrderAndTheReportRestrictEachOther)
{
    devolucoes();
    entra();
    // An empty aviso means the value is accepted and descricao is expected. Rows that stop at
    // aviso leave descricao empty, as omitted members of an aggregate are.
    struct Case {
        const char *pedido, *boletim;   // typed first, then the field named
        const char *campo;
        QString aviso, descricao;
    };
    const QString p1 = QString::number(Pedido1), p2 = QString::number(Pedido2), p3 = QString::number(PedidoSemBoletim);
    const QString b1 = QString::number(Boletim1), b2 = QString::number(Boletim2), b3 = QString::number(BoletimSemRetorno);
    // The check of the order only asks whether the report belongs to it, so 502 is accepted with
    // 703. The check of the report also asks for a physical return, but after the order: 703 with
    // order 501 is told that it belongs to another order, and only with order 0 that it is not a
    // physical return.
    const Case cases[] = {
        {"999", "0", "Edt_Pedido", QStringLiteral("Pedido inválido ou não cadastrado.")},
        {"503", "0", "Edt_Pedido", QStringLiteral("Pedido 503 não pertence a um Boletim de Ocorrência.")},
        {"502", "701", "Edt_Pedido", QStringLiteral("Pedido 502 não pertence ao Boletim de Ocorrência 701.")},
        {"502", "702", "Edt_Pedido", QString(), QStringLiteral("Data Emissão 02/12/2026")},
        {"502", "703", "Edt_Pedido", QString(), QStringLiteral("Data Emissão 02/12/2026")},
        {"0", "999", "Edt_BO", QStringLiteral("Boletim de Ocorrência inválido ou não cadastrado.")},
        {"501", "702", "Edt_BO", QStringLiteral("Boletim de Ocorrência Pedido: 502 - Parcial não pertence ao Pedido 501.")},
        {"501", "703", "Edt_BO", QStringLiteral("Boletim de Ocorrência Pedido: 502 - Parcial não pertence ao Pedido 501.")},
        {"0", "703", "Edt_BO",
         QStringLiteral("Boletim de Ocorrência Pedido: 502 - Parcial não é do tipo de Devolução Física.")},
        {"501", "701", "Edt_BO", QString(), QStringLiteral("Pedido: 501 - Integral")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.pedido + "/" + c.boletim);
        click("B_LimparFiltro");
        // Out of both fields first: Tab from one goes on to the other.
        w("CkB_Periodo")->setFocus();
        messages.clear();
        // The value under test is typed last. If that is the report, the order is the one already
        // in place, and the other way round. The names are wrapped because comparing two char
        // pointers would compare addresses.
        const bool pedidoPrimeiro = QLatin1String(c.campo) == QLatin1String("Edt_BO");
        // The other field holds its value, unchecked (as after a search of it).
        w<QLineEdit>(pedidoPrimeiro ? "Edt_Pedido" : "Edt_BO")->setText(QLatin1String(pedidoPrimeiro ? c.pedido : c.boletim));
        // Only this field is typed into and left, so only its check runs.
        type(c.campo, QLatin1String(pedidoPrimeiro ? c.boletim : c.pedido));
        const char *descricao = pedidoPrimeiro ? "Lbl_DescricaoBO" : "Lbl_DescricaoPedido";
        if (c.aviso.isEmpty()) {
            EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(text(descricao), c.descricao);
        } else {
            // A refused value gives exactly one warning, shows no description and keeps the focus
            // in its field.
            EXPECT_EQ(messages.texts(), QStringList{c.aviso});
            EXPECT_TRUE(text(descricao).isEmpty());
            EXPECT_EQ(QApplication::focusWidget(), w(c.campo));
            // Back to 0, which stands for no value, so the refused code is not still in the
            // focused field when the next round presses the clear button.
            w<QLineEdit>(c.campo)->setText(QStringLiteral("0"));
        }
    }
    Q_UNUSED(p1) Q_UNUSED(p2) Q_UNUSED(p3) Q_UNUSED(b1) Q_UNUSED(b2) Q_UNUSED(b3)

    // The search lists: the other field's value bound as a number.
    const SqlFile sql(QStringLiteral(":/quality/AbaDevolucoes.sql"));
    // Runs one section of the tab's SQL file with a single parameter and returns the first column,
    // in the order of the query.
    const auto primeiraColuna = [&](const char *secao, const char *param, qint64 valor) {
        db::Query q(&testDb());
        q.setText(sql(QLatin1String(secao)));
        q.param(QLatin1String(param)).setAsInteger(valor);
        q.open();
        std::vector<qint64> ids;
        for (int row = 0; row < q.rowCount(); ++row)
            ids.push_back(q.value(row, 0).toLongLong());
        return ids;
    };
    // Orders with a report, once per report, newest first; with a report, its order only.
    EXPECT_EQ(primeiraColuna("ListaPedido", "ID_BOLETIM_OCORRENCIA_DEV", 0),
              (std::vector<qint64>{Pedido2, Pedido2, Pedido1}));
    // Order 502 appears twice above because it has reports 702 and 703; 503 has none and is
    // missing. Naming report 701 leaves only its own order.
    EXPECT_EQ(primeiraColuna("ListaPedido", "ID_BOLETIM_OCORRENCIA_DEV", Boletim1), std::vector<qint64>{Pedido1});
    // Physical returns with a returned lot; with an order, its own.
    EXPECT_EQ(primeiraColuna("ListaBO", "SEQUENCIAL_PEDIDO", 0), (std::vector<qint64>{Boletim2, Boletim1}));
    // Report 703 stays out although it belongs to order 502, because it is not a physical return
    // and has no lot.
    EXPECT_EQ(primeiraColuna("ListaBO", "SEQUENCIAL_PEDIDO", Pedido2), std::vector<qint64>{Boletim2});
}

// The analysis of a pending return: two of its five boxes released, then the
// three others.
TEST_P(Devolucoes, AnAnalysisReleasesTheTickedBoxesAndTheRestLater)
{
    devolucoes();
    entra();
    // First analysis, with the dialog's header checked against report 701, its order and its
    // invoice before anything is released.
    const int resultado = analise(PEND, [&](TF_BloqueioProducaoDetalheDevolucao *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Detalhes Bloqueio"));
        EXPECT_EQ(texto(d, "DBText_Situacao"), QStringLiteral("PENDENTE DE ANÁLISE"));
        EXPECT_EQ(texto(d, "DBText_Resultado"), QStringLiteral("Não liberado"));
        EXPECT_EQ(texto(d, "DBText_BoletimOcorrencia"), QString::number(Boletim1));
        EXPECT_EQ(texto(d, "DBText_Pedido"), QString::number(Pedido1));
        EXPECT_EQ(texto(d, "DBText_NotaDevolucao"), QStringLiteral("77001"));
        EXPECT_EQ(texto(d, "DBText_Especie"), QStringLiteral("NF-e"));
        EXPECT_EQ(texto(d, "DBText_Serie"), QStringLiteral("1"));
        EXPECT_EQ(em<QLineEdit>(d, "Edt_NumeroDocumento")->text(), QStringLiteral("DEV-701"));
        // Opened from this tab, the dialog allows a release only: the document and the save button
        // are disabled.
        EXPECT_FALSE(em(d, "Edt_NumeroDocumento")->isEnabled());
        EXPECT_FALSE(em(d, "B_Grava")->isEnabled());
        EXPECT_TRUE(d->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(caixas(d), std::set<qint64>(pend.begin(), pend.end()));
        // Two boxes of 10.5 give 2,00 and 21,000 in the dialog's totals.
        marca(d, {pend[0], pend[1]});
        EXPECT_EQ(texto(d, "Lbl_QtdeDevolucaoSelecionado"), QStringLiteral("2,00"));
        EXPECT_EQ(texto(d, "Lbl_PesoDevolucaoSelecionado"), QStringLiteral("21,000"));
        test::saveScreenshot(d, QStringLiteral("TF_BloqueioProducaoDetalheDevolucao"));
        preenche(d);
        // The answer has to be set before the click, since the question is asked and answered
        // inside it.
        messages.answer(true);
        em<QAbstractButton>(d, "B_Desbloqueio")->click();
    });
    EXPECT_EQ(resultado, QDialog::Accepted);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Confirma o Desbloqueio da(s) Etiqueta(s) selecionada(s)?")});
    EXPECT_EQ(liberadas(PEND), 2);
    // The two boxes released now, plus the one of INTEG and the one of PARC released in
    // devolucoes(). It ties the history to the boxes themselves, which must be unblocked as well.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LOTE_ENTRADA WHERE BLOQUEADO = 0 AND ID_LOTE_ENTRADA IN "
                    "(SELECT ID_LOTE_ENTRADA FROM HIST_BLOQUEIO_LOTE_ENTRADA WHERE BLOQUEADO = 0)"), 4);
    EXPECT_EQ(chaveDevolucoes(), 0);
    // Searched again: no longer pending.
    EXPECT_TRUE(listados().empty());
    // PEND has left the pending list, so all situations are chosen to find it again; the second
    // analysis needs it listed too.
    situacao(2);
    EXPECT_EQ(valor(PEND, "SITUACAO_DESCRICAO").toString(), QStringLiteral("Analisado"));
    EXPECT_EQ(valor(PEND, "RESULTADO").toString(), QStringLiteral("Liberado parcial"));

    messages.clear();
    const int segunda = analise(PEND, [&](TF_BloqueioProducaoDetalheDevolucao *d) {
        EXPECT_EQ(texto(d, "DBText_Situacao"), QStringLiteral("ANALISADO"));
        EXPECT_EQ(texto(d, "DBText_Resultado"), QStringLiteral("Liberado parcial"));
        // The dialog lists only the boxes still blocked, so the two released before are gone.
        EXPECT_EQ(caixas(d), (std::set<qint64>{pend[2], pend[3], pend[4]}));
        // This button ticks every box in the list.
        em<QAbstractButton>(d, "SpeedButton7")->click();
        EXPECT_EQ(texto(d, "Lbl_QtdeDevolucaoSelecionado"), QStringLiteral("3,00"));
        preenche(d, QStringLiteral("Restante apto após reanálise"));
        messages.answer(true);
        em<QAbstractButton>(d, "B_Desbloqueio")->click();
    });
    EXPECT_EQ(segunda, QDialog::Accepted);
    // Two from the first analysis and three from this one, so the block is now released whole.
    EXPECT_EQ(liberadas(PEND), 5);
    EXPECT_EQ(valor(PEND, "RESULTADO").toString(), QStringLiteral("Liberado Integral"));
    // The opinion of the second analysis is stored on the block itself, and on that one block
    // only.
    EXPECT_EQ(test::count(testDb(), QStringLiteral("SELECT COUNT(*) FROM BLOQUEIO_LOTE_ENTRADA WHERE PARECER_DESBLOQUEIO = "
                                              "'Restante apto após reanálise'")),
              1);
}

// Goes through the refusals in the order the dialog checks them, then through a question answered
// with no, and last through a release with a filter on the grid. One dialog stays open for all of
// it.
TEST_P(Devolucoes, TheReleaseChecksItsFieldsTheTicksAndTheAnswer)
{
    devolucoes();
    entra();
    const int resultado = analise(PEND, [&](TF_BloqueioProducaoDetalheDevolucao *d) {
        // foco names the field that must receive the focus; null where the message concerns the
        // ticks and not a field.
        struct Case {
            QString setor, motivo, parecer;
            const char *foco;
            QString aviso;
        };
        const QString setor = QString::number(PlantFixture::CodigoSetor);
        const QString motivo = QString::number(PlantFixture::CodigoMotivoDesbloqueio);
        // No box is ticked in any case, so the ticks must be checked last, or the earlier cases
        // would get the wrong message. The opinion is measured without its outer blanks: three
        // blanks count as empty, ten digits between blanks are still too few, and eleven digits
        // pass and reach the check of the ticks.
        const Case cases[] = {
            {QString(), motivo, QStringLiteral("Parecer bem longo"), "Edt_SetorResponsavel",
             QStringLiteral("ATENÇÃO! É necessário informar o campo \"Setor Responsável\".")},
            {setor, QStringLiteral("0"), QStringLiteral("Parecer bem longo"), "Edt_MotivoBloqueio",
             QStringLiteral("ATENÇÃO! É necessário informar o campo \"Motivo Desbloqueio\".")},
            {setor, motivo, QStringLiteral("   "), "DBMemo2",
             QStringLiteral("ATENÇÃO! É necessário informar o campo Parecer para o Desbloqueio!.")},
            {setor, motivo, QStringLiteral("  0123456789  "), "DBMemo2",
             QStringLiteral("ATENÇÃO! Para realizar o Desbloqueio, é necessário informar o Parecer com valor maior que "
                            "10 caracteres!.")},
            {setor, motivo, QStringLiteral("01234567890"), nullptr,
             QStringLiteral("ATENÇÃO! É necessário selecionar as Etiquetas para realizar esta operação!")},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.aviso.toStdString());
            messages.clear();
            em<QLineEdit>(d, "Edt_SetorResponsavel")->setText(c.setor);
            em<QLineEdit>(d, "Edt_MotivoBloqueio")->setText(c.motivo);
            em<QPlainTextEdit>(d, "DBMemo2")->setPlainText(c.parecer);
            em<QAbstractButton>(d, "B_Desbloqueio")->click();
            // One message per attempt: the checks stop at the first thing that is lacking.
            EXPECT_EQ(messages.texts(), QStringList{c.aviso});
            if (c.foco) {
                EXPECT_EQ(QApplication::focusWidget(), em(d, c.foco));
            }
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(chaveDevolucoes(), 0);
        }
        // No: nothing sent, the ticks kept.
        marca(d, {pend[0]});
        // The fields still hold the valid values of the last case, so the tick just made is all
        // that was missing and the question comes up.
        messages.clear();
        messages.answer(false);
        em<QAbstractButton>(d, "B_Desbloqueio")->click();
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Confirma o Desbloqueio da(s) Etiqueta(s) selecionada(s)?")});
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(em<ui::DataGrid>(d, "Grid_LoteEntrada")->isTicked(0));
        EXPECT_EQ(liberadas(PEND), 0);
        EXPECT_EQ(chaveDevolucoes(), 0);
        // A ticked box a grid filter hides is not released.
        marca(d, {pend[1]});
        auto *grid = em<ui::DataGrid>(d, "Grid_LoteEntrada");
        db::Query &q = d->Qr_Lote_Entrada();
        QString numero;
        // The box number of pend[0] is looked up by id, since the filter works on the number shown
        // in the column.
        for (int row = 0; row < q.rowCount(); ++row)
            if (q.value(row, q.fieldIndex(QStringLiteral("ID_LOTE_ENTRADA"))).toLongLong() == pend[0])
                numero = q.value(row, q.fieldIndex(QStringLiteral("NUMERO_CAIXA"))).toString();
        // Leaves pend[0] as the only visible row, while pend[1] stays ticked behind the filter.
        grid->setColumnFilter(QStringLiteral("NUMERO_CAIXA"), {numero});
        messages.clear();
        messages.answer(true);
        em<QAbstractButton>(d, "B_Desbloqueio")->click();
    });
    EXPECT_EQ(resultado, QDialog::Accepted);
    // Only the visible box was released; the next check makes sure that the hidden one is still
    // blocked.
    EXPECT_EQ(liberadas(PEND), 1);
    EXPECT_EQ(count(qPrintable(QStringLiteral("SELECT COUNT(*) FROM LOTE_ENTRADA WHERE BLOQUEADO = 1 AND ID_LOTE_ENTRADA = %1")
                                   .arg(pend[1]))),
              1);
    EXPECT_EQ(chaveDevolucoes(), 0);
}

// A box another user released meanwhile is skipped; when every ticked box
// was, the user is told and nothing is written.
TEST_P(Devolucoes, BoxesReleasedElsewhereMeanwhileAreSkipped)
{
    devolucoes();
    entra();
    const int resultado = analise(PEND, [&](TF_BloqueioProducaoDetalheDevolucao *d) {
        // Done with the dialog already open, so its list still shows pend[0] as blocked and lets
        // it be ticked.
        EXPECT_EQ(analisa(PEND, {pend[0]}), 1);
        marca(d, {pend[0], pend[1]});
        preenche(d);
        messages.answer(true);
        em<QAbstractButton>(d, "B_Desbloqueio")->click();
    });
    EXPECT_EQ(resultado, QDialog::Accepted);
    // One release from elsewhere and one from the dialog. The next count shows that pend[0] was
    // not released a second time.
    EXPECT_EQ(liberadas(PEND), 2);
    EXPECT_EQ(count(qPrintable(QStringLiteral("SELECT COUNT(*) FROM HIST_BLOQUEIO_LOTE_ENTRADA WHERE BLOQUEADO = 0 AND "
                                              "ID_LOTE_ENTRADA = %1").arg(pend[0]))),
              1);

    // PEND is no longer pending and must be in the list for the second dialog to open on it.
    situacao(2);
    messages.clear();
    const qint64 historico = count("SELECT COUNT(*) FROM HIST_BLOQUEIO_LOTE_ENTRADA");
    const int recusada = analise(PEND, [&](TF_BloqueioProducaoDetalheDevolucao *d) {
        EXPECT_EQ(analisa(PEND, {pend[2]}), 1);
        const qint64 depois = count("SELECT COUNT(*) FROM HIST_BLOQUEIO_LOTE_ENTRADA");
        // The release from elsewhere adds exactly one row, so the check after the dialog can
        // demand that the count is still that one.
        EXPECT_EQ(depois, historico + 1);
        marca(d, {pend[2]});
        preenche(d, QStringLiteral("Parecer desta estação"));
        messages.answer(true);
        em<QAbstractButton>(d, "B_Desbloqueio")->click();
    });
    // The dialog stayed open after the refusal and was then left by analise(), which is where
    // Rejected comes from.
    EXPECT_EQ(recusada, QDialog::Rejected);
    EXPECT_TRUE(abertoAposAcao);
    // First the question, then the failure. The test stops if there are fewer, since the second is
    // read by its index.
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_TRUE(messages.texts()[1].startsWith(QStringLiteral("Falha ao gravar dados do Bloqueio!\r\nNenhuma das etiquetas "
                                                              "selecionadas continua bloqueada")))
        << messages.texts()[1].toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM HIST_BLOQUEIO_LOTE_ENTRADA"), historico + 1);
    // The opinion must not be stored either: with no box to release, the block itself stays as it
    // was.
    EXPECT_EQ(test::count(testDb(), QStringLiteral("SELECT COUNT(*) FROM BLOQUEIO_LOTE_ENTRADA WHERE PARECER_DESBLOQUEIO = "
                                                    "'Parecer desta estação'")), 0);
    EXPECT_EQ(chaveDevolucoes(), 0);
}

// A failure at any statement of the release writes nothing; the first run
// that meets no failure releases.
TEST_P(Devolucoes, AFailureAtAnyStatementWritesNothing)
{
    // Built once for all rounds. That works because a failed round must leave the data unchanged,
    // so each round starts from the same state.
    devolucoes();
    const qint64 historico = count("SELECT COUNT(*) FROM HIST_BLOQUEIO_LOTE_ENTRADA");
    const qint64 bloqueadas = count("SELECT COUNT(*) FROM LOTE_ENTRADA WHERE BLOQUEADO = 1");
    int falhas = 0;
    // n is the statement that fails, moved on by one each round until the release gets through.
    // The limit only keeps the loop from running on if that does not happen.
    for (int n = 1; n < 40; ++n) {
        SCOPED_TRACE(n);
        // A new window in each round, closed again below, so nothing from a failed attempt carries
        // over.
        entra();
        messages.clear();
        const int resultado = analise(PEND, [&](TF_BloqueioProducaoDetalheDevolucao *d) {
            marca(d, {pend[0], pend[1]});
            preenche(d);
            messages.answer(true);
            // Armed right before the click, so the count starts with the release and not with the
            // statements that opened and filled the dialog.
            dataBase().failAtStatement(n, QStringLiteral("falha simulada"));
            em<QAbstractButton>(d, "B_Desbloqueio")->click();
        });
        // Taken off before the checks, which also send statements. In the last round the fault has
        // not been reached and would still be waiting.
        dataBase().clearStatementFault();
        window->close();
        if (resultado == QDialog::Accepted)
            break;
        ++falhas;
        EXPECT_EQ(resultado, QDialog::Rejected);
        EXPECT_TRUE(abertoAposAcao);
        ASSERT_EQ(messages.texts().size(), 2);
        EXPECT_TRUE(messages.texts()[1].startsWith(QStringLiteral("Falha ao gravar dados do Bloqueio!\r\n")));
        // History, boxes and block are checked separately, since a release writes to all three and
        // part of it could remain.
        EXPECT_EQ(count("SELECT COUNT(*) FROM HIST_BLOQUEIO_LOTE_ENTRADA"), historico);
        EXPECT_EQ(count("SELECT COUNT(*) FROM LOTE_ENTRADA WHERE BLOQUEADO = 1"), bloqueadas);
        EXPECT_EQ(count(qPrintable(QStringLiteral("SELECT COUNT(*) FROM BLOQUEIO_LOTE_ENTRADA WHERE DATA_DESBLOQUEIO IS "
                                                  "NULL AND ID_BLOQUEIO_LOTE_ENTRADA = %1").arg(PEND))),
                  1);
    }
    // Guards against a loop that proves nothing: if the first rounds were accepted, the faults
    // would not have reached the release.
    EXPECT_GT(falhas, 5);
    // Exactly the two boxes of the accepted round. It also fails if the loop ran out without any
    // release.
    EXPECT_EQ(liberadas(PEND), 2);
    EXPECT_EQ(chaveDevolucoes(), 0);
}

// "&Grava", which the tab's opening leaves disabled: the texts of a pending
// return stored without releasing a box.
TEST_P(Devolucoes, SavingStoresTheTextsOfAPendingReturn)
{
    devolucoes();
    entra();
    const int resultado = analise(PEND, [&](TF_BloqueioProducaoDetalheDevolucao *d) {
        auto *documento = em<QLineEdit>(d, "Edt_NumeroDocumento");
        auto *grava = em<QAbstractButton>(d, "B_Grava");
        // Enabled by the test itself, as the tab does not offer saving.
        documento->setEnabled(true);
        grava->setEnabled(true);
        documento->clear();
        documento->setFocus();
        // Blanks count as no document: the save is refused, and the focus goes back to the field.
        QTest::keyClicks(documento, QStringLiteral("  "));
        grava->click();
        EXPECT_EQ(messages.texts(),
                  QStringList{QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário informar o campo \"Número Documento\".")});
        EXPECT_EQ(QApplication::focusWidget(), documento);
        messages.clear();
        // The blanks are removed first, or they would stand in front of the new document.
        documento->clear();
        QTest::keyClicks(documento, QStringLiteral("DEV-701-A"));
        em<QPlainTextEdit>(d, "DBMemo2")->setPlainText(QStringLiteral("curto"));   // no length check here
        grava->click();
    });
    EXPECT_EQ(resultado, QDialog::Accepted);
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
    // Document and opinion are stored while DATA_DESBLOQUEIO stays null, so the block still counts
    // as not released.
    EXPECT_EQ(count(qPrintable(QStringLiteral("SELECT COUNT(*) FROM BLOQUEIO_LOTE_ENTRADA WHERE NUMERO_DOCUMENTO = "
                                              "'DEV-701-A' AND PARECER_DESBLOQUEIO = 'curto' AND DATA_DESBLOQUEIO IS NULL "
                                              "AND ID_BLOQUEIO_LOTE_ENTRADA = %1").arg(PEND))),
              1);
    EXPECT_EQ(liberadas(PEND), 0);
}

// The toolbar's release of ticked return blocks: the pending one and the one
// analysed in part each release every box they still hold.
TEST_P(Devolucoes, TheToolbarReleasesTheTickedReturns)
{
    devolucoes();
    entra();
    situacao(2);
    // The ticks decide which blocks are released, while the current row only decides whether the
    // button is enabled. INTEG is current after the search and holds no box, so the current row is
    // moved to PEND below.
    retornos().setTicked(linhaDe(PEND), true);
    retornos().setTicked(linhaDe(PARC), true);
    retornos().setCurrentRow(linhaDe(PEND));
    messages.answer(true);
    // Prepared before the click, which does not return until this dialog has closed.
    WhenModal<quality::TF_BloqueioProducaoDetalhe> dialog([](quality::TF_BloqueioProducaoDetalhe *d) {
        EXPECT_EQ(d->V_TipoOperacaoDocumento, 1);
        d->edtSetorResponsavel()->setText(QString::number(PlantFixture::CodigoSetor));
        d->edtMotivoBloqueio()->setText(QString::number(PlantFixture::CodigoMotivoDesbloqueio));
        d->Memo_Observacao()->setPlainText(QStringLiteral("DEVOLUCOES LIBERADAS"));
        // The same button confirms a block or a release; the operation type checked above tells
        // the two apart.
        d->B_Bloquear()->click();
    });
    click("B_Desbloquear");
    ASSERT_TRUE(dialog.shown);
    // One question covers both blocks.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Confirma o Desbloqueio do(s) Documento(s) selecionado(s)?")});
    // All five boxes of PEND. For PARC the two still blocked are added to the one released in
    // devolucoes(), which makes three and shows that the earlier one was not released again.
    EXPECT_EQ(liberadas(PEND), 5);
    EXPECT_EQ(liberadas(PARC), 3);
    EXPECT_EQ(valor(PEND, "RESULTADO").toString(), QStringLiteral("Liberado Integral"));
    EXPECT_EQ(valor(PARC, "RESULTADO").toString(), QStringLiteral("Liberado Integral"));
}

// TEST_P cases run only once they are instantiated, so without this line the tests above would
// compile but not be executed with any parameter.
QC_INSTANTIATE_ENGINES(Devolucoes);

} // namespace
