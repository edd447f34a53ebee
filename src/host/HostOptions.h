#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace orbex::host {

// orbex-host's command line.
struct HostOptions {
    QString sqliteFile = QStringLiteral("demo/plant.db");   // relative to the current folder
    QString pgConninfo;                                     // set: PostgreSQL instead of SQLite
    std::optional<int> company;                             // session row DEFAULT COMPANY, and set_empresa
    std::optional<QString> language;                        // session row LANGUAGE, passed as given
    // The workstation's name the module sees (its NomeTerminal), handed over
    // as a terminal server hands over its client's name: ClientName.
    std::optional<QString> terminal;
    bool modeless = false;
    QString screenshot;                                     // PNG of the module's window, then exit
    bool help = false;
};

// Throws std::runtime_error with a one-line message on a bad command line.
// `arguments` excludes the program name.
HostOptions parseHostOptions(const QStringList &arguments);

QString usage();

} // namespace orbex::host
