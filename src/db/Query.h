#pragma once

#include "Param.h"
#include "Types.h"

#include <QAnyStringView>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace orbex::db {

class Database;
class ResultSet;
class PreparedStatement;

// A field of an open query: its name as the engine returns it (case kept),
// its type (from the declared field list, else from the engine) and the
// display format the windows give it (",0.000", "dd/mm/yyyy"...).
struct Field {
    QString name;
    FieldType type = FieldType::Unknown;
    QString displayFormat;
};

// One SQL statement with named parameters (":NAME", ":1"), run on a named
// Database. The text is held as lines. Setting the text closes the query and
// re-derives the parameter list; a parameter whose name survives keeps its
// value. "::" is a literal colon; text inside '...' quotes, "..." identifiers,
// $$ bodies and comments is not scanned for parameters (SqlText.h). The
// statement is compiled once per text and reused by every open()/execSql().
//
// A query on a Database that is not open logs it in first. Only one
// statement per text.
//
// After open() every row is held in memory (column by column, compactly) and
// a cursor walks them. Cached rows may be edited on the client (the tick
// column); such edits are never written back.
class Query : public QObject {
    Q_OBJECT
public:
    explicit Query(const QString &databaseName = QStringLiteral("Data_Base"), QObject *parent = nullptr);
    explicit Query(Database *database, QObject *parent = nullptr);
    ~Query() override;

    Database *database() const;

    // --- text and parameters
    QStringList sql() const { return m_lines; }
    QString text() const;                      // lines joined with '\n'
    // Lines are split on line breaks (SqlText.h: lineBreak), so that the
    // scanner and the engines end a -- comment at the same place.
    void setSql(const QStringList &lines);
    void setText(const QString &text);
    void addLine(const QString &line);         // appends and re-derives

    const std::vector<Param> &params() const { return m_params; }
    // The parameter of that name (case-insensitive); throws DatabaseError
    // "Parameter NAME not found" when the text has none.
    Param &param(const QString &name);
    Param *findParam(const QString &name);

    // Declares a field's type and format ahead of open(), as persistent
    // fields did; undeclared fields take the engine's type.
    void declareField(const QString &name, FieldType type, const QString &displayFormat = {});
    // A list whose best plan depends on its values (a search by a period) is
    // planned for the values of each run: a kept statement would otherwise run, from
    // its sixth run on PostgreSQL, on one plan for any values. SQLite plans
    // with the values bound every time anyway.
    void setPlanForEachRun(bool on) { m_planForEachRun = on; }
    bool planForEachRun() const { return m_planForEachRun; }
    // Work on a large list's rows done here as they arrive rather than by the
    // server, which would sort the whole list's wide rows for each: a field
    // `name` added last, holding for each row the number of rows that share
    // its value of `of` (COUNT(*) OVER (PARTITION BY of)), and the rows then
    // put in ascending order of `fields` (ResultSet::orderRows: nulls first,
    // texts by their characters' codes, equal rows as the statement gave
    // them). A field missing from the rows fails open(); an empty `of` or
    // list does none.
    void countRowsPer(const QString &of, const QString &name);
    void orderRowsBy(const QStringList &fields);

    // --- running
    // Runs the statement and keeps its rows. Emits afterOpen, then afterScroll
    // for the first row (none when empty). Any parameter still untyped is an
    // error. Does nothing when already open.
    void open();
    // Runs a statement that returns no rows; returns the rows affected.
    qint64 execSql();
    // Runs the statement once per row, `bind(i)` first setting the parameters
    // for row i (param(...).setAsX, as for execSql; bind only sets values);
    // returns the rows affected in all. PostgreSQL gets the rows pipelined,
    // a round trip per window of rows instead of per row; SQLite steps the
    // one compiled statement.
    //
    // The batch takes effect whole or not at all. Outside a transaction it is
    // one. Inside one, a failure is left as a single failed statement leaves
    // it: on SQLite the transaction goes on without the batch; on PostgreSQL
    // a failure of the engine aborts the transaction, whose caller rolls back
    // (a failure before the row reached the engine - an untyped parameter,
    // the test hook - undoes the batch and leaves the transaction usable).
    // The first failure is thrown, its row in DatabaseError::batchRow. Each
    // row counts as one statement for the fault-injection hook. Zero rows do
    // nothing and return 0. When PostgreSQL lost the compiled statement (the
    // host ran DISCARD ALL), a batch outside a transaction is undone and run
    // again once from its first row, so bind may see a row twice.
    qint64 execSqlBatch(qsizetype rows, const std::function<void(qsizetype row)> &bind);
    // Forgets the rows; emits afterClose when it was open.
    void close();
    bool isOpen() const { return m_open; }

