// The accounting path of the error window, the inconsistency list and its
// printed report, on both engines.

#include "ErrorWindowFixture.h"
#include "db/Query.h"
#include "errors/RelatorioInconsistencias.h"
#include "errors/TF_Erro.h"
#include "errors/TF_ProcessarContabilizacaoInconsistencia.h"
#include "support/Screenshots.h"
#include "support/ServerDatabase.h"
#include "ui/ScriptedMessages.h"
#include "ui/grid/DataGrid.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <stdexcept>

using namespace orbex;
using errors::F_Erro;
using errors::TF_ProcessarContabilizacaoInconsistencia;

namespace {

// An error text longer than the grid's 250 characters, ending in words the
// report must still print.
QString textoLongo(int n)
{
    // The number stands at the start and again in the closing words, so each row's text can be
    // told apart at both ends. The loop stops only past 600 characters, so the closing words come
    // well after the grid's cut.
    QString text = QStringLiteral("Conta contábil não parametrizada para o documento %1.").arg(n);
    while (text.size() < 600)
        text += QStringLiteral(" Verifique o plano de contas e o centro de custo da operação.");
    return text + QStringLiteral(" Fim do texto %1.").arg(n);
}

// Goes through the external pdftotext program. A failed start, a timeout of one minute or a
// non-zero exit gives back a failure text instead of the page text, so the callers' contains()
// checks fail and print the reason.
QString pdfText(const QString &pdf)
{
    QProcess process;
    // The final "-" sends the text to standard output, and -layout keeps words that share a
    // printed line on one line.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") + QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// What the user saw of one error handed to the error window.
struct Visto {
    bool lista = false;          // the inconsistency list was shown
    // Stays -1 when no list was shown, which keeps that apart from a list that came up with 0
    // rows.
    int linhas = -1;             // its rows
    QString rodape;              // its footer under "Empresa"
    QStringList descricoes;      // its "Descrição" column
    bool janelaDeErro = false;   // the ordinary error window was shown
    QString mensagem;            // and its text
};

// Fixture for the accounting path. Tests put rows in with pendente, hand over an error with trata,
// then look at the returned Visto and at what contagem finds left in the tables.
class Inconsistencias : public test::ErrorWindowOnServerBase {
protected:
    void SetUp() override
    {
        ErrorWindowOnServerBase::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be asked for here before the database is used.
        if (IsSkipped() || HasFailure())
            return;
        // Company 1 is the one pendente writes into its rows. The mixed-case name lets the tests
        // see how the list and the report change its case.
        server->db->executeDirect(QStringLiteral("INSERT INTO EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Modelo')"));
    }

    // Adds one pending row. Without a usuario the parameter is null and COALESCE falls back to
    // db_user(), so the row belongs to the session's own user; a name such as OUTRO makes it
    // somebody else's.
    void pendente(int chave, const QString &descricao, const QString &usuario = {})
    {
        db::Query insert(server->db.get());
        insert.setText(QStringLiteral(
            "INSERT INTO INCONSISTENCIA_CONTABIL_PENDENTE (USUARIO, CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
            "SELECT COALESCE(CAST(:U AS varchar), db_user()), 1, :D, :C, 'NF-e', :DOC, :E"));
        insert.param(QStringLiteral("U")).setAsStringOrNull(usuario);
        // The remainder keeps the day between 1 and 20, valid for December whatever the key: key 3
        // gives the 4th, key 20 the 1st. Keys must not be negative.
        insert.param(QStringLiteral("D")).setAsDateTime(QDateTime(QDate(2026, 12, 1 + chave % 20), QTime(8, 0)));
        insert.param(QStringLiteral("C")).setAsInteger(chave);
        insert.param(QStringLiteral("DOC")).setAsString(QStringLiteral("NF %1").arg(chave));
        insert.param(QStringLiteral("E")).setAsString(descricao);
        insert.execSql();
    }

    // The table name is put into the SQL text because an identifier cannot be bound as a
    // parameter. Rows of all users are counted.
    qint64 contagem(const char *table) { return test::count(*server->db, QStringLiteral("SELECT COUNT(*) AS N FROM %1").arg(QLatin1String(table))); }

    // Hands the error to Translate; closes whatever window it shows after
    // noting it, running `naLista` on the list first.
    Visto trata(const char *erro, const std::function<void(TF_ProcessarContabilizacaoInconsistencia &)> &naLista = {})
    {
        Visto visto;
        // Watches for the windows while Translate runs (the list's creation
        // processes pending events before any window is up).
        QTimer observa;
        // With interval 0 the timer fires whenever the running event loop has no other events
        // waiting. That includes the nested loop of a modal window, where Translate would
        // otherwise wait for a user.
        observa.setInterval(0);
        // The lambda holds references to locals of trata, which stay valid because the timer lives
        // and is stopped inside the same call.
        QObject::connect(&observa, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *lista = qobject_cast<TF_ProcessarContabilizacaoInconsistencia *>(modal)) {
                // Leaves a window that is not yet on screen for a later tick, so nothing is noted
                // before the list is really shown.
                if (!lista->isVisible())
                    return;
                visto.lista = true;
                auto *grid = lista->findChild<ui::DataGrid *>(QStringLiteral("cxGrid1"));
                // The row count comes from the query and the texts from the grid, so descricoes
                // holds what is displayed, cut included, not the stored text.
                visto.linhas = lista->Q_Inconsistencia->rowCount();
                visto.rodape = grid->footerText(QStringLiteral("CODIGO_EMPRESA"));
                for (int row = 0; row < visto.linhas; ++row)
                    visto.descricoes << grid->displayText(row, grid->columnIndex(QStringLiteral("DESCRICAO")));
                if (naLista)
                    naLista(*lista);
                // Ends the list's modal loop so that Translate can go on to what follows the list.
                // Everything wanted from the window has to be read before this.
                lista->reject();
            } else if (modal == F_Erro() && F_Erro()->isVisible()) {
                visto.janelaDeErro = true;
                // Appends, so the texts of several error windows shown during one Translate call
                // would all be kept.
                visto.mensagem += F_Erro()->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->toPlainText();
                // The window has to close on this click; if it stayed up, the next tick would note
                // the same text again.
                F_Erro()->findChild<QToolButton *>(QStringLiteral("SpeedButton1"))->click();
            }
        });
        observa.start();
        // Blocks until the windows it shows are closed, so by the next line visto is complete.
        F_Erro()->Translate(nullptr, std::runtime_error(erro));
        observa.stop();
        return visto;
    }

