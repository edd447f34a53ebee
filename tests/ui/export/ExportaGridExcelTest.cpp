// Choosing the export file and exporting to it, with the save dialog and the
// messages scripted; and the real save dialog's settings.

#include "SheetReaders.h"
#include "ui/ScriptedMessages.h"
#include "ui/export/ExportaGridExcel.h"

#include <QApplication>
#include <QFile>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

using namespace orbex;
using namespace orbex::ui;
using test::TableSheet;
using Message = ScriptedMessages::Message;

namespace {

const QString kReplace = QStringLiteral("Arquivo já existe. Deseja substituí-lo?");
// The completion message: the rows written and the file.
QString done(int rows, const QString &file)
{
    // The two-argument arg() fills %2 and %3 in one pass, so a percent sign inside the path is not
    // taken for another place marker. One row gives "1 linha", two give "2 linhas".
    return QStringLiteral("Exportação do grid concluída: %1 %2 em %3.")
        .arg(rows)
        .arg(rows == 1 ? QStringLiteral("linha") : QStringLiteral("linhas"), QDir::toNativeSeparators(file));
}
const QString kUnsupported = QStringLiteral("Extensão de arquivo não suportada!");

// Answers the save dialog with `chosen` and keeps each request, so a test sets `chosen` first and
// then exports; an empty `chosen` stands for a cancelled dialog.
class Export : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two rows, which is why the completion messages below expect done(2, ...).
        sheet.columns = {test::column(QStringLiteral("Código"), db::FieldType::Integer)};
        sheet.rows = {{1}, {2}};
        setSaveFileChooser([this](const SaveFileRequest &request) {
            requests.append(request);
            return chosen;
        });
    }
    // The chooser captures this fixture, so it must be removed before the fixture is destroyed.
    void TearDown() override { setSaveFileChooser(nullptr); }

    // The whole export of `sheet` as the grid's would run it; the error's
    // text when it raises one.
    std::optional<QString> exportChosen()
    {
        // nullopt means that nothing was raised, which covers a finished export, a cancelled
        // dialog and a refused replacement alike; the tests tell these apart by the messages and
        // the files left behind.
        try {
            exportSheet(EscolheArquivoExportacao(), sheet);
            return std::nullopt;
        } catch (const std::runtime_error &error) {
            return QString::fromUtf8(error.what());
        }
    }

    QByteArray contents(const QString &name) const
    {
        // A file that cannot be opened reads as empty, so a missing file and an empty one look the
        // same to the caller.
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeOld(const QString &name) const
    {
        QFile file(dir.filePath(name));
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Text that does not begin with "PK", so that the old contents can be told from a new
        // .xlsx.
        file.write("antigo");
    }

    QTemporaryDir dir;
    TableSheet sheet;
    ScriptedMessages messages;
    QString chosen;
    QList<SaveFileRequest> requests;
};

TEST_F(Export, AsksForTheFileWithTheExportDialog)
{
    // An empty answer ends the call as a cancellation, leaving the recorded request as the thing
    // to check.
    chosen.clear();
    EXPECT_EQ(EscolheArquivoExportacao(), QString());
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].title, QStringLiteral("Exportar dados do grid"));
    EXPECT_EQ(requests[0].filters, (QStringList{QStringLiteral("Excel XLSX (*.xlsx)"), QStringLiteral("Excel XLS (*.xls)")}));
    EXPECT_EQ(requests[0].defaultSuffix, QStringLiteral("xlsx"));   // the first type's
    EXPECT_TRUE(messages.messages().isEmpty());
}

