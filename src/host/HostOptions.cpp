/*
 * Turns the host's arguments into a HostOptions and holds the usage text. Qt's parser checks the
 * syntax first, then each option's value is checked and copied. The first problem throws, so a
 * caller gets a complete set of options or none. Options not given keep their defaults, or stay
 * empty where the field is optional.
 */
#include "host/HostOptions.h"

#include <QCommandLineParser>
#include <stdexcept>

namespace orbex::host {

namespace {
[[noreturn]] void refuse(const QString &message) { throw std::runtime_error(message.toStdString()); }
} // namespace

QString usage()
{
    // The defaults and option names are spelled out by hand here: they must follow HostOptions and
    // the parser below.
    return QStringLiteral(
        "Usage: orbex-host [--db FILE | --pg CONNINFO] [--company N] [--language N] [--terminal NAME] [--modeless] [--screenshot FILE]\n"
        "  --db FILE          SQLite database (default demo/plant.db)\n"
        "  --pg CONNINFO      PostgreSQL database, as a libpq connection string\n"
        "  --company N        the session's current company, handed to the module\n"
        "  --language N       the user's language handed to the module (1 Portuguese, 2 Spanish, 3 English)\n"
        "  --terminal NAME    the workstation the module runs on (its registered devices); the demo's is QUALIDADE01\n"
        "  --modeless         open the quality-control window without waiting, run until the last window closes\n"
        "  --screenshot FILE  write a PNG of the window once it is shown, close it and exit\n");
}

HostOptions parseHostOptions(const QStringList &arguments)
{
    QCommandLineParser parser;
    // Makes -db mean --db; by default Qt would read it as the short options -d and -b.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption db(QStringLiteral("db"), {}, QStringLiteral("FILE"));
    const QCommandLineOption pg(QStringLiteral("pg"), {}, QStringLiteral("CONNINFO"));
    const QCommandLineOption company(QStringLiteral("company"), {}, QStringLiteral("N"));
    const QCommandLineOption language(QStringLiteral("language"), {}, QStringLiteral("N"));
    const QCommandLineOption terminal(QStringLiteral("terminal"), {}, QStringLiteral("NAME"));
    const QCommandLineOption modeless(QStringLiteral("modeless"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"), {}, QStringLiteral("FILE"));
    const QCommandLineOption help(QStringList{QStringLiteral("help"), QStringLiteral("h")});
    parser.addOptions({db, pg, company, language, terminal, modeless, screenshot, help});
    if (!parser.parse(QStringList{QStringLiteral("orbex-host")} + arguments))
        refuse(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        refuse(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().constFirst()));

    HostOptions options;
    // Help does not cut the checks short: --help with both --db and --pg still throws.
    options.help = parser.isSet(help);
    if (parser.isSet(db) && parser.isSet(pg))
        refuse(QStringLiteral("choose either --db or --pg"));
    if (parser.isSet(db))
        options.sqliteFile = parser.value(db);
    if (parser.isSet(pg)) {
        options.pgConninfo = parser.value(pg);
        // An empty string is how pgConninfo says "not given", so an empty value could not select
        // PostgreSQL.
        if (options.pgConninfo.isEmpty())
            refuse(QStringLiteral("--pg needs a connection string"));
    }
    if (parser.isSet(company)) {
        // toInt returns 0 on failure, so only `ok` tells "12a", which is refused, from a real 0,
        // which is accepted.
        bool ok = false;
        options.company = parser.value(company).toInt(&ok);
        if (!ok)
            refuse(QStringLiteral("--company needs a whole number"));
    }
    if (parser.isSet(language))
        options.language = parser.value(language);
    if (parser.isSet(terminal)) {
        // Trimmed before the test, so a name made of blanks is refused too.
        options.terminal = parser.value(terminal).trimmed();
        if (options.terminal->isEmpty())
            refuse(QStringLiteral("--terminal needs a name"));
    }
    options.modeless = parser.isSet(modeless);
    options.screenshot = parser.value(screenshot);
    // value also returns an empty string for an absent option, hence the isSet test.
    if (parser.isSet(screenshot) && options.screenshot.isEmpty())
        refuse(QStringLiteral("--screenshot needs a file name"));
    return options;
}

} // namespace orbex::host
