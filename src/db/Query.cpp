/*
 * Runs one SQL text on a database looked up by name and walks the rows it returns, all held in
 * memory. Every change of text goes through rederiveParams(), which closes the query and rebuilds
 * the parameter list. open() and execSql() then bind the database, check the values, compile if
 * needed and run m_prepared. m_parsedText is the text that runs, and m_compiledText tells whether
 * the kept statement still fits it. close() passes the row storage to m_spareRows, where the next
 * open() picks it up.
 */
#include "Query.h"

#include "Database.h"
#include "DatabaseError.h"
#include "Engine.h"
#include "EngineCommon.h"
#include "ResultSet.h"
#include "SqlText.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTimer>

namespace orbex::db {

// The database is not looked up here but at the first run, so it may be created after the query.
Query::Query(const QString &databaseName, QObject *parent) : QObject(parent), m_databaseName(databaseName) {}

// A null database leaves an empty name and no registration; the query then depends on the look-up
// by name.
Query::Query(Database *database, QObject *parent)
    : QObject(parent), m_databaseName(database ? database->name() : QString()), m_database(database)
{
    if (database)
        database->registerQuery(this);
}

Query::~Query()
{
    // No signals here: the receivers may be half destroyed already.
    m_prepared.reset();
    // m_prepared is reset above by hand because members are destroyed only after this body, which
    // would be after the query has left the database's list.
    if (m_database)
        m_database->unregisterQuery(this);
}

Database *Query::database() const
{
    // A const look-up: what it finds is neither stored nor registered, and may be null.
    return m_database ? m_database : Database::find(m_databaseName);
}

Database &Query::resolveDatabase()
{
    if (!m_database) {
        // The first successful look-up binds the query for good, so registerQuery() runs once and
        // later runs skip the search.
        m_database = Database::find(m_databaseName);
        if (!m_database)
            throw DatabaseError(QStringLiteral("Database %1 not found").arg(m_databaseName));
        m_database->registerQuery(this);
    }
    return *m_database;
}

// --- text and parameters

QString Query::text() const
{
    return m_lines.join(QLatin1Char('\n'));
}

namespace {

// A line handed over with line breaks inside is several lines.
void appendLines(QStringList &lines, const QString &line)
{
    if (line.contains(lineBreak()))
        lines.append(line.split(lineBreak()));
    else
        lines.append(line);
}

} // namespace

void Query::setSql(const QStringList &lines)
{
    m_lines.clear();
    for (const QString &line : lines)
        appendLines(m_lines, line);
    rederiveParams();
}

void Query::setText(const QString &text)
{
    setSql({text});
}

void Query::addLine(const QString &line)
{
    appendLines(m_lines, line);
    // The whole text is parsed again for each added line; setSql() parses once for a whole list.
    rederiveParams();
}

void Query::rederiveParams()
{
    // Storing a text closes the query, as the original's did; the parameter
    // list stays while the text is the same.
    close();
    const QString current = text();
    if (current == m_parsedText)
        return;
    m_parsedText = current;
    // Built aside because findParam() still reads the old list. Going from ":A :B" to ":B :C"
    // copies B with its value, creates C and drops A. References obtained from param() earlier do
    // not survive the move below.
    std::vector<Param> derived;
    for (const QString &name : parseSql(current).names) {
        // The match ignores case, so a kept parameter also keeps its former spelling.
        const Param *kept = findParam(name);
        derived.push_back(kept ? *kept : Param(name));
    }
    m_params = std::move(derived);
}

Param *Query::findParam(const QString &name)
{
    // Callers bind in a loop (a million rows for the demo data): the exact
    // spelling is the cheap, common case.
    for (Param &p : m_params)
        if (p.name() == name)
            return &p;
    for (Param &p : m_params)
        if (p.name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

Param &Query::param(const QString &name)
{
    if (Param *p = findParam(name))
        return *p;
    throw DatabaseError(QStringLiteral("Parameter %1 not found").arg(name));
}

void Query::declareField(const QString &name, FieldType type, const QString &displayFormat)
{
    // Drops the cached column look-up. Otherwise a reopening with the same columns would keep the
    // old m_declared indexes and miss a field declared since. Fields of a query already open are
    // not touched.
    m_layout = {};
    for (Field &f : m_declared) {
        if (f.name.compare(name, Qt::CaseInsensitive) == 0) {
            f.type = type;
            f.displayFormat = displayFormat;
            return;
        }
    }
    m_declared.push_back(Field{name, type, displayFormat});
}

// --- running

namespace {

// A text no column holds as given: PostgreSQL takes no NUL character (its
// texts end there, the rest would be lost without a word) and no engine
// stores half a character. Both engines refuse it alike, before it runs.
bool storable(const QString &text)
{
    return !text.contains(QChar(0)) && QStringView(text).isValidUtf16();
}

} // namespace

// Unknown means that no value was ever set; a parameter set to a typed null passes.
void Query::requireValues() const
{
    for (const Param &p : m_params) {
        if (p.type() == FieldType::Unknown)
            throw DatabaseError(QStringLiteral("No value for parameter '%1'").arg(p.name()));
        if (p.type() == FieldType::String && !p.isNull() && !storable(p.value().toString()))
            throw DatabaseError(QStringLiteral("O texto informado contém um caractere que o banco de dados não aceita "
                                               "(caractere nulo ou incompleto), e não foi gravado: corrija o texto e "
                                               "repita a operação."),
                                QStringLiteral("22021"));
    }
}

void Query::compileOn(Database &database)
{
    Connection &connection = database.requireConnection();
    // A search switches its filter blocks off and on again, which changes the
    // text and gives it back: the statement compiled last is kept until the
    // query runs a different text.
    if (!m_prepared || m_compiledText != m_parsedText) {
        // m_compiledText is updated only after prepare() succeeds. If it throws, m_prepared stays
        // null and the next run compiles again.
        m_prepared.reset();
        const std::string sql = parseSql(m_parsedText).translate([&](int n) { return connection.placeholder(n); });
        m_prepared = connection.prepare(sql);
        m_compiledText = m_parsedText;
    }
    // Passed on at every run, so a changed setting also reaches a statement that is not
    // recompiled.
    m_prepared->planForEachRun(m_planForEachRun);
}

// Values are checked before beforeStatement(), so a statement lacking one is never announced to
// the database.
void Query::prepareOn(Database &database)
{
    database.requireConnection();
    requireValues();
    database.beforeStatement(m_parsedText, objectName());
    compileOn(database);
}

void Query::open()
{
    if (m_open)
        return;
    Database &database = resolveDatabase();
    prepareOn(database);
    // Taking the spare set leaves m_spareRows null, so a release still pending from close() finds
    // nothing to free. If a step below throws, the local set is destroyed and the query stays
    // closed.
    auto rows = m_spareRows ? std::move(m_spareRows) : std::make_unique<ResultSet>();
    m_prepared->run(m_params, m_declared, rows.get());
    // Must precede takeFields(), which would otherwise miss the added count column.
    arrange(*rows);
    m_rows = std::move(rows);
    takeFields(*m_rows);
    m_open = true;
    // The whole state is set before the signals, so slots see an open query. With no rows the
    // cursor is -1 and both bof and eof are true.
    m_current = m_rows->rowCount() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = m_rows->rowCount() == 0;
    emit afterOpen();
    // The cursor is read again because an afterOpen slot may have moved it or closed the query; a
    // slot that called last() on three rows leaves it at 2, and nothing more is emitted.
    if (m_current == 0)
        emit afterScroll();
}

void Query::takeFields(const ResultSet &rows)
{
    const int count = rows.columnCount();
    bool same = int(m_layout.fields.size()) == count;
    for (int c = 0; same && c < count; ++c)
        same = m_layout.fields[size_t(c)].type == rows.type(c) && m_layout.fields[size_t(c)].name == rows.name(c);
    if (!same) {
        m_layout = {};
        for (int c = 0; c < count; ++c) {
            m_layout.fields.push_back(Field{rows.name(c), rows.type(c), {}});
            const Field *d = enginecommon::declaredField(m_declared, rows.name(c));
            m_layout.declared.push_back(d ? int(d - m_declared.data()) : -1);
            const QString upper = rows.name(c).toUpper();
            if (!m_layout.byUpperName.contains(upper))   // the first field of a name, as the scan finds
                m_layout.byUpperName.insert(upper, c);
        }
    }
    // Refilled at each opening, so a format changed through fieldByName() lasts only until the
    // query closes.
    m_fields = m_layout.fields;
    for (int c = 0; c < count; ++c)
        if (const int d = m_layout.declared[size_t(c)]; d >= 0)
            m_fields[size_t(c)].displayFormat = m_declared[size_t(d)].displayFormat;
}

void Query::countRowsPer(const QString &of, const QString &name)
{
    m_countOf = of;
    m_countName = name;
}

void Query::orderRowsBy(const QStringList &fields)
{
    m_orderBy = fields;
}

void Query::arrange(ResultSet &rows) const
{
    const auto column = [&](const QString &name) {
        for (int c = 0; c < rows.columnCount(); ++c)
            if (rows.name(c).compare(name, Qt::CaseInsensitive) == 0)
                return c;
        throw DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    };
    // The count comes first so that the rows can be ordered by it. Counting CITY values X, Y, X as
    // N gives 2, 1, 2; ordering by N then puts Y before the two X rows.
    if (!m_countOf.isEmpty())
        rows.addCountColumn(m_countName, column(m_countOf));
    if (!m_orderBy.isEmpty()) {
        std::vector<int> keys;
        for (const QString &name : m_orderBy)
            keys.push_back(column(name));
        rows.orderRows(keys);
    }
}

qint64 Query::execSql()
{
    Database &database = resolveDatabase();
    prepareOn(database);
    return m_prepared->run(m_params, m_declared, nullptr);
}

qint64 Query::execSqlBatch(qsizetype rows, const std::function<void(qsizetype row)> &bind)
{
    if (rows <= 0)
        return 0;
    Database &database = resolveDatabase();
    // Not prepareOn(): the values do not exist yet, so they are checked row by row after bind().
    // bind() must not change the text, which would replace the parameter list in use here.
    compileOn(database);
    return m_prepared->runBatch(m_params, rows, [&](qsizetype row) {
        bind(row);
        requireValues();
        database.beforeStatement(m_parsedText, objectName());
    });
}

void Query::close()
{
    if (!m_open)
        return;
    // Emitted while rows, fields and cursor can still be read; afterClose comes when they are
    // gone.
    emit beforeClose();
    m_open = false;
    keepForReopening();
    m_fields.clear();
    m_current = -1;
    m_bof = m_eof = true;
    emit afterClose();
}

// The rows' storage is kept, emptied, for the next opening: windows reopen
// their small statements at every reading, and a search closes its list and
// opens it again at once. A large set is given back when control returns to
// the event loop, so a list closed for good does not keep its megabytes.
void Query::keepForReopening()
{
    if (!m_rows)
        return;
    // 65536 bytes exactly still counts as small.
    constexpr size_t keptWhileIdle = 64 * 1024;
    const bool large = m_rows->storageBytes() > keptWhileIdle;
    if (large && !QCoreApplication::instance()) {   // no event loop to give it back
        m_rows.reset();
        return;
    }
    m_rows->recycle();
    m_spareRows = std::move(m_rows);
    if (large)
        QTimer::singleShot(0, this, [this] {
            // Measured again, since by now an opening may have taken the spare set or a smaller
            // one may have replaced it. With `this` as context, the call is dropped if the query
            // is destroyed first.
            if (m_spareRows && m_spareRows->storageBytes() > keptWhileIdle)
                m_spareRows.reset();
        });
}

void Query::detachFromConnection()
{
    close();
    forgetStatement();
}

void Query::forgetStatement()
{
    // m_compiledText may stay: a null m_prepared alone makes compileOn() compile again.
    m_prepared.reset();
}

// --- rows and fields

int Query::rowCount() const
{
    return m_rows ? m_rows->rowCount() : 0;
}

int Query::fieldCount() const
{
    return int(m_fields.size());
}

const Field &Query::field(int column) const
{
    // A bad index throws std::out_of_range, not DatabaseError.
    return m_fields.at(size_t(column));
}

int Query::fieldIndex(const QString &name) const
{
    // Windows read fields by name at every row; the names they use are
    // mostly the statements' own upper-case ones.
    if (m_open) {
        // Keys are upper case, so "NAME" hits at once and "Name" only after toUpper().
        auto it = m_layout.byUpperName.constFind(name);
        if (it == m_layout.byUpperName.cend())
            it = m_layout.byUpperName.constFind(name.toUpper());
        if (it != m_layout.byUpperName.cend())
            return *it;
    }
    // Reached for unknown names, after declareField() has emptied the look-up, and on a closed
    // query, where there are no fields and the result is -1.
    for (size_t c = 0; c < m_fields.size(); ++c)
        if (m_fields[c].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(c);
    return -1;
}

Field &Query::fieldByName(const QString &name)
{
    const int c = fieldIndex(name);
    if (c < 0)
        throw DatabaseError(QStringLiteral("Field %1 not found").arg(name));
    return m_fields[size_t(c)];
}

namespace {
bool inRange(int index, int count)
{
    return index >= 0 && index < count;
}
} // namespace

QVariant Query::value(int row, int column) const
{
    if (!m_rows || !inRange(row, rowCount()) || !inRange(column, fieldCount()))
        return {};
    return m_rows->value(row, column);
}

bool Query::isNull(int row, int column) const
{
    if (!m_rows || !inRange(row, rowCount()) || !inRange(column, fieldCount()))
        return true;
    return m_rows->isNull(row, column);
}

QAnyStringView Query::text(int row, int column) const
{
    if (!m_rows || !inRange(row, rowCount()) || !inRange(column, fieldCount()))
        return {};
    // The view points into the row storage, so it must not be kept past close().
    return m_rows->text(row, column);
}

double Query::asFloat(int row, int column) const
{
    if (!m_rows || !inRange(row, rowCount()) || !inRange(column, fieldCount()))
        return 0.0;
    return m_rows->asFloat(row, column);
}

void Query::setValue(int row, int column, const QVariant &value)
{
    if (!m_rows || !inRange(row, rowCount()) || !inRange(column, fieldCount()))
        throw DatabaseError(QStringLiteral("Row %1, column %2 is outside the query's rows").arg(row).arg(column));
    m_rows->setValue(row, column, value);
    emit valueChanged(row, column);
}

QVariant Query::value(const QString &fieldName) const
{
    const int c = fieldIndex(fieldName);
    if (c < 0)
        throw DatabaseError(QStringLiteral("Field %1 not found").arg(fieldName));
    // With no current row m_current is -1, which the range check turns into a null QVariant. An
    // unknown name throws, and so does any name on a closed query.
    return value(m_current, c);
}

// --- cursor: the original's dataset rules (First sets BOF, Last sets EOF,
// Next on the last row sets EOF without moving)

void Query::first()
{
    if (isEmpty())
        return;
    m_current = 0;
    m_bof = true;
    m_eof = false;
    emit afterScroll();
}

void Query::last()
{
    if (isEmpty())
        return;
    m_current = rowCount() - 1;
    m_bof = false;
    m_eof = true;
    emit afterScroll();
}

// With two rows, the first call moves from 0 to 1; the second sets eof and stays on 1. A loop
// until eof therefore visits each row once.
void Query::next()
{
    if (isEmpty() || m_eof)
        return;
    m_bof = false;
    if (m_current + 1 >= rowCount()) {
        m_eof = true;
        return;
    }
    ++m_current;
    emit afterScroll();
}

void Query::prior()
{
    if (isEmpty() || m_bof)
        return;
    // Leaving eof still moves one row up: with two rows and eof set on row 1, the cursor goes to
    // row 0.
    m_eof = false;
    if (m_current <= 0) {
        m_bof = true;
        return;
    }
    --m_current;
    emit afterScroll();
}

void Query::setCurrentRow(int row)
{
    if (!inRange(row, rowCount()))
        return;
    const bool moved = row != m_current;
    m_current = row;
    // Both flags are cleared even on the first or last row, and even when the cursor does not
    // move.
    m_bof = m_eof = false;
    if (moved)
        emit afterScroll();
}

bool Query::sameValue(int row, int column, const QVariant &value) const
{
    // Null matches only null, never zero or an empty text.
    const bool wantNull = !value.isValid() || value.isNull();
    if (m_rows->isNull(row, column) || wantNull)
        return m_rows->isNull(row, column) && wantNull;
    switch (m_fields[size_t(column)].type) {
    case FieldType::Integer: {
        const qint64 stored = m_rows->value(row, column).toLongLong();
        bool ok = false;
        // Floating values skip the integer path, where conversion would round 2.5 to 3 and match a
        // stored 3. Other values are compared as integers first, which keeps large ones exact; a
        // text such as "2.0" fails there and is compared as a double.
        if (value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float) {
            const qint64 wanted = value.toLongLong(&ok);
            if (ok)
                return stored == wanted;
        }
        const double wanted = value.toDouble(&ok);
        return ok && double(stored) == wanted;
    }
    case FieldType::Float: {
        bool ok = false;
        const double wanted = value.toDouble(&ok);
        return ok && m_rows->asFloat(row, column) == wanted;
    }
    // Only the day counts: a wanted date-time loses its time of day.
    case FieldType::Date: return m_rows->value(row, column).toDate() == value.toDate();
    case FieldType::DateTime: return m_rows->value(row, column).toDateTime() == value.toDateTime();
    default: return m_rows->value(row, column).toString() == value.toString();
    }
}

bool Query::locate(const QString &fieldName, const QVariant &value)
{
    const int c = fieldIndex(fieldName);
    if (c < 0)
        throw DatabaseError(QStringLiteral("Field %1 not found").arg(fieldName));
    // Searches from row 0 whatever the cursor's position, so the lowest of several equal rows
    // wins. afterScroll follows only if that is not already the current row.
    for (int r = 0; r < rowCount(); ++r) {
        if (sameValue(r, c, value)) {
            setCurrentRow(r);
            return true;
        }
    }
    return false;
}

} // namespace orbex::db
