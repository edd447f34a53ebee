/*
 * Gives the module its session services over the shared connection: host parameters, server clock,
 * current company, error texts, code lookups, switchable SQL filters and the IN-list table
 * CLAUSULA_IN. An IN-list key is emptied first and filled afterwards, since inserting only adds to
 * the rows the key still holds. Values are bound as text, and their kind picks the column they go
 * to. The INSERT statements come from one shared cache that follows the connection, while the
 * other functions that read or delete use a local query ending with the call.
 */
#include "data/U_ORBEX.h"

#include "data/ModuleError.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/ValueText.h"

#include <QPointer>
#include <QRegularExpression>
#include <QSysInfo>
#include <array>
#include <functional>

namespace orbex {

namespace {

const QString kDatabase = QStringLiteral("Data_Base");
const QString kMarker = QStringLiteral("*BDE*");

// The first three values index the columns and the cached queries of ClausulaInInserts, so their
// order must match there. Invalido has no slot and must be refused before forKind.
enum class ValueKind { Numero, Data, Caracter, Invalido };

// Sorts a value by its stored type, not by its content: the string "12" is Caracter, not Numero.
// Types not listed, bool among them, are Invalido.
ValueKind kindOf(const QVariant &value)
{
    if (value.isNull())   // also an invalid QVariant
        return ValueKind::Invalido;
    switch (value.typeId()) {
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return ValueKind::Numero;
    case QMetaType::QDate:
        // A variant can hold a date that is not valid, so the type alone is not enough.
        return value.toDate().isValid() ? ValueKind::Data : ValueKind::Invalido;
    case QMetaType::QDateTime:
        return value.toDateTime().isValid() ? ValueKind::Data : ValueKind::Invalido;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return ValueKind::Caracter;
    default:
        return ValueKind::Invalido;
    }
}

// A value's text form for a text-bound parameter the server converts:
// numbers with '.' and no group separators, exactly; dates as both engines
// read them.
QString valueText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::UChar:   // QVariant's own text of a uchar is the character, not the number
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    case QMetaType::Float:
    case QMetaType::Double:
        return QString::fromStdString(db::valuetext::formatFloat(value.toDouble()));
    case QMetaType::QDate:
        // A plain date is written as midnight of that day.
        return QString::fromStdString(db::valuetext::formatDateTime(value.toDate(), QTime(0, 0)));
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        return QString::fromStdString(db::valuetext::formatDateTime(dateTime.date(), dateTime.time()));
    }
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

// Filling a list of thousands of ticked rows runs one INSERT per value; the
// three INSERT texts stay prepared on the connection, so each value costs one
// execution. The cache follows the connection: a new handle (a later DBSync)
// or another Database gets fresh statements.
class ClausulaInInserts {
public:
    // Looks the connection up by name on each call, so a replaced Database is noticed. The
    // returned query belongs to the cache; callers must not delete it or keep it across a change
    // of connection.
    db::Query &forKind(ValueKind kind)
    {
        db::Database *database = db::Database::find(kDatabase);
        if (!database)
            throw db::DatabaseError(QStringLiteral("Database %1 not found").arg(kDatabase));
        return forKind(*database, kind);
    }

