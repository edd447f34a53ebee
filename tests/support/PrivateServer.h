#pragma once

// A PostgreSQL cluster of one test's own, for a test that stops and starts
// its server: the run's server (QC_TEST_PG) serves the tests running beside
// it. Made in a temporary folder (initdb, as the postgres user when the test
// runs as root, which initdb refuses), listening on a Unix socket only, and
// removed when the object goes.

#include <QString>

namespace orbex::test {

class PrivateServer {
public:
    PrivateServer();
    ~PrivateServer();
    PrivateServer(const PrivateServer &) = delete;
    PrivateServer &operator=(const PrivateServer &) = delete;

    // Empty when the cluster runs; otherwise why it does not.
    QString failure() const { return m_failure; }
    QString conninfo() const;

    // Fast shutdown (sessions are ended) and a start on the same files.
    bool stop();
    bool start();

private:
    bool run(const QString &program, const QStringList &arguments);

    QString m_bin;
    QString m_dir;
    QString m_failure;
};

} // namespace orbex::test
