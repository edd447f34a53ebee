/*
 * Drives initdb and pg_ctl as child processes to create, start, stop and discard a throwaway
 * PostgreSQL cluster. Construction picks the programs, makes the folder, initialises the data
 * directory and starts the server, giving up at the first step that fails. Each command goes
 * through run(), which leaves the reason for a failure in m_failure. The data, log and socket
 * share the folder m_dir, so a restart finds the same files and conninfo() stays valid.
 */
#include "support/PrivateServer.h"

#include <QDir>
#include <QProcess>
#include <QVersionNumber>
#include <unistd.h>

namespace orbex::test {

namespace {

// The newest installed server's programs.
QString serverBin()
{
    QString best;
    QVersionNumber bestVersion;
    // Versions compare as numbers, so 16 beats 9.6 although "9.6" sorts later as text. The null
    // starting version is below any numbered folder.
    for (const QString &version : QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QVersionNumber v = QVersionNumber::fromString(version);
        if (QFile::exists(QStringLiteral("/usr/lib/postgresql/%1/bin/pg_ctl").arg(version)) && v > bestVersion) {
            bestVersion = v;
            best = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(version);
        }
    }
    return best;
}

bool asRoot() { return geteuid() == 0; }

} // namespace

PrivateServer::PrivateServer()
{
    m_bin = serverBin();
    if (m_bin.isEmpty()) {
        m_failure = QStringLiteral("no PostgreSQL server installed under /usr/lib/postgresql");
        return;
    }
    // mkdtemp writes the final name over the X's, so it needs this mutable byte array.
    QByteArray folder = QDir::temp().filePath(QStringLiteral("qc-private-pg.XXXXXX")).toLocal8Bit();
    if (!mkdtemp(folder.data())) {
        m_failure = QStringLiteral("cannot make a temporary folder");
        return;
    }
    m_dir = QString::fromLocal8Bit(folder);
    // mkdtemp makes the folder for its owner alone; without the change of owner, initdb running as
    // postgres could not enter it.
    if (asRoot() && !run(QStringLiteral("chown"), {QStringLiteral("postgres:"), m_dir}))
        return;
    if (!run(m_bin + QStringLiteral("/initdb"), {QStringLiteral("-D"), m_dir + QStringLiteral("/data"), QStringLiteral("-A"),
                                                  QStringLiteral("trust"), QStringLiteral("-U"), QStringLiteral("postgres"),
                                                  QStringLiteral("-E"), QStringLiteral("UTF8"),
                                                  QStringLiteral("--locale=C.UTF-8"), QStringLiteral("-N")}))
        return;
    start();
}

PrivateServer::~PrivateServer()
{
    // An empty path means no folder was made. QDir would take it as the current directory and the
    // removal below would delete that.
    if (m_dir.isEmpty())
        return;
    // Immediate mode skips the shutdown checkpoint, since the files are deleted next. The result
    // is ignored because a test may already have stopped the server.
    run(m_bin + QStringLiteral("/pg_ctl"), {QStringLiteral("-D"), m_dir + QStringLiteral("/data"), QStringLiteral("-m"),
                                            QStringLiteral("immediate"), QStringLiteral("stop")});
    QDir(m_dir).removeRecursively();
}

QString PrivateServer::conninfo() const
{
    // A host starting with a slash is a socket directory. The port only completes the socket's
    // file name, so clusters in different folders can all use 5432.
    return QStringLiteral("host=%1 port=5432 user=postgres dbname=postgres connect_timeout=10").arg(m_dir);
}

bool PrivateServer::stop()
{
    return run(m_bin + QStringLiteral("/pg_ctl"), {QStringLiteral("-D"), m_dir + QStringLiteral("/data"), QStringLiteral("-m"),
                                                   QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")});
}

bool PrivateServer::start()
{
    const QString options = QStringLiteral("-k %1 -c listen_addresses='' -p 5432 -c fsync=off -c synchronous_commit=off "
                                           "-c full_page_writes=off")
                                .arg(m_dir);
    // With -w the call returns once the server accepts connections, so a test can connect straight
    // after.
    return run(m_bin + QStringLiteral("/pg_ctl"), {QStringLiteral("-D"), m_dir + QStringLiteral("/data"), QStringLiteral("-l"),
                                                   m_dir + QStringLiteral("/log"), QStringLiteral("-w"), QStringLiteral("-o"),
                                                   options, QStringLiteral("start")});
}

bool PrivateServer::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // chown is root's own; the server's programs run as postgres.
    if (asRoot() && program != QLatin1String("chown"))
        process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                                             QStringLiteral("--"), program} + arguments);
    else
        process.start(program, arguments);
    // waitForFinished is also false when the program cannot be started; the message then has no
    // output after the colon.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_failure = QStringLiteral("%1 failed: %2").arg(program, QString::fromLocal8Bit(process.readAll()).trimmed());
        return false;
    }
    return true;
}

} // namespace orbex::test