    db::Query &forKind(db::Database &database, ValueKind kind)
    {
        // Both are compared because the same Database object can be opened again with another
        // handle, which leaves the old prepared statements behind. Alternating between two
        // databases rebuilds the statements at each switch.
        if (&database != m_database || database.nativeHandle() != m_handle) {
            // Deleting through QPointer clears each slot, so the check below creates the query
            // again. Slots whose query died with its connection are already null.
            for (QPointer<db::Query> &query : m_queries)
                delete query.data();
            m_database = &database;
            m_handle = database.nativeHandle();
        }
        const int index = static_cast<int>(kind);
        // Built at the first use of a kind, so a connection that only stores numbers never creates
        // the other two.
        if (!m_queries[index]) {
            static const std::array<QString, 3> columns = {
                QStringLiteral("NUMERO ) "), QStringLiteral("DATA )"), QStringLiteral("CARACTER ) ")};
            // A child of the connection, so it never outlives it.
            auto *query = new db::Query(&database, &database);
            // For Numero the three parts read INSERT INTO CLAUSULA_IN ( CHAVE , NUMERO ) VALUES (
            // :CHAVE , :DADOS ).
            query->setSql({QStringLiteral("INSERT INTO CLAUSULA_IN ( CHAVE , "), columns[index],
                           QStringLiteral("VALUES ( :CHAVE , :DADOS )")});
            m_queries[index] = query;
        }
        return *m_queries[index];
    }

private:
    QPointer<db::Database> m_database;
    void *m_handle = nullptr;
    std::array<QPointer<db::Query>, 3> m_queries;
};

ClausulaInInserts &clausulaInInserts()
{
    static ClausulaInInserts inserts;
    return inserts;
}

void apagaChave(db::Query &query, int chave)
{
    query.setText(QStringLiteral("DELETE FROM CLAUSULA_IN WHERE CHAVE = :Chave"));
    query.param(QStringLiteral("Chave")).setAsInteger(chave);
    query.execSql();
}

// Many numbers under one key in one batch of the prepared INSERT, each as
// its exact text (`texto` of the row).
void insereNumeros(db::Query &query, int chave, qsizetype count, const std::function<QString(qsizetype)> &texto)
{
    if (count == 0)
        return;
    // The callback binds both parameters for the row it is given, the key being the same each
    // time.
    query.execSqlBatch(count, [&](qsizetype row) {
        query.param(QStringLiteral("CHAVE")).setAsInteger(chave);
        query.param(QStringLiteral("DADOS")).setAsString(texto(row));
    });
}

// The one column of a session service's one-row statement.
QVariant sessionValue(const QString &sql, const QString &field, db::FieldType type)
{
    db::Query query(kDatabase);
    query.setText(sql);
    query.declareField(field, type);
    query.open();
    return query.value(field);
}

// Accepts a name with at most one qualifier: "EMPRESA" and "ORBEX_FIS.Empresa" pass, while
// "A.B.C", "1A" and names with blanks do not.
const QRegularExpression &identifierPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return pattern;
}

// Table and key column are composed by the code, never typed by a user; a
// name that is not a plain identifier is a programming error.
void requireIdentifier(const QString &name, const QString &what)
{
    if (!identifierPattern().match(name).hasMatch())
        throw ModuleError(QStringLiteral("Nome de %1 inválido: \"%2\"").arg(what, name));
}

} // namespace

// Takes the host's parameters out of orbex_session: the rows are read in n_value order and then
// deleted, so a second call returns an empty list unless the host has written new ones. The row
// "*BDE*LANGUAGE" with value 2 becomes the line "LANGUAGE=2", the form sessionParam reads.
QStringList LeParametrosSessao()
{
    db::Query query(kDatabase);
    // '*' is no LIKE wildcard and LIKE is case-sensitive on both engines:
    // exactly the names that begin with the marker.
    query.setText(QStringLiteral("SELECT name, c_value FROM orbex_session WHERE name LIKE '*BDE*%' ORDER BY n_value"));
    query.open();
    QStringList lines;
    for (int row = 0; row < query.rowCount(); ++row) {
        QString name = query.value(row, 0).toString();
        name.remove(kMarker);
        lines.append(name + QLatin1Char('=') + query.value(row, 1).toString());
    }
    // The same query object runs the DELETE next, so the result is closed first; the rows are
    // already copied into lines.
    query.close();
    query.setText(QStringLiteral("DELETE FROM orbex_session WHERE name LIKE '*BDE*%'"));
    query.execSql();
    return lines;
}

QDateTime DataHoraServidor()
{
    return sessionValue(QStringLiteral("SELECT sysdate() AS \"Data\""), QStringLiteral("Data"),
                        db::FieldType::DateTime)
        .toDateTime();
}

int EmpresaAtual()
{
    return sessionValue(QStringLiteral("SELECT get_empresa() AS EMPRESA"), QStringLiteral("EMPRESA"),
                        db::FieldType::Integer)
        .toInt();
}

// Asks the server for the text to show for an engine error. It is called when something has
// already failed, so it throws no std::exception of its own: if the lookup fails too, the engine's
// message comes back unchanged. An answer without a row gives an empty string.
QString MensagemErroServidor(const QString &engineMessage)
{
    try {
        db::Query query(QStringLiteral("Data_Base"));
        query.setText(QStringLiteral("SELECT mensagem_erro(:1) AS mensagem"));
        query.param(QStringLiteral("1")).setAsString(engineMessage);
        query.open();
        return query.isEmpty() ? QString() : query.value(0, 0).toString();
    } catch (const std::exception &) {
        return engineMessage;
    }
}

