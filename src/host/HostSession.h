#pragma once

#include "db/Types.h"

#include <QString>

namespace orbex::host {

// The host's own database session, opened directly with libsqlite3 or libpq
// (the module only ever adopts it). Closed when the object goes.
class HostSession {
public:
    // Both throw std::runtime_error with one line when the database cannot be
    // used: a missing file or one that is no database; a server that cannot
    // be reached or refuses the login. The connection string is never echoed:
    // it may carry a password.
    static HostSession openSqlite(const QString &file);
    static HostSession openPostgres(const QString &conninfo);

    HostSession(HostSession &&other) noexcept;
    HostSession &operator=(HostSession &&) = delete;
    ~HostSession();

    db::Engine engine() const { return m_engine; }
    void *native() const { return m_native; }

private:
    HostSession(db::Engine engine, void *native) : m_engine(engine), m_native(native) {}

    db::Engine m_engine;
    void *m_native;
};

// Engine messages come in several lines; a host failure is told in one.
QString oneLine(const QString &text);

} // namespace orbex::host