// The extension picks the format whatever its case; any other is refused
// before anything is written.
TEST_F(Export, TheExtensionPicksTheFormat)
{
    const struct {
        const char *name;
        // An .xlsx is a zip archive and an .xls an OLE2 file, so the first four bytes show which
        // writer ran, independently of the name.
        QByteArray magic;   // the file's first bytes; empty: nothing written
        std::optional<QString> error;
    } cases[] = {
        {"planilha.XlSx", QByteArray("PK\x03\x04"), {}},
        {"planilha.xlsx", QByteArray("PK\x03\x04"), {}},
        {"planilha.XLS", QByteArray("\xD0\xCF\x11\xE0", 4), {}},
        {"planilha.xls", QByteArray("\xD0\xCF\x11\xE0", 4), {}},
        {"planilha.txt", {}, kUnsupported},
        {"planilha.Null", {}, kUnsupported},
        {"planilha", {}, kUnsupported},
        {"planilha.xlsx.bak", {}, kUnsupported},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps the file count below exact: one file after an export,
        // none after a refusal.
        QTemporaryDir folder;
        chosen = folder.filePath(QLatin1String(c.name));
        // The message list is shared by the cases, so it is emptied to compare this case's
        // messages alone.
        messages.clear();

        EXPECT_EQ(exportChosen(), c.error);

        QFile file(chosen);
        // For a refused name the file does not exist, and the empty array read here matches the
        // empty `magic`.
        EXPECT_EQ(file.open(QIODevice::ReadOnly) ? file.read(4) : QByteArray(), c.magic);
        const QList<Message> expected =
            c.error ? QList<Message>{} : QList<Message>{{MessageKind::Information, done(2, chosen)}};
        EXPECT_EQ(messages.messages(), expected);
        // Hidden files are counted too, so a temporary file left beside the export would fail the
        // case.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), c.error ? 0 : 1);
    }
}

TEST_F(Export, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo)
{
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "Sim" : "Não");
        // Both rounds use the same path. Opening for writing truncates the file, so each round
        // starts from the old contents whatever the previous one left.
        writeOld(QStringLiteral("planilha.xlsx"));
        chosen = dir.filePath(QStringLiteral("planilha.xlsx"));
        messages.clear();
        // The answer has to be in place before the export, because the question is asked and
        // answered inside that call.
        messages.answer(replace);

        // Refusing the replacement is an ordinary outcome, not an error.
        EXPECT_EQ(exportChosen(), std::nullopt);

        const QList<Message> asked{{MessageKind::Confirmation, kReplace}};
        // With "Sim" the question comes first and the completion message second; with "Não" the
        // question stands alone and the old contents remain.
        EXPECT_EQ(messages.messages(),
                  (replace ? asked + QList<Message>{{MessageKind::Information, done(2, chosen)}} : asked));
        EXPECT_EQ(contents(QStringLiteral("planilha.xlsx")).startsWith("PK"), replace);
    }
}

