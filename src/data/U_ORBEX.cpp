#include "data/U_ORBEX.h"

#include "data/ModuleError.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"

#include <QPointer>
#include <QRegularExpression>
#include <QSysInfo>
#include <array>
#include <charconv>

namespace orbex {

namespace {

const QString kDatabase = QStringLiteral("Data_Base");
const QString kMarker = QStringLiteral("*BDE*");

// Shortest text that reads back as the same number, always with '.' and
// never with group separators, so that both servers convert it exactly.
template <typename T>
QString numberText(T value)
{
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return QString::fromLatin1(buffer.data(), error == std::errc() ? end - buffer.data() : 0);
}

// The text form of a timestamp both engines turn into their own.
QString timestampText(const QDateTime &value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

enum class ValueKind { Numero, Data, Caracter, Invalido };

ValueKind kindOf(const QVariant &value)
{
    if (value.isNull())   // also an invalid QVariant
        return ValueKind::Invalido;
    switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double:
        return ValueKind::Numero;
    case QMetaType::QDate:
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

// A value's text form for a text-bound parameter the server converts.
QString valueText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Float:
        return numberText(value.toFloat());
    case QMetaType::Double:
        return numberText(value.toDouble());
    case QMetaType::QDate:
        return timestampText(value.toDate().startOfDay());
    case QMetaType::QDateTime:
        return timestampText(value.toDateTime());
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

// Filling a list of thousands of ticked rows runs one INSERT per value; the
// three INSERT texts stay prepared on the shared connection, so each value
// costs one execution. The cache follows the connection: a new handle (a
// later DBSync) or another Database gets fresh statements.
class ClausulaInInserts {
public:
    db::Query &forKind(ValueKind kind)
    {
        db::Database *database = db::Database::find(kDatabase);
        if (!database)
            throw db::DatabaseError(QStringLiteral("Database %1 not found").arg(kDatabase));
        if (database != m_database || database->nativeHandle() != m_handle) {
            for (QPointer<db::Query> &query : m_queries)
                delete query.data();
            m_database = database;
            m_handle = database->nativeHandle();
        }
        const int index = static_cast<int>(kind);
        if (!m_queries[index]) {
            static const std::array<QString, 3> columns = {
                QStringLiteral("NUMERO ) "), QStringLiteral("DATA )"), QStringLiteral("CARACTER ) ")};
            // A child of the connection, so it never outlives it.
            auto *query = new db::Query(database, database);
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

QStringList LeParametrosSessao()
{
    db::Query query(QStringLiteral("data_base"));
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
    query.close();
    query.setText(QStringLiteral("DELETE FROM orbex_session WHERE name LIKE '*BDE*%'"));
    query.execSql();
    return lines;
}

QDateTime DataHoraServidor()
{
    db::Query query(kDatabase);
    query.setText(QStringLiteral("SELECT sysdate() AS \"Data\""));
    query.declareField(QStringLiteral("Data"), db::FieldType::DateTime);
    query.open();
    return query.value(QStringLiteral("Data")).toDateTime();
}

int EmpresaAtual()
{
    db::Query query(kDatabase);
    query.setText(QStringLiteral("SELECT get_empresa() AS EMPRESA"));
    query.declareField(QStringLiteral("EMPRESA"), db::FieldType::Integer);
    query.open();
    return query.value(QStringLiteral("EMPRESA")).toInt();
}

QString SubstituiTexto(const QString &text, const QString &search, const QString &replacement)
{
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
            if (p2 < 0)
                break;
            const qsizetype blockEnd = p2 + searchEnd.size();
            QString block = text.mid(p1, blockEnd - p1);
            block = SubstituiTexto(block, searchStart, newStart);
            block = SubstituiTexto(block, searchEnd, newEnd);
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
    query.setText(QStringLiteral("DELETE FROM CLAUSULA_IN WHERE CHAVE = :Chave"));
    query.param(QStringLiteral("Chave")).setAsInteger(chave);
    query.execSql();
}

void InsereClausulaIn(int chave, const QVariant &valor)
{
    const ValueKind kind = kindOf(valor);
    if (kind == ValueKind::Invalido)
        throw ModuleError(QStringLiteral("Tipo de dado inválido!"));
    static ClausulaInInserts inserts;
    db::Query &query = inserts.forKind(kind);
    query.param(QStringLiteral("CHAVE")).setAsInteger(chave);
    query.param(QStringLiteral("DADOS")).setAsString(valueText(valor));
    query.execSql();
}

QString NomeEmpresa(double codigoEmpresa)
{
    if (codigoEmpresa <= 0)
        return QStringLiteral("<Todas>");
    db::Query query(kDatabase);
    query.setText(QStringLiteral("SELECT RAZAO_SOCIAL NOME FROM EMPRESA WHERE Codigo_Empresa=:empresa"));
    query.param(QStringLiteral("empresa")).setAsFloat(codigoEmpresa);
    query.open();
    if (query.isEmpty())
        return {};
    return UpperAscii(query.value(QStringLiteral("NOME")).toString());
}

QVariant BuscaCodigo(const QString &table, const QString &select, const QString &keyColumn,
                     const QString &extraCondition, const QVariant &keyValue)
{
    requireIdentifier(table, QStringLiteral("tabela"));
    requireIdentifier(keyColumn, QStringLiteral("coluna"));
    // All objects live in one schema: "ORBEX_FIS.Empresa" is EMPRESA.
    const QString tableName = table.mid(table.lastIndexOf(QLatin1Char('.')) + 1);
    db::Query query(kDatabase);
    QStringList lines{QStringLiteral("SELECT ") + select + QStringLiteral(" FROM ") + tableName
                      + QStringLiteral(" WHERE ") + keyColumn + QStringLiteral(" = :1")};
    if (!extraCondition.isEmpty())
        lines.append(QStringLiteral("AND (") + extraCondition + QStringLiteral(")"));
    query.setSql(lines);
    db::Param &key = query.param(QStringLiteral("1"));
    if (keyValue.isNull())
        key.setNull(db::FieldType::String);
    else
        key.setAsString(valueText(keyValue));
    query.open();
    if (query.isEmpty())
        return {};
    return query.value(0, 0);
}

QString NomeTerminal()
{
    const QString clientName = qEnvironmentVariable("ClientName");
    const QString trimmed = clientName.trimmed();
    const bool unusable = trimmed.isEmpty() || trimmed == QLatin1String("Console")
        || trimmed == QLatin1String("MS Sans Serif") || trimmed.size() < 4
        || clientName.contains(QLatin1Char('?')) || clientName.contains(QChar(0x00FF));
    if (!unusable)
        return UpperAscii(clientName);
    // The workstation's short name, as a NetBIOS name is: no domain, at
    // most 15 characters.
    const QString host = QSysInfo::machineHostName();
    return UpperAscii(host.left(host.indexOf(QLatin1Char('.'))).left(15));
}

QString UpperAscii(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return result;
}

} // namespace orbex