// Replaces from left to right and does not look at inserted text again. AtivaFiltros relies on
// this: replacing ":" by "::" would otherwise find its own result without end.
QString SubstituiTexto(const QString &text, const QString &search, const QString &replacement)
{
    // An empty search text matches at every position and would never move the loop forward.
    if (search.isEmpty())
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(search, from); at >= 0; at = text.indexOf(search, from)) {
        result.append(QStringView(text).mid(from, at - from)).append(replacement);
        from = at + search.size();
    }
    result.append(QStringView(text).mid(from));
    return result;
}

// Switches named blocks of the query's text on or off. An off block is one SQL comment with
// NAME(R) at both ends, so the server ignores its condition; an on block has its condition live
// between two closed comments, NAME(I) and NAME(F). Blocks already in the wanted state do not
// match the search and stay as they are, so repeating a call changes nothing.
void AtivaFiltros(db::Query &query, const QStringList &names, bool on)
{
    QString text = query.text();
    for (const QString &name : names) {
        const QString on1 = QStringLiteral("/*") + name + QStringLiteral("(I)*/");
        const QString on2 = QStringLiteral("/*") + name + QStringLiteral("(F)*/");
        const QString off1 = QStringLiteral("/*") + name + QStringLiteral("(R)");
        const QString off2 = name + QStringLiteral("(R)*/");
        const QString &searchStart = on ? off1 : on1;
        const QString &searchEnd = on ? off2 : on2;
        const QString &newStart = on ? on1 : off1;
        const QString &newEnd = on ? on2 : off2;
        // Each switched block lies behind the next search, so the loop ends
        // even on text that breaks the marker rules.
        qsizetype from = 0;
        for (;;) {
            const qsizetype p1 = text.indexOf(searchStart, from);
            if (p1 < 0)
                break;
            const qsizetype p2 = text.indexOf(searchEnd, p1);
            // A block without its end marker is left untouched, and the search goes on with the
            // next name.
            if (p2 < 0)
                break;
            const qsizetype blockEnd = p2 + searchEnd.size();
            QString block = text.mid(p1, blockEnd - p1);
            block = SubstituiTexto(block, searchStart, newStart);
            block = SubstituiTexto(block, searchEnd, newEnd);
            // Colons are doubled while a block is off and halved when it comes back: "ID = :P"
            // turns into "ID = ::P". A cast survives the round trip, as "X::int" becomes
            // "X::::int" and then "X::int" again.
            block = on ? SubstituiTexto(block, QStringLiteral("::"), QStringLiteral(":"))
                       : SubstituiTexto(block, QStringLiteral(":"), QStringLiteral("::"));
            text = text.left(p1) + block + text.mid(blockEnd);
            from = p1 + block.size();
        }
    }
    query.setText(text);
}

void ApagaClausulaIn(int chave)
{
    db::Query query(kDatabase);
    apagaChave(query, chave);
}

// Adds one value under the key, in the column for its kind. Existing rows stay, and duplicates are
// not filtered here.
void InsereClausulaIn(int chave, const QVariant &valor)
{
    const ValueKind kind = kindOf(valor);
    // Checked before forKind, which has no statement for this kind.
    if (kind == ValueKind::Invalido)
        throw ModuleError(QStringLiteral("Tipo de dado inválido!"));
    db::Query &query = clausulaInInserts().forKind(kind);
    query.param(QStringLiteral("CHAVE")).setAsInteger(chave);
    query.param(QStringLiteral("DADOS")).setAsString(valueText(valor));
    query.execSql();
}

void InsereClausulaIn(int chave, const std::vector<double> &numeros)
{
    // Returns before the statement is fetched, so an empty list needs no connection.
    if (numeros.empty())
        return;
    // The same statement as one value's, run once per value in one batch.
    insereNumeros(clausulaInInserts().forKind(ValueKind::Numero), chave, qsizetype(numeros.size()),
                  [&](qsizetype row) { return valueText(numeros[size_t(row)]); });
}

void ApagaClausulaIn(db::Database &database, ChaveClausulaIn chave)
{
    db::Query query(&database);
    apagaChave(query, numero(chave));
}

