// The quality window's start-up: orbex-host run as the ERP client runs it,
// from its process start until it has written the window's screenshot and
// exited, on the 1,000,000-label plant. Against it, a bare Qt process that
// shows an empty dialog maximized as the window is and takes its screenshot with
// the host's own capture (the same waits for the first paint), so that the
// difference is the module's: the database, the library, DBSync and the
// window. The host's process alone (--help, no QApplication) is shown too.
// Run: qc_bench_startup --engine=sqlite|postgres (./dev bench runs both).

#include "BenchPlant.h"

#include "host/WindowCapture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstring>

using namespace orbex;

namespace {

const char *const bareWindowFlag = "--bare-window";

// The baseline's child: QApplication, an empty dialog shown maximized as the
// quality window is, its screenshot by the host's capture, exit.
int bareWindow(char **argv, const QString &png)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    host::WindowCapture capture(png);
    capture.arm();
    QDialog dialog;
    // The capture takes the module's window by its name; any other window
    // it closes as a failure.
    dialog.setObjectName(QStringLiteral("F_BloqueioProducao"));
    dialog.resize(1180, 700);
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);   // as the quality window opens
    dialog.exec();
    return capture.written() ? 0 : 1;
}

QString binFile(const QString &name) { return QDir(QCoreApplication::applicationDirPath()).filePath(name); }

// Runs `program` to its end; false (and the case failed) unless it exits 0
// and, when `png` is given, leaves that file.
bool run(benchmark::State &state, const QString &program, const QStringList &arguments, const QString &png)
{
    if (!png.isEmpty())
        QFile::remove(png);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        state.SkipWithError(("did not end within a minute: " + program.toStdString()).c_str());
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        state.SkipWithError(("exit code " + std::to_string(process.exitCode()) + ": " + program.toStdString()).c_str());
        return false;
    }
    if (!png.isEmpty() && !QFile::exists(png)) {
        state.SkipWithError(("no screenshot from " + program.toStdString()).c_str());
        return false;
    }
    return true;
}

// The plant as the host's option.
QStringList plantOption()
{
    if (bench::plant().engine == db::Engine::SQLite)
        return {QStringLiteral("--db"), qEnvironmentVariable("QC_BENCH_SQLITE")};
    return {QStringLiteral("--pg"), qEnvironmentVariable("QC_BENCH_PG")};
}

void timed(benchmark::State &state, const QString &program, const QStringList &arguments, const QString &png)
{
    for (auto _ : state)
        if (!run(state, program, arguments, png))
            return;
}

void hostScreenshot(benchmark::State &state)
{
    const QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("host.png"));
    timed(state, binFile(QStringLiteral("orbex-host")), plantOption() + QStringList{QStringLiteral("--screenshot"), png},
          png);
}

void bareQtWindow(benchmark::State &state)
{
    const QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("bare.png"));
    timed(state, QCoreApplication::applicationFilePath(), {QString::fromLatin1(bareWindowFlag), png}, png);
}

void hostHelp(benchmark::State &state)
{
    timed(state, binFile(QStringLiteral("orbex-host")), {QStringLiteral("--help")}, {});
}

void registerAll()
{
    // A fixed count of runs per repetition: this process only waits, and
    // google benchmark would count iterations by its CPU time.
    const auto add = [](const std::string &name, void (*fn)(benchmark::State &), int runs) {
        bench::add("startup/" + name, fn)->Unit(benchmark::kMillisecond)->Iterations(runs);
    };
    add("host screenshot", hostScreenshot, 2);
    add("bare Qt window", bareQtWindow, 2);
    add("host process alone", hostHelp, 5);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], bareWindowFlag) == 0)
        return bareWindow(argv, QString::fromLocal8Bit(argv[2]));
    return bench::runPlantBenchmarks(
        argc, argv, registerAll,
        {
            {"start-up to the window's screenshot vs a bare Qt dialog's", "startup/host screenshot",
             "startup/bare Qt window", 0, "", "", 0.5},
            {"start-up to the window's screenshot vs the host's process alone", "startup/host screenshot",
             "startup/host process alone", 0},
        });
}
