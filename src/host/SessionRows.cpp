/*
 * Writes the session rows through a database object that only borrows the host's open connection:
 * adopted at the start, released at the end, with the HostSession still its owner.
 */
#include "host/SessionRows.h"

#include "db/Database.h"
#include "db/Query.h"

namespace orbex::host {

void writeSessionRows(const HostSession &session, const HostOptions &options)
{
    db::Database database(QStringLiteral("Host"));
    database.adopt(session.engine(), session.native());

    int number = 0;
    auto write = [&](const QString &name, const QString &value) {
        db::Query insert(&database);
        insert.setText(QStringLiteral("INSERT INTO orbex_session (name, c_value, n_value) VALUES (:name, :c_value, :n_value)"));
        insert.param(QStringLiteral("name")).setAsString(name);
        insert.param(QStringLiteral("c_value")).setAsString(value);
        // Counts the rows written, not the options known: with a language but no company, the
        // language row gets 1.
        insert.param(QStringLiteral("n_value")).setAsInteger(++number);
        insert.execSql();
    };
    if (options.company)
        write(QStringLiteral("*BDE*DEFAULT COMPANY"), QString::number(*options.company));
    if (options.language)
        write(QStringLiteral("*BDE*LANGUAGE"), *options.language);

    if (options.company) {
        db::Query setCompany(&database);
        setCompany.setText(QStringLiteral("SELECT set_empresa(:empresa)"));
        setCompany.param(QStringLiteral("empresa")).setAsNumber(*options.company);
        setCompany.open();
    }
    // Gives the connection back before the local object goes, since the host still hands it to the
    // module.
    database.release();
}

} // namespace orbex::host