TEST_F(Export, CancellingTheDialogDoesNothing)
{
    chosen.clear();
    EXPECT_EQ(exportChosen(), std::nullopt);
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(Export, AWriteFailureReachesTheCallerWithoutTheCompletionMessage)
{
    // The folder "falta" is never created, so the file cannot be opened for writing although its
    // extension is accepted.
    chosen = dir.filePath(QStringLiteral("falta/planilha.xls"));
    const std::optional<QString> error = exportChosen();
    // Stops the test here when there is no error, since the next line dereferences it.
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->startsWith(QStringLiteral("Não foi possível gravar o arquivo"))) << error->toStdString();
    EXPECT_TRUE(messages.messages().isEmpty());
    // The wait cursor must be taken off when the export leaves by an exception too; otherwise the
    // application would keep showing it.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A sheet that notes the cursor shown while it is read.
class CursorWatchingSheet : public TableSheet {
public:
    QVariant value(int row, int column) const override
    {
        // Without an override cursor this pointer is null. The read is then noted as an arrow,
        // which makes a read outside the hourglass show up as a mismatch.
        const QCursor *cursor = QApplication::overrideCursor();
        shapes.append(cursor ? cursor->shape() : Qt::ArrowCursor);
        return TableSheet::value(row, column);
    }
    // Mutable because value() is const and still has to add to the list.
    mutable QList<Qt::CursorShape> shapes;
};

TEST_F(Export, WritesUnderTheHourglass)
{
    CursorWatchingSheet watched;
    watched.columns = sheet.columns;
    watched.rows = sheet.rows;
    // Calls exportSheet with a path directly, so neither the save dialog nor `chosen` takes part.
    exportSheet(dir.filePath(QStringLiteral("planilha.xlsx")), watched);
    // An empty list would equal the empty list expected below, and the test would pass without a
    // single read having been watched.
    ASSERT_FALSE(watched.shapes.isEmpty());
    EXPECT_EQ(watched.shapes, QList<Qt::CursorShape>(watched.shapes.size(), Qt::WaitCursor));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The real dialog: its settings, the default suffix on a bare name, and no
// overwrite question of its own (ours comes after it).
TEST(SaveDialog, ShowsTheExportSettingsAndCompletesABareName)
{
    QTemporaryDir dir;
    // Creates an empty file so that the second case meets a name already in use.
    QFile old(dir.filePath(QStringLiteral("antiga.xls")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    const struct {
        QString typed;
        QString result;
        QList<Message> messages;
    } cases[] = {
        {QStringLiteral("nova"), dir.filePath(QStringLiteral("nova.xlsx")), {}},
        {QStringLiteral("antiga.xls"), dir.filePath(QStringLiteral("antiga.xls")), {{MessageKind::Confirmation, kReplace}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ScriptedMessages messages;
        messages.answer(true);
        QString title, selectedFilter, suffix;
        QStringList filters;
        // Starts at the value the test rejects, so the check also fails if the timer never reaches
        // the dialog.
        bool confirmsOverwrite = true;
        // The dialog blocks its caller in an event loop of its own. The timer is therefore set
        // before the call, fires inside that loop, notes the settings, types the name and accepts.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            filters = dialog->nameFilters();
            selectedFilter = dialog->selectedNameFilter();
            suffix = dialog->defaultSuffix();
            confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            dialog->setDirectory(dir.path());
            dialog->selectFile(c.typed);
            // QFileDialog declares accept() protected while QDialog's is public; the call is
            // virtual, so QFileDialog's version still runs.
            static_cast<QDialog *>(dialog)->accept();
        });

        EXPECT_EQ(EscolheArquivoExportacao(), c.result);

        EXPECT_EQ(title, QStringLiteral("Exportar dados do grid"));
        EXPECT_EQ(filters, (QStringList{QStringLiteral("Excel XLSX (*.xlsx)"), QStringLiteral("Excel XLS (*.xls)")}));
        EXPECT_EQ(selectedFilter, QStringLiteral("Excel XLSX (*.xlsx)"));
        EXPECT_TRUE(suffix.isEmpty());   // the chosen type's extension comes after the dialog, not from it
        EXPECT_FALSE(confirmsOverwrite);
        EXPECT_EQ(messages.messages(), c.messages);
    }
}

// The type chosen gives a bare name its extension; the dialog starts in the
// user's documents, then in the folder of the last export.
TEST(SaveDialog, TheChosenTypeGivesABareNameItsExtensionAndTheFolderIsRemembered)
{
    QTemporaryDir dir;
    ScriptedMessages messages;
    QString opened;
    const auto answer = [&](const QString &filter, const QString &typed) {
        // The timer fires after `answer` has returned, so `filter` and `typed` are captured by
        // value; references to those parameters would dangle. The other variables belong to the
        // test and outlive the timer.
        QTimer::singleShot(0, [&, filter, typed] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // Noted before setDirectory changes it, so it holds the folder in which the dialog
            // opened by itself.
            opened = dialog->directory().absolutePath();
            dialog->setDirectory(dir.path());
            dialog->selectNameFilter(filter);
            dialog->selectFile(typed);
            static_cast<QDialog *>(dialog)->accept();
        });
    };
    // Picks the second type on purpose: with the first one, a suffix fixed at "xlsx" could not be
    // told from one that follows the choice.
    answer(QStringLiteral("Excel XLS (*.xls)"), QStringLiteral("relatorio"));
    const QString first = EscolheArquivoExportacao();
    EXPECT_EQ(first, dir.filePath(QStringLiteral("relatorio.xls")));
    // A dot in the name does not make "2025" an extension: the name is completed to
    // "relatorio.2025.xlsx".
    answer(QStringLiteral("Excel XLSX (*.xlsx)"), QStringLiteral("relatorio.2025"));
    EXPECT_EQ(EscolheArquivoExportacao(), dir.filePath(QStringLiteral("relatorio.2025.xlsx")));
    EXPECT_EQ(opened, QDir(dir.path()).absolutePath());   // where the last one went
}

TEST(SaveDialog, CancelledGivesNoFile)
{
    ScriptedMessages messages;
    // Set before the call, as the dialog does not return until something closes it.
    QTimer::singleShot(0, [] {
        if (QWidget *dialog = QApplication::activeModalWidget())
            qobject_cast<QDialog *>(dialog)->reject();
    });
    EXPECT_EQ(EscolheArquivoExportacao(), QString());
    EXPECT_TRUE(messages.messages().isEmpty());
}

} // namespace