    // A member, so it is in place for the whole of each test; the printing test reads from it the
    // message that was shown.
    ui::ScriptedMessages messages;
};

// Of the three pending rows two belong to the session's user, so the list must show 2 and the
// reset must leave exactly the one of OUTRO.
TEST_P(Inconsistencias, AnAccountingErrorListsTheSessionsInconsistenciesThenResetsThem)
{
    pendente(1, textoLongo(1));
    pendente(2, QStringLiteral("Centro de custo inativo"));
    pendente(3, QStringLiteral("De outro usuário"), QStringLiteral("OUTRO"));
    const Visto visto = trata("ORA-20001: CTB_ONLINE - inconsistências na contabilização", [](auto &lista) {
        EXPECT_EQ(lista.objectName(), QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
        EXPECT_EQ(lista.windowTitle(), QStringLiteral("Inconsistências Contábeis"));
        // Upper-casing changes the plain letters only: "Frigorífico" becomes "FRIGORíFICO" with
        // its accented letter left small. The report test expects the same form.
        EXPECT_EQ(lista.sEmpresaContabil, QStringLiteral("FRIGORíFICO MODELO"));
        const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        // The period runs from today to today; it does not follow the rows' own dates, which lie
        // in December 2026.
        EXPECT_EQ(lista.sPeriodoContabil, hoje + QStringLiteral(" a ") + hoje);
        auto *grid = lista.template findChild<ui::DataGrid *>(QStringLiteral("cxGrid1"));
        QStringList titulos;
        for (int c = 0; c < grid->columnCount(); ++c)
            titulos << grid->column(c).caption + QLatin1Char(':') + QString::number(grid->column(c).width);
        // Caption and width are joined, as in "Data:74", so one comparison covers the order,
        // titles and widths of the first five columns. The sixth is checked by title alone.
        EXPECT_EQ(titulos.mid(0, 5), (QStringList{"Empresa:76", "Data:74", "Chave:69", "Espécie:126", "Documento:146"}));
        EXPECT_TRUE(titulos.value(5).startsWith(QStringLiteral("Descrição:")));
        EXPECT_EQ(grid->view()->model()->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        test::saveScreenshot(&lista, QStringLiteral("TF_ProcessarContabilizacaoInconsistencia"));
    });
    EXPECT_TRUE(visto.lista);
    EXPECT_FALSE(visto.janelaDeErro) << visto.mensagem.toStdString();
    EXPECT_EQ(visto.linhas, 2);
    EXPECT_EQ(visto.rodape, QStringLiteral("Total:2"));
    ASSERT_EQ(visto.descricoes.size(), 2);
    // The stored text has more than 600 characters and the grid shows the first 250, so its
    // closing words are lost here; the report test looks for them.
    EXPECT_EQ(visto.descricoes[0], textoLongo(1).left(250));
    EXPECT_EQ(visto.descricoes[1], QStringLiteral("Centro de custo inativo"));
    // Nothing of the session's user is left; the other user's row stays.
    EXPECT_EQ(contagem("INCONSISTENCIA_CONTABILIZACAO"), 0);
    EXPECT_EQ(contagem("INCONSISTENCIA_CONTABIL_PENDENTE"), 1);
    EXPECT_TRUE(F_Erro()->sMensagemTecnica.isEmpty());
}

// One way through the accounting path: the error handed over, the statement made to fail, and what
// must be seen and left afterwards.
struct Caminho {
    const char *name;
    const char *erro;
    bool comPendentes;        // two pending inconsistencies of the user
    const char *falha;        // a statement made to fail (by its object name), or null
    bool lista;               // the list shows
    // Used twice when falha is set: it is the text the failing statement raises and also the text
    // the error window must contain. Without falha it is only the expected text.
    const char *mensagem;     // what the ordinary error window shows, or null
    qint64 pendentes;         // the user's pending inconsistencies left
};

// Walks through the outcomes of one error. In the first case no list appears, yet the fault set on
// EsvaziaLista is reported, which shows that the reset runs even for an empty list. When
// GravaInconsistencia fails, the list is not shown and both pending rows stay.
TEST_P(Inconsistencias, EveryPathEndsResetOrTold)
{
    const Caminho casos[] = {
        {"empty list: no window, still reset", "x CTB_ONLINE", false, "EsvaziaLista", false, "lista não esvaziada", 0},
        {"empty list, nothing fails: silence", "x CTB_ONLINE", false, nullptr, false, nullptr, 0},
        {"lower case takes the ordinary path", "erro ctb_online", true, nullptr, false, "erro ctb_online", 2},
        {"the list fails: told, still reset", "CTB_ONLINE", true, "Q_Inconsistencia", false, "falha da lista", 0},
        {"the reset fails: told", "CTB_ONLINE", true, "ZeraInconsistencia", true, "falha do reset", 2},
        {"the recording fails: told, nothing forgotten", "CTB_ONLINE", true, "GravaInconsistencia", false,
         "falha da gravação", 2},
    };
    for (const Caminho &c : casos) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so both tables are emptied first; rows kept by one case,
        // such as the 2 left by a failed reset, would spoil the next count.
        server->db->executeDirect(QStringLiteral("DELETE FROM INCONSISTENCIA_CONTABIL_PENDENTE"));
        server->db->executeDirect(QStringLiteral("DELETE FROM INCONSISTENCIA_CONTABILIZACAO"));
        if (c.comPendentes) {
            pendente(1, QStringLiteral("Primeira"));
            pendente(2, QStringLiteral("Segunda"));
        }
        const QString mensagem = QString::fromUtf8(c.mensagem ? c.mensagem : "");
        if (c.falha)
            server->db->failStatement(QLatin1String(c.falha), mensagem);
        const Visto visto = trata(c.erro);
        // Taken away before the count below and before the next case, so the fault touches only
        // what Translate ran.
        server->db->clearStatementFault();
        EXPECT_EQ(visto.lista, c.lista);
        // A null mensagem means that no error window may appear, which is how the silent case is
        // checked.
        EXPECT_EQ(visto.janelaDeErro, c.mensagem != nullptr);
        EXPECT_TRUE(visto.mensagem.contains(mensagem)) << visto.mensagem.toStdString();
        EXPECT_EQ(contagem("INCONSISTENCIA_CONTABIL_PENDENTE"), c.pendentes);
    }
}

TEST_P(Inconsistencias, TheReportPrintsEveryRowWithItsWholeTextOverSeveralPages)
{
    // Each fourth row gets a long text, 10 of the 40, so short and tall rows are mixed across the
    // page breaks.
    for (int n = 1; n <= 40; ++n)
        pendente(n, n % 4 == 0 ? textoLongo(n) : QStringLiteral("Histórico padrão inexistente %1").arg(n));
    // The list is built directly here, without Translate, so the test itself runs the recording
    // that fills it.
    server->db->executeDirect(QStringLiteral("SELECT grava_inconsistencia()"));
    TF_ProcessarContabilizacaoInconsistencia lista;
    ASSERT_EQ(lista.Q_Inconsistencia->rowCount(), 40);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("relatorio.pdf"));
    int paginas = 0;
    {
        // The scope destroys the writer before pdftotext opens the file, so the PDF is complete
        // when it is read.
        QPdfWriter writer(pdf);
        // A fixed time of issue makes the heading predictable: 09:30:05 is printed as 09:30,
        // without the seconds.
        paginas = lista.Relatorio.Print(writer, *lista.Q_Inconsistencia, QDateTime(QDate(2026, 12, 15), QTime(9, 30, 5)));
    }
    EXPECT_GE(paginas, 2);
    const QString text = pdfText(pdf);
    // The title must stand once on each page, so its count has to equal the number of pages Print
    // returned.
    EXPECT_EQ(text.count(QStringLiteral("Relação Inconsistências Contabilização")), paginas) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("FRIGORíFICO MODELO")));
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    EXPECT_TRUE(text.contains(hoje + QStringLiteral(" a ") + hoje));
    for (const char *heading : {"Empresa:", "Período:", "Chave", "Espécie", "Documento", "Descrição",
                                "Orbex - Sistemas Corporativos - RB", "Emissão: 15/12/2026 09:30"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(heading))) << heading;
    // The word boundary keeps page 1 from being found in "Pag.: 12".
    for (int page = 1; page <= paginas; ++page)
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Pag\\.:\\s+%1\\b").arg(page)))) << page;
    // Every row, and the whole error texts, to their last words.
    for (int n = 1; n <= 40; ++n) {
        // The full stop after the number keeps row 4 from being satisfied by the text of row 40.
        if (n % 4 == 0)
            EXPECT_TRUE(text.contains(QStringLiteral("Fim do texto %1.").arg(n))) << n;
        else
            EXPECT_TRUE(text.contains(QStringLiteral("Histórico padrão inexistente %1").arg(n))) << n;
    }
    const QString folderShots = qEnvironmentVariable("QC_SCREENSHOTS");
    // Makes a picture of the first page for people to look at, only when QC_SCREENSHOTS names a
    // folder. Its result is not checked, so a lacking pdftoppm does not fail the test.
    if (!folderShots.isEmpty()) {
        QDir().mkpath(folderShots);
        QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                                       QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                       QStringLiteral("1"), QStringLiteral("-singlefile"), pdf,
                                                       QDir(folderShots).filePath(QStringLiteral("RelatorioInconsistencias"))});
    }
}

TEST_P(Inconsistencias, PrintingWithoutAPrinterSaysSoAndLosesNothing)
{
    pendente(1, QStringLiteral("Primeira"));
    server->db->executeDirect(QStringLiteral("SELECT grava_inconsistencia()"));
    TF_ProcessarContabilizacaoInconsistencia lista;
    auto *imprime = lista.findChild<QToolButton *>(QStringLiteral("B_Imprime"));
    ASSERT_NE(imprime, nullptr);
    EXPECT_EQ(imprime->text(), QStringLiteral("&Imprime"));
    EXPECT_EQ(imprime->toolTip(), QStringLiteral("Imprimir o relatório"));
    // With a default printer the click would not take the path tested here, so the rest is
    // skipped; the button's text and tooltip have been checked by then.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a printer";
    imprime->click();
    // A fatal check, because first() in the next line must not be called on an empty list.
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages().first().text.contains(QStringLiteral("o relatório não foi impresso")));
    EXPECT_EQ(lista.Q_Inconsistencia->rowCount(), 1);
}

// The TEST_P bodies above run only through this instantiation, once for each engine it supplies.
QC_INSTANTIATE_ENGINES(Inconsistencias);

} // namespace