    // --- rows and fields
    int rowCount() const;
    int fieldCount() const;
    const Field &field(int column) const;
    int fieldIndex(const QString &name) const;   // -1 when absent (case-insensitive)
    Field &fieldByName(const QString &name);     // throws when absent
    QVariant value(int row, int column) const;   // null QVariant for SQL NULL
    bool isNull(int row, int column) const;
    // A text field's characters in place, no copy (ResultSet::text): for
    // passes over every row that would otherwise make a QString per cell.
    QAnyStringView text(int row, int column) const;
    // Null reads 0; a date or date-time reads as its db::dateNumber.
    double asFloat(int row, int column) const;
    // Client-side edit of a cached row, converted to the field's type (a null
    // QVariant stores NULL); emits valueChanged. Out of range throws.
    void setValue(int row, int column, const QVariant &value);

    // --- cursor
    int currentRow() const { return m_current; }   // -1 when empty or closed
    bool isEmpty() const { return rowCount() == 0; }
    // The original's dataset rules: first() sets bof, last() sets eof (both
    // emit afterScroll); next() on the last row sets eof and stays, prior() on
    // the first sets bof and stays (no afterScroll when nothing moves).
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    void first();
    void next();
    void prior();
    void last();
    void setCurrentRow(int row);                  // emits afterScroll when it moves
    // Moves to the first row whose field equals value; false leaves the cursor.
    bool locate(const QString &fieldName, const QVariant &value);
    // Current-row convenience.
    QVariant value(const QString &fieldName) const;

signals:
    void afterOpen();
    void afterScroll();
    void beforeClose();
    void afterClose();
    void valueChanged(int row, int column);

private:
    friend class Database;
    void rederiveParams();
    Database &resolveDatabase();
    void prepareOn(Database &database);
    void compileOn(Database &database);
    void requireValues() const;
    // The connection goes away: forget the rows and the compiled statement.
    void detachFromConnection();
    // The session was logged in again: the compiled statement went with the
    // old one; the rows read stay.
    void forgetStatement();
    bool sameValue(int row, int column, const QVariant &value) const;
    void arrange(ResultSet &rows) const;
    void takeFields(const ResultSet &rows);
    void keepForReopening();

    QString m_databaseName;
    Database *m_database = nullptr;
    QStringList m_lines;
    std::vector<Param> m_params;
    std::vector<Field> m_declared;
    std::vector<Field> m_fields;
    // The fields' names and types of the last opening, with each one's
    // declared field and a look-up by name: kept while the statement returns
    // the same columns, so a reopening finds nothing again.
    struct Layout {
        std::vector<Field> fields;               // display formats not kept: read from m_declared
        std::vector<int> declared;               // index in m_declared, or -1
        QHash<QString, int> byUpperName;         // first field of each name
    } m_layout;
    std::unique_ptr<ResultSet> m_rows;
    std::unique_ptr<ResultSet> m_spareRows;   // the last set, emptied, for the next opening
    std::unique_ptr<PreparedStatement> m_prepared;   // compiled from m_compiledText
    QString m_parsedText;                            // the text m_params were derived from
    QString m_compiledText;
    bool m_planForEachRun = false;
    QString m_countOf, m_countName;
    QStringList m_orderBy;
    bool m_open = false;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
};

} // namespace orbex::db
