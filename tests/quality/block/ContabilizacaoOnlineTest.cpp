// The demo plant's online accounting refusing a block, end to end on both
// engines: the block dialog's write fails with the accounting's error, the
// error window lists what the accounting could not post - although the
// failing statement was rolled back - nothing is written, and once the list
// closes nothing of it is left for the next time.

#include "errors/TF_Erro.h"
#include "errors/TF_ProcessarContabilizacaoInconsistencia.h"
#include "quality/TF_BloqueioProducaoDetalhe.h"
#include "support/Screenshots.h"
#include "support/ServerDatabase.h"
#include "ui/Guard.h"
#include "ui/ScriptedMessages.h"
#include "ui/grid/DataGrid.h"
#include "ui/widgets/NumEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

using namespace orbex;

// Fixture that puts the error window and the translating exception handler in place before a test
// runs, so an exception raised inside a dialog's slot ends up in a window the test can look for.
class ContabilizacaoOnline : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or failure in the base SetUp only returns from that call, so it has to be asked
        // for here before the engine is used.
        if (IsSkipped() || HasFailure())
            return;
        server = std::make_unique<test::ServerDatabase>(engine(), true, 2000, 20261215);
        errors::createErrorWindow();
        ui::setExceptionHandler(errors::translateException);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse, the handler going before the window. GoogleTest calls this
        // after an early return too, so server may still be null here.
        ui::setExceptionHandler(nullptr);
        errors::freeErrorWindow();
        server.reset();
    }

    db::Database &db() { return *server->db; }
    qint64 count(const QString &sql) { return test::count(db(), sql); }

    std::unique_ptr<test::ServerDatabase> server;
};

TEST_P(ContabilizacaoOnline, ARefusedBlockListsTheLabelItCouldNotPostAndWritesNothing)
{
    // Takes the lowest label of company 1 that is not blocked, shipped or cancelled. MIN over no
    // rows yields NULL, not an empty result, hence the check for a positive id below.
    const qint64 etiqueta = count(QStringLiteral(
        "SELECT MIN(L.ID_LOTE_ENTRADA) FROM LOTE_ENTRADA L JOIN ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = "
        "L.CODIGO_ALMOXARIFADO WHERE A.CODIGO_EMPRESA = 1 AND L.BLOQUEADO = 0 AND L.EXPEDIDO = 0 AND L.CANCELADO = 0"));
    ASSERT_GT(etiqueta, 0);
    const QString caixa = test::scalar(db(), QStringLiteral("SELECT NUMERO_CAIXA FROM LOTE_ENTRADA "
                                                            "WHERE ID_LOTE_ENTRADA = %1").arg(etiqueta)).toString();
    const QString historia = QStringLiteral("SELECT COUNT(*) FROM HIST_BLOQUEIO_LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = %1")
                                 .arg(etiqueta);
    // The label may already have history, so the test compares with this count and not with zero.
    const qint64 historiaAntes = count(historia);
    ui::ScriptedMessages messages;

    quality::TF_BloqueioProducaoDetalhe dialogo;
    dialogo.tipoOperacao = QStringLiteral("B");
    dialogo.V_CodigoEmpresa = 1;
    dialogo.V_Identificadores = {etiqueta};

    QStringList chaves, documentos, descricoes;
    bool erroComum = false;
    // The click below returns only after the windows it opens have closed. A zero-interval timer
    // keeps firing inside their nested event loops, which lets the test read and close them
    // meanwhile.
    QTimer observa;
    observa.setInterval(0);
    QObject::connect(&observa, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *lista = qobject_cast<errors::TF_ProcessarContabilizacaoInconsistencia *>(modal)) {
            if (!lista->isVisible())
                return;
            // Reads what the grid displays, not the query's values, so a column bound to the wrong
            // field fails as well.
            auto *grid = lista->findChild<ui::DataGrid *>(QStringLiteral("cxGrid1"));
            for (int row = 0; row < lista->Q_Inconsistencia->rowCount(); ++row) {
                chaves << grid->displayText(row, grid->columnIndex(QStringLiteral("CHAVE")));
                documentos << grid->displayText(row, grid->columnIndex(QStringLiteral("DOCUMENTO")));
                descricoes << grid->displayText(row, grid->columnIndex(QStringLiteral("DESCRICAO")));
            }
            // Ends the list's modal loop so that the click can return. A second list would append
            // to the same three lists and break the one-element comparisons.
            lista->reject();
        } else if (modal == errors::F_Erro() && errors::F_Erro()->isVisible()) {
            // The plain error window would be the wrong outcome. It is noted and closed so that
            // the test fails on the expectation and does not hang.
            erroComum = true;
            errors::F_Erro()->findChild<QToolButton *>(QStringLiteral("SpeedButton1"))->click();
        }
    });
    // Queued before exec(), so it runs once the dialog's own event loop is turning.
    QTimer::singleShot(0, &dialogo, [&] {
        dialogo.edtSetorResponsavel()->setText(QStringLiteral("10"));
        dialogo.edtMotivoBloqueio()->setText(QString::number(109));
        dialogo.Edt_NumeroDocumento()->setText(QStringLiteral("CTB-1"));
        dialogo.Memo_Observacao()->setPlainText(QStringLiteral("Teste da contabilização"));
        dialogo.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialogo));
        for (QWidget *field : {static_cast<QWidget *>(dialogo.edtSetorResponsavel()),
                               static_cast<QWidget *>(dialogo.edtMotivoBloqueio()),
                               static_cast<QWidget *>(dialogo.Memo_Observacao())})
            field->setFocus();
        observa.start();
        dialogo.B_Bloquear()->click();
        observa.stop();
        // A refused write leaves the dialog open, and exec() would never return without this.
        if (dialogo.isVisible())
            dialogo.reject();
    });
    dialogo.exec();

    EXPECT_FALSE(erroComum);
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(chaves, QStringList{QString::number(etiqueta)});
    EXPECT_EQ(documentos, QStringList{caixa});
    // Fatal on purpose: the next check indexes the first description.
    ASSERT_EQ(descricoes.size(), 1);
    EXPECT_TRUE(descricoes[0].startsWith(QStringLiteral("Estoque bloqueado sem conta contábil: produto ")))
        << descricoes[0].toStdString();
    // Nothing written, nothing left to list the next time.
    EXPECT_EQ(count(QStringLiteral("SELECT BLOQUEADO FROM LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = %1").arg(etiqueta)), 0);
    EXPECT_EQ(count(historia), historiaAntes);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM INCONSISTENCIA_CONTABIL_PENDENTE")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT grava_inconsistencia()")), 0);
    EXPECT_FALSE(db().inTransaction());
}

QC_INSTANTIATE_ENGINES(ContabilizacaoOnline);

} // namespace