// Works on the connection passed in, not the one found by name, so the rows land where the
// caller's own statements run.
void InsereClausulaIn(db::Database &database, ChaveClausulaIn chave, const std::vector<qint64> &ids)
{
    if (ids.empty())
        return;
    // The ids are written straight from the integer. Going through double would lose digits above
    // 2^53: 9007199254740993 would become 9007199254740992.
    insereNumeros(clausulaInInserts().forKind(database, ValueKind::Numero), numero(chave), qsizetype(ids.size()),
                  [&](qsizetype row) { return QString::number(ids[size_t(row)]); });
}

QString NomeEmpresa(double codigoEmpresa)
{
    // Zero and negative codes stand for all companies and are answered without a query. An unknown
    // positive code gives an empty string instead.
    if (codigoEmpresa <= 0)
        return QStringLiteral("<Todas>");
    db::Query query(kDatabase);
    query.setText(QStringLiteral("SELECT RAZAO_SOCIAL NOME FROM EMPRESA WHERE Codigo_Empresa=:empresa"));
    query.param(QStringLiteral("empresa")).setAsNumber(codigoEmpresa);
    query.open();
    if (query.isEmpty())
        return {};
    return UpperAscii(query.value(QStringLiteral("NOME")).toString());
}

// Returns the first column of the first row whose key column equals keyValue, or an invalid
// QVariant when there is none. A found row can still hold a null, so callers that must tell the
// two apart need isValid().
QVariant BuscaCodigo(const QString &table, const QString &select, const QString &keyColumn,
                     const QString &extraCondition, const QVariant &keyValue,
                     const std::function<void(db::Query &)> &bindExtra)
{
    requireIdentifier(table, QStringLiteral("tabela"));
    requireIdentifier(keyColumn, QStringLiteral("coluna"));
    // All objects live in one schema: "ORBEX_FIS.Empresa" is EMPRESA.
    const QString tableName = table.mid(table.lastIndexOf(QLatin1Char('.')) + 1);
    db::Query query(kDatabase);
    QStringList lines{QStringLiteral("SELECT ") + select + QStringLiteral(" FROM ") + tableName
                      + QStringLiteral(" WHERE ") + keyColumn + QStringLiteral(" = :1")};
    // The parentheses keep an OR inside the extra condition from escaping the key test.
    if (!extraCondition.isEmpty())
        lines.append(QStringLiteral("AND (") + extraCondition + QStringLiteral(")"));
    query.setSql(lines);
    db::Param &key = query.param(QStringLiteral("1"));
    // In SQL a comparison with null is not true, so a null key finds no row.
    if (keyValue.isNull())
        key.setNull(db::FieldType::String);
    else
        key.setAsString(valueText(keyValue));
    // Runs after the text is set and before the query opens, so it can bind the parameters
    // extraCondition names.
    if (bindExtra)
        bindExtra(query);
    query.open();
    if (query.isEmpty())
        return {};
    return query.value(0, 0);
}

// Prefers the ClientName environment variable and falls back to this machine's host name when that
// value is unusable. "PC1" falls back because it has fewer than four characters.
QString NomeTerminal()
{
    const QString clientName = qEnvironmentVariable("ClientName");
    const QString trimmed = clientName.trimmed();
    const bool unusable = trimmed.isEmpty() || trimmed == QLatin1String("Console")
        || trimmed == QLatin1String("MS Sans Serif") || trimmed.size() < 4
        || clientName.contains(QLatin1Char('?')) || clientName.contains(QChar(0x00FF));
    return unusable ? computerName(QSysInfo::machineHostName()) : UpperAscii(clientName);
}

// With no dot, indexOf gives -1 and left(-1) keeps the whole name. "estacao-qualidade-01.local"
// loses its domain, is cut to 15 characters and becomes "ESTACAO-QUALIDA".
QString computerName(const QString &hostName)
{
    // A NetBIOS name is the host's own label: a fully qualified Linux host
    // name loses its domain before the 15-character cut.
    return UpperAscii(hostName.left(hostName.indexOf(QLatin1Char('.'))).left(15));
}

// Changes only a to z, whatever the locale, and leaves accented letters alone: "Ação" becomes
// "AçãO". The length stays the same.
QString UpperAscii(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return result;
}

// The counterpart of UpperAscii with the same limit: "AÇÃO" becomes "aÇÃo".
QString LowerAscii(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() - 'A' + 'a');
    }
    return result;
}

} // namespace orbex
