/*
 * Maps the query's cached rows to the rows a grid shows through index vectors: m_sorted orders all
 * query rows, m_pass flags those the filters let through, and m_display with its inverse
 * m_displayOf keeps the sorted rows that pass. Each stage reads the ones before it, so columns are
 * resolved first, then rows are sorted, filtered, laid out and summed. Signals of the query drive
 * the work: an opening recomputes everything, a closing empties the model, and an edited value
 * repaints its cells. Views speak in display rows and the query in query rows; queryRow() and
 * displayRow() translate between the two.
 */
#include "ui/grid/GridModel.h"

#include "ui/DateFormat.h"

#include <QDateTime>
#include <algorithm>
#include <limits>
#include <numeric>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace orbex::ui {

using db::FieldType;

namespace {

// Lies below every finite value, so nulls come first in ascending order and last in descending
// order. All nulls share this one key, which also makes them a single entry in distinctTexts().
constexpr double NullKey = -std::numeric_limits<double>::infinity();

bool numericType(FieldType type) { return type == FieldType::Integer || type == FieldType::Float; }
bool dateType(FieldType type) { return type == FieldType::Date || type == FieldType::DateTime; }

// Whether a date format shows every part a value of the field holds (day,
// month, the whole year; and hours, minutes, seconds of a date-time), so that
// its text names one value (a two-digit year reads back as 19xx).
bool showsWholeValue(const GridModel::Format &format)
{
    const QString &f = format.dateFormat;
    // Case matters: M is the month and m the minutes. "dd/MM/yyyy" qualifies and "dd/MM/yy" does
    // not, which sends matches() down its slower path of formatting the values.
    const bool date = f.contains(QLatin1Char('d')) && f.contains(QLatin1Char('M')) && f.contains(QLatin1String("yyyy"));
    if (format.type == FieldType::Date)
        return date;
    return date && f.contains(QLatin1Char('h'), Qt::CaseInsensitive) && f.contains(QLatin1Char('m'))
        && f.contains(QLatin1Char('s'));
}

} // namespace

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent)
{
    m_plainLocale.setNumberOptions(QLocale::OmitGroupSeparator);
}

// --- query

void GridModel::setQuery(db::Query *query)
{
    // The old connections go first, so that a query no longer shown cannot reset or repaint this
    // model. They are kept as handles because the lambda below cannot be disconnected by a method
    // pointer.
    for (const auto &c : m_connections)
        disconnect(c);
    m_connections.clear();
    beginResetModel();
    m_query = query;
    if (query) {
        m_connections.push_back(connect(query, &db::Query::afterOpen, this, &GridModel::onOpened));
        m_connections.push_back(connect(query, &db::Query::beforeClose, this, &GridModel::onBeforeClose));
        m_connections.push_back(connect(query, &db::Query::afterClose, this, &GridModel::onClosed));
        m_connections.push_back(connect(query, &db::Query::valueChanged, this, &GridModel::onValueChanged));
        // A query that dies first leaves an empty grid behind.
        m_connections.push_back(connect(query, &QObject::destroyed, this, [this] { setQuery(nullptr); }));
    }
    // Must come before computeAll(), which binds whatever columns stand in m_columns to the new
    // query's fields.
    if (m_autoColumns)
        deriveAutoColumns();
    computeAll();
    endResetModel();
    // These signals wait for the end of the reset, so a listener that reads the model back finds
    // rows, columns and footers in agreement.
    emit columnsRebuilt();
    emit rowsRebuilt(true);
    emit footersChanged();
}

void GridModel::onOpened()
{
    beginResetModel();
    // Declared columns skip the derivation and keep their filters and sort through every opening.
    // Automatic ones keep them as long as the fields are the same.
    const bool columnsChanged = m_autoColumns && deriveAutoColumns();
    computeAll();
    endResetModel();
    if (columnsChanged)
        emit columnsRebuilt();
    emit rowsRebuilt(true);
    emit footersChanged();
}

void GridModel::onBeforeClose()
{
    // The reset stays open until onClosed() ends it, so views do not read cells while the query
    // lets its rows go. m_resetting also makes onValueChanged() ignore edits reported in between.
    beginResetModel();
    m_resetting = true;
}

void GridModel::onClosed()
{
    m_collated.clear();
    // When no onBeforeClose() came first, the reset begins here, so that begin and end stay
    // paired.
    if (!m_resetting)
        beginResetModel();
    m_sorted.clear();
    m_pass.clear();
    m_display.clear();
    m_displayOf.clear();
    // Columns, filters and sort outlive the closing, to be applied again at the next opening. Only
    // their link to the fields is cut, as field numbers belong to the query that was open.
    for (Format &f : m_formats)
        f.field = -1;
    m_columnsOfField.clear();
    // With no row displayed and no field bound, every footer comes out as 0.
    computeFooters();
    m_resetting = false;
    endResetModel();
    emit rowsRebuilt(true);
    emit footersChanged();
}

void GridModel::onValueChanged(int row, int field)
{
    // Neither the order nor the filters are recomputed after an edit: the row stays where it is,
    // even if its new value would sort elsewhere or fail a filter.
    if (m_resetting)
        return;
    if (field < 0 || size_t(field) >= m_columnsOfField.size())
        return;
    bool footer = false;
    for (const int c : m_columnsOfField[size_t(field)]) {
        // Dropped even within a bulk change, because collated() compares only row counts and would
        // not notice an edited text.
        m_collated.erase(c);
        const bool tick = c == m_tickColumn;
        // Within a bulk change only the kind of edit is noted. Ticks and values are told apart
        // because ticks leave the footers as they are, and endBulk() can then skip the sums.
        if (m_bulk > 0) {
            (tick ? m_bulkTicks : m_bulkValues) = true;
            continue;
        }
        // A row hidden by a filter gives -1 and needs no repaint, yet its tick is still announced
        // below, by query row.
        const int shown = displayRow(row);
        if (shown >= 0)
            emit dataChanged(index(shown, c), index(shown, c));
        if (tick)
            emit tickChanged(row);
        // Footers follow the rows shown, not the ticks; an edited value of
        // a summed column moves its footer.
        else if (m_columns[c].footer == Summary::Sum && shown >= 0)
            footer = true;
    }
    // Done after the loop, so a field shown in several summed columns costs one pass over the
    // rows.
    if (footer) {
        computeFooters();
        emit footersChanged();
    }
}

void GridModel::endBulk()
{
    // Bulk changes nest: after two begins the first end takes the count from 2 to 1 and returns,
    // and the second reaches 0 and does the work. An end without a begin is ignored.
    if (m_bulk == 0 || --m_bulk > 0)
        return;
    // The flags are read and cleared before any signal goes out, so a listener that starts another
    // bulk change begins with clean ones.
    const bool ticks = std::exchange(m_bulkTicks, false);
    const bool values = std::exchange(m_bulkValues, false);
    // The range sent below needs a first and a last cell, which an empty display does not have.
    if (rowCount() > 0 && (ticks || values)) {
        if (values)
            computeFooters();
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        if (values)
            emit footersChanged();
    }
    // Sent even when no row is displayed, as rows hidden by the filters may have been ticked.
    if (ticks)
        emit tickChanged(-1);
}

// --- columns

void GridModel::setColumns(std::vector<GridColumn> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    m_autoColumns = m_columns.empty();
    // Filters, conditions and the sort are keyed by column number, which means nothing in a new
    // set. The sort column must also be gone before computeSorted() uses it as an index into the
    // new formats.
    m_filters.clear();
    m_conditions.clear();
    m_sortColumn = -1;
    if (m_autoColumns)
        autoColumns();
    computeAll();
    endResetModel();
    emit columnsRebuilt();
    emit rowsRebuilt(true);
    emit footersChanged();
}

// One column per field of the open query, none without one. True when the
// fields changed: filters and order were the user's choice on other fields
// (and their column numbers may no longer exist), so they go.
bool GridModel::deriveAutoColumns()
{
    QStringList before;
    for (const GridColumn &c : m_columns)
        before << c.field;
    autoColumns();
    QStringList after;
    for (const GridColumn &c : m_columns)
        after << c.field;
    // Names are compared in order, so the same fields in another order count as changed: a filter
    // kept for column 0 would otherwise land on a different field.
    if (before == after)
        return false;
    m_filters.clear();
    m_conditions.clear();
    m_sortColumn = -1;
    return true;
}

void GridModel::autoColumns()
{
    m_columns.clear();
    if (!isReady())
        return;
    for (int f = 0; f < m_query->fieldCount(); ++f) {
        GridColumn c;
        c.caption = c.field = m_query->field(f).name;
        c.width = 0;   // the grid sizes it to its contents
        m_columns.push_back(c);
    }
}

void GridModel::resolveColumns()
{
    // Every column starts out unbound, with field -1 and type Unknown. One whose field the query
    // lacks stays so: its cells read as blank and it cannot be summed.
    m_formats.assign(m_columns.size(), Format{});
    m_columnsOfField.assign(isReady() ? size_t(m_query->fieldCount()) : 0, {});
    m_tickColumn = -1;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        GridColumn &column = m_columns[c];
        if (column.tick) {
            column.filterable = false;   // a tick column has no text to filter by
            // The first tick column wins. Later ones lose their filter too, but are displayed as
            // ordinary text.
            if (m_tickColumn < 0)
                m_tickColumn = int(c);
        }
        if (!isReady())
            continue;
        Format &format = m_formats[c];
        format.field = m_query->fieldIndex(column.field);
        if (format.field < 0)
            continue;
        // A list, because several columns may show one field and an edit must repaint them all.
        m_columnsOfField[size_t(format.field)].push_back(int(c));
        const db::Field &field = m_query->field(format.field);
        format.type = field.type;
        // The column's own format goes before the field's. The field's format is a fallback for
        // numbers only; dates without a column format take the short date.
        const QString pattern = column.displayFormat.isEmpty() ? field.displayFormat : column.displayFormat;
        if (numericType(format.type) && !pattern.isEmpty()) {
            format.numberPattern = true;
            format.number = NumberFormat::parse(pattern);
        } else if (format.type == FieldType::Date) {
            format.dateFormat = column.displayFormat.isEmpty() ? shortDateFormat() : column.displayFormat;
        } else if (format.type == FieldType::DateTime) {
            format.dateFormat = column.displayFormat.isEmpty() ? shortDateFormat() + QStringLiteral(" hh:mm:ss")
                                                               : column.displayFormat;
        }
    }
}

int GridModel::columnIndex(const QString &field) const
{
    // With two columns on the same field, the one with the lower index is found.
    for (size_t c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return int(c);
    return -1;
}

bool GridModel::isNumeric(int column) const
{
    return column >= 0 && size_t(column) < m_formats.size() && numericType(m_formats[size_t(column)].type);
}

// --- display order

void GridModel::setSort(int column, Qt::SortOrder order)
{
    // A number outside the columns falls back to the query's order, so m_sortColumn is either -1
    // or a valid index.
    m_sortColumn = column >= 0 && size_t(column) < m_columns.size() ? column : -1;
    m_sortOrder = order;
    // m_pass is indexed by query row, not by position, so it stays valid under a new order and is
    // not recomputed.
    rebuild(true, false);
}

void GridModel::setFilter(int column, const QStringList &values)
{
    if (column < 0 || size_t(column) >= m_columns.size() || !m_columns[size_t(column)].filterable)
        return;
    // An empty list removes the filter, while a list holding one empty text filters for blank
    // cells, since matches() treats a null as an empty text.
    if (values.isEmpty())
        m_filters.erase(column);
    else
        m_filters[column] = QSet<QString>(values.begin(), values.end());
    rebuild(false, true);
    emit filterChanged();
}

void GridModel::setCondition(int column, const std::optional<FilterCondition> &condition)
{
    if (column < 0 || size_t(column) >= m_columns.size() || !m_columns[size_t(column)].filterable)
        return;
    // Removing a condition that is not there returns early, without a reset or a signal.
    if (condition)
        m_conditions[column] = *condition;
    else if (m_conditions.erase(column) == 0)
        return;
    rebuild(false, true);
    emit filterChanged();
}

std::optional<FilterCondition> GridModel::condition(int column) const
{
    const auto found = m_conditions.find(column);
    if (found == m_conditions.end())
        return std::nullopt;
    return found->second;
}

void GridModel::clearFilter(int column)
{
    // The sum evaluates both erasures. Joined with ||, the second would be skipped whenever the
    // first had removed something.
    const bool had = m_filters.erase(column) + m_conditions.erase(column) > 0;
    if (!had)
        return;
    rebuild(false, true);
    emit filterChanged();
}

void GridModel::clearFilters()
{
    if (!hasFilter())
        return;
    m_filters.clear();
    m_conditions.clear();
    rebuild(false, true);
    emit filterChanged();
}

QStringList GridModel::filterValues(int column) const
{
    const auto found = m_filters.find(column);
    if (found == m_filters.end())
        return {};
    QStringList values(found->second.begin(), found->second.end());
    // A QSet iterates in no fixed order; sorting gives the same list, and the same wording in
    // describeFilter(), each time.
    values.sort();
    return values;
}

std::vector<int> GridModel::filteredColumns() const
{
    // The set merges a column that has both ticked values and a condition, and yields the numbers
    // in ascending order.
    std::set<int> columns;
    for (const auto &[column, values] : m_filters)
        columns.insert(column);
    for (const auto &[column, condition] : m_conditions)
        columns.insert(column);
    return {columns.begin(), columns.end()};
}

ColumnKind GridModel::columnKind(int column) const
{
    if (column < 0 || size_t(column) >= m_formats.size())
        return ColumnKind::Text;
    // A column not bound to a field still has type Unknown and so counts as text.
    const FieldType type = m_formats[size_t(column)].type;
    return numericType(type) ? ColumnKind::Number : dateType(type) ? ColumnKind::Date : ColumnKind::Text;
}

QString GridModel::operandText(int column, const QVariant &operand) const
{
    switch (columnKind(column)) {
    case ColumnKind::Number: {
        const Format &format = m_formats[size_t(column)];
        const double value = operand.toDouble();
        return format.numberPattern ? formatNumber(value, format.number)
                                    : notation().toString(value, 'f', QLocale::FloatingPointShortest);
    }
    case ColumnKind::Date:
        // The day alone is shown even for a date-time column, because its conditions compare whole
        // days.
        return operand.toDate().toString(shortDateFormat());
    case ColumnKind::Text:
        break;
    }
    return QLatin1Char('"') + operand.toString() + QLatin1Char('"');
}

QString GridModel::describeFilter(int column) const
{
    if (column < 0 || size_t(column) >= m_columns.size())
        return {};
    const GridColumn &c = m_columns[size_t(column)];
    const QString caption = c.caption.isEmpty() ? c.field : c.caption;
    QStringList parts;
    if (m_filters.count(column)) {
        QStringList values = filterValues(column);
        // Blanks are renamed after the sort, so their label keeps the leading place of the empty
        // text and is not cut off by the limit below.
        for (QString &v : values)
            if (v.isEmpty())
                v = QStringLiteral("(Vazios)");
        // Seven values become the first five in sorted order followed by "...".
        if (values.size() > 5)
            values = values.mid(0, 5) << QStringLiteral("...");
        parts << caption + QStringLiteral(" em (") + values.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    if (const auto found = m_conditions.find(column); found != m_conditions.end()) {
        const FilterCondition &f = found->second;
        const bool date = columnKind(column) == ColumnKind::Date;
        const QString a = operandText(column, f.first);
        QString words;
        switch (f.kind) {
        case FilterKind::Contains: words = QStringLiteral("contém ") + a; break;
        case FilterKind::StartsWith: words = QStringLiteral("começa com ") + a; break;
        case FilterKind::Equals: words = QStringLiteral("igual a ") + a; break;
        case FilterKind::AtLeast: words = (date ? QStringLiteral("a partir de ") : QStringLiteral("maior ou igual a ")) + a; break;
        case FilterKind::AtMost: words = (date ? QStringLiteral("até ") : QStringLiteral("menor ou igual a ")) + a; break;
        case FilterKind::Between: words = QStringLiteral("entre ") + a + QStringLiteral(" e ") + operandText(column, f.second); break;
        case FilterKind::Blank: words = QStringLiteral("vazio"); break;
        case FilterKind::NotBlank: words = QStringLiteral("não vazio"); break;
        }
        parts << caption + QLatin1Char(' ') + words;
    }
    // Ticked values and a condition are joined by "e" (and), as a row has to pass both.
    return parts.join(QStringLiteral(" e "));
}

void GridModel::computeAll()
{
    // New rows may be as many as the old ones, a case the size check in collated() cannot tell
    // apart, so the cache is emptied here. Callers hold a model reset open around this method.
    m_collated.clear();
    resolveColumns();
    computeSorted();
    computePass();
    computeDisplay();
    computeFooters();
}

void GridModel::rebuild(bool resort, bool refilter)
{
    // The rows and columns are the same as before, so the formats and collated texts are kept. The
    // display and footers are redone whichever stage changed, since they depend on both order and
    // filters.
    beginResetModel();
    if (resort)
        computeSorted();
    if (refilter)
        computePass();
    computeDisplay();
    computeFooters();
    endResetModel();
    emit rowsRebuilt(false);
    emit footersChanged();
}

void GridModel::computeSorted()
{
    const int rows = isReady() ? m_query->rowCount() : 0;
    m_sorted.resize(size_t(rows));
    // Starts from the query's own order. All rows take part, hidden ones too, so that a later
    // filter change needs no new sort.
    std::iota(m_sorted.begin(), m_sorted.end(), 0);
    // Reads m_formats by the sort column, so resolveColumns() must have run for the present
    // columns.
    if (m_sortColumn < 0 || rows == 0 || m_formats[size_t(m_sortColumn)].field < 0)
        return;
    const std::vector<double> keys = sortKeys(m_sortColumn);
    // Stable: rows that compare equal keep the query's order.
    if (m_sortOrder == Qt::AscendingOrder)
        std::stable_sort(m_sorted.begin(), m_sorted.end(), [&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
    else
        std::stable_sort(m_sorted.begin(), m_sorted.end(), [&](int a, int b) { return keys[size_t(a)] > keys[size_t(b)]; });
}

// One number per query row that orders the column's values: numbers by
// value, dates by time, texts by their rank in the workstation's collation;
// null before everything.
std::vector<double> GridModel::sortKeys(int column) const
{
    const Format &format = m_formats[size_t(column)];
    const int rows = m_query->rowCount();
    const int f = format.field;
    std::vector<double> keys(size_t(rows), NullKey);
    if (f < 0)
        return keys;
    if (numericType(format.type) || dateType(format.type)) {
        for (int r = 0; r < rows; ++r)
            if (!m_query->isNull(r, f))
                keys[size_t(r)] = m_query->asFloat(r, f);   // dates as date numbers
        return keys;
    }
    const std::vector<int> &rank = collated(column).rank;
    // A negative rank marks a null and leaves NullKey in place, so a null sorts before an empty
    // text, whose rank is 0 or more.
    for (int r = 0; r < rows; ++r)
        if (rank[size_t(r)] >= 0)
            keys[size_t(r)] = rank[size_t(r)];
    return keys;
}

// Collating a column's texts is shared by the sort and the filter
// drop-down, done once until its rows or values change.
const CollatedTexts &GridModel::collated(int column) const
{
    // A new entry is empty, so its size differs from the row count and it is filled below. The
    // reference returned survives additions to the map, but not an edit of that column or a new
    // opening. Callers check first that the column has a field.
    CollatedTexts &cached = m_collated[column];
    if (cached.rank.size() != size_t(m_query->rowCount()))
        cached = collateTexts(*m_query, m_formats[size_t(column)].field);
    return cached;
}

// Whether each query row's display text in the column is one of the
// column's filter values. Numbers and dates are formatted once per distinct
// value.
std::vector<unsigned char> GridModel::matches(int column) const
{
    const QSet<QString> &values = m_filters.at(column);
    const Format &format = m_formats[size_t(column)];
    const int rows = m_query->rowCount();
    const int f = format.field;
    // The result starts out with the answer for null cells, so the loops below can skip them. A
    // column without a field counts as null in every row.
    const unsigned char nullMatches = values.contains(QString()) ? 1 : 0;
    std::vector<unsigned char> result(size_t(rows), nullMatches);
    if (f < 0)
        return result;
    if (dateType(format.type) && showsWholeValue(format)) {
        // The texts turn back into times: rows compare by time, none is formatted.
        std::unordered_set<double> wanted;
        for (const QString &text : values) {
            const QDateTime time = QDateTime::fromString(text, format.dateFormat);
            // A text that does not parse is left out and matches nothing. The empty text is one of
            // these; it has already done its part in nullMatches.
            if (time.isValid())
                wanted.insert(format.type == FieldType::Date ? db::dateNumber(time.date()) : db::dateNumber(time));
        }
        for (int r = 0; r < rows; ++r) {
            if (m_query->isNull(r, f))
                continue;
            result[size_t(r)] = wanted.count(m_query->asFloat(r, f)) ? 1 : 0;
        }
        return result;
    }
    if (numericType(format.type) || dateType(format.type)) {
        // Membership is decided by the text shown: under a pattern with two decimals, 1.001 and
        // 1.004 look alike and pass or fail together.
        std::unordered_map<double, unsigned char> memo;
        for (int r = 0; r < rows; ++r) {
            if (m_query->isNull(r, f))
                continue;
            const double key = m_query->asFloat(r, f);   // dates as date numbers
            auto found = memo.find(key);
            if (found == memo.end())
                found = memo.emplace(key, values.contains(displayText(r, column)) ? 1 : 0).first;
            result[size_t(r)] = found->second;
        }
        return result;
    }
    // Ticked texts compare exactly, case included, unlike the typed conditions in
    // meetsCondition().
    for (int r = 0; r < rows; ++r)
        if (!m_query->isNull(r, f))
            result[size_t(r)] = values.contains(m_query->value(r, f).toString()) ? 1 : 0;
    return result;
}

// Whether each query row passes every filter but the one of `exceptColumn`.
std::vector<unsigned char> GridModel::passingRows(int exceptColumn) const
{
    const int rows = isReady() ? m_query->rowCount() : 0;
    std::vector<unsigned char> pass(size_t(rows), 1);
    if (rows == 0)
        return pass;   // nothing to match, perhaps no query at all
    // Each row's byte is 0 or 1, so the bitwise and leaves 1 only where every filter agreed.
    const auto narrow = [&pass](const std::vector<unsigned char> &m) {
        for (size_t r = 0; r < pass.size(); ++r)
            pass[r] &= m[r];
    };
    for (const auto &[column, values] : m_filters)
        if (column != exceptColumn)
            narrow(matches(column));
    // A column's condition narrows even when exceptColumn names that column, so its drop-down
    // lists only values that meet the condition.
    for (const auto &[column, condition] : m_conditions)
        narrow(meetsCondition(column));
    return pass;
}

// Whether each query row meets the column's typed condition. Texts compare
// without regard to case; a date-time column compares whole days; a null
// cell is blank and meets nothing else.
std::vector<unsigned char> GridModel::meetsCondition(int column) const
{
    const FilterCondition &condition = m_conditions.at(column);
    const Format &format = m_formats[size_t(column)];
    const int rows = m_query->rowCount();
    const int f = format.field;
    const FilterKind kind = condition.kind;
    // This is the answer for null cells, which the loops below leave untouched: 1 for Blank, 0 for
    // every other kind.
    std::vector<unsigned char> result(size_t(rows), kind == FilterKind::Blank ? 1 : 0);
    if (f < 0)
        return result;
    const ColumnKind columnKind = this->columnKind(column);
    if (columnKind == ColumnKind::Text) {
        // Each distinct text tested once, in place (the column's collated
        // texts, kept for its sort and drop-down), then looked up per row.
        const QString wanted = condition.first.toString();
        const CollatedTexts &texts = collated(column);
        std::vector<unsigned char> meets(size_t(texts.texts.size()), 0);
        for (qsizetype i = 0; i < texts.texts.size(); ++i) {
            const QStringView text = texts.texts.at(i);
            bool m = false;
            switch (kind) {
            case FilterKind::Contains: m = text.contains(wanted, Qt::CaseInsensitive); break;
            case FilterKind::StartsWith: m = text.startsWith(wanted, Qt::CaseInsensitive); break;
            case FilterKind::Equals: m = text.compare(wanted, Qt::CaseInsensitive) == 0; break;
            // A text of spaces alone counts as blank here, just like a null or an empty one.
            case FilterKind::Blank: m = text.trimmed().isEmpty(); break;
            case FilterKind::NotBlank: m = !text.trimmed().isEmpty(); break;
            // The range kinds have no meaning for texts, so no text meets them.
            default: break;
            }
            meets[size_t(i)] = m ? 1 : 0;
        }
        for (int r = 0; r < rows; ++r) {
            const int rank = texts.rank[size_t(r)];
            if (rank >= 0)
                result[size_t(r)] = meets[size_t(rank)];
        }
        return result;
    }
    // Numbers and dates as numbers: a date's day runs from its date number
    // to the next day's (exclusive); a number equals within its rounding.
    double low = -std::numeric_limits<double>::infinity();
    // Both ends start open, so AtLeast and AtMost need to close only one of them.
    double high = std::numeric_limits<double>::infinity();
    // The tolerance for numbers grows with the operand but is never below 1e-9. For 1000 it is
    // 0.000001, so Equals accepts 999.999999 to 1000.000001; for 0.3 it is 1e-9, enough to take in
    // a sum such as 0.1 + 0.2.
    const auto start = [&](const QVariant &v) {
        return columnKind == ColumnKind::Date ? db::dateNumber(v.toDate()) : v.toDouble() - 1e-9 * std::max(1.0, std::abs(v.toDouble()));
    };
    // With Equals on 5 March, high is the number of 6 March: 5 March at 23:59:59 passes and 6
    // March at 00:00:00 does not.
    const auto end = [&](const QVariant &v) {
        return columnKind == ColumnKind::Date ? db::dateNumber(v.toDate().addDays(1)) : v.toDouble() + 1e-9 * std::max(1.0, std::abs(v.toDouble()));
    };
    QVariant first = condition.first;
    QVariant second = condition.second;
    // Bounds given in reverse, such as 20 and 10, are swapped to cover 10 to 20. Only the local
    // copies change, so describeFilter() still words them as they were entered.
    if (kind == FilterKind::Between && start(second) < start(first))
        std::swap(first, second);
    switch (kind) {
    case FilterKind::Equals: low = start(first); high = end(first); break;
    case FilterKind::AtLeast: low = start(first); break;
    case FilterKind::AtMost: high = end(first); break;
    case FilterKind::Between: low = start(first); high = end(second); break;
    default: break;
    }
    // A date's end is the next day's start, which it does not reach.
    const bool openEnd = columnKind == ColumnKind::Date;
    for (int r = 0; r < rows; ++r) {
        if (m_query->isNull(r, f))
            continue;
        bool meets = true;
        if (kind == FilterKind::Blank) {
            meets = false;
        } else if (kind != FilterKind::NotBlank) {
            const double v = m_query->asFloat(r, f);
            meets = v >= low && (openEnd ? v < high : v <= high);
        }
        result[size_t(r)] = meets ? 1 : 0;
    }
    return result;
}

// No column has number -1, so no filter is left out.
void GridModel::computePass() { m_pass = passingRows(-1); }

void GridModel::computeDisplay()
{
    m_display.clear();
    m_display.reserve(m_sorted.size());
    m_displayOf.assign(m_sorted.size(), -1);
    // With m_sorted {2, 0, 1} and m_pass {1, 0, 1}, row 2 takes display place 0, row 0 takes place
    // 1 and row 1 is skipped: m_display is {2, 0} and m_displayOf {1, -1, 0}.
    for (int r : m_sorted) {
        if (m_pass[size_t(r)]) {
            m_displayOf[size_t(r)] = int(m_display.size());
            m_display.push_back(r);
        }
    }
}

void GridModel::computeFooters()
{
    m_footers.assign(m_columns.size(), 0.0);
    for (size_t c = 0; c < m_columns.size(); ++c) {
        if (m_columns[c].footer == Summary::Count) {
            // Counts the rows shown, whether or not the column has a value in them.
            m_footers[c] = double(m_display.size());
        } else if (m_columns[c].footer == Summary::Sum && m_formats[c].field >= 0 && isReady()) {
            const int f = m_formats[c].field;
            double sum = 0.0;
            for (int r : m_display)
                sum += m_query->asFloat(r, f);
            m_footers[c] = sum;
        }
    }
}

TextList GridModel::distinctTexts(int column) const
{
    if (!isReady() || column < 0 || size_t(column) >= m_columns.size())
        return {};
    const int rows = m_query->rowCount();
    const std::vector<unsigned char> pass = passingRows(column);   // the column's own filter lists every value
    const Format &format = m_formats[size_t(column)];
    if (format.field >= 0 && !numericType(format.type) && !dateType(format.type)) {
        // Texts: the ranks seen, in order, read in place (200,000 of them).
        const CollatedTexts &all = collated(column);
        // One flag per distinct text, in collation order, so the result needs no further sort.
        std::vector<unsigned char> seen(size_t(all.texts.size()), 0);
        bool null = false;
        for (int r = 0; r < rows; ++r) {
            if (!pass[size_t(r)])
                continue;
            const int rank = all.rank[size_t(r)];
            if (rank < 0)
                null = true;
            else
                seen[size_t(rank)] = 1;
        }
        // A null and an empty text are the same blank entry, collated first.
        const bool emptyText = !all.texts.isEmpty() && all.texts.at(0).isEmpty();
        // The flag is true only when a null was seen and the empty text was not, so the blank
        // entry appears once. Testing emptyText first keeps seen[0] from being read when the
        // column has no texts at all.
        return all.texts.picked(seen, null && !(emptyText && seen[0]));
    }
    const std::vector<double> keys = sortKeys(column);
    // Numbers and dates: one row per distinct value, formatted in value
    // order; a format that shows several values alike lists them once.
    std::unordered_map<double, int> representative;
    // emplace() keeps the first row of each value and ignores later ones. In a column without a
    // field all rows share NullKey, which leaves a single blank entry.
    for (int r = 0; r < rows; ++r)
        if (pass[size_t(r)])
            representative.emplace(keys[size_t(r)], r);
    std::vector<std::pair<double, int>> ordered(representative.begin(), representative.end());
    std::sort(ordered.begin(), ordered.end());
    TextList texts;
    QString last;
    for (const auto &[key, row] : ordered) {
        const QString text = displayText(row, column);
        // The isEmpty() test lets a leading blank entry in: last starts out empty too, so the
        // comparison alone would drop it.
        if (texts.isEmpty() || last != text)
            texts.append(QStringView(text));
        last = text;
    }
    return texts;
}

int GridModel::queryRow(int displayRow) const
{
    return displayRow >= 0 && size_t(displayRow) < m_display.size() ? m_display[size_t(displayRow)] : -1;
}

int GridModel::displayRow(int queryRow) const
{
    return queryRow >= 0 && size_t(queryRow) < m_displayOf.size() ? m_displayOf[size_t(queryRow)] : -1;
}

// --- cells

QString GridModel::displayText(int queryRow, int column) const
{
    // Filters depend on this text: distinctTexts() offers it for numbers and dates, and matches()
    // compares ticked values with it. A change in how a value is written here also changes which
    // ticked values match.
    if (column < 0 || size_t(column) >= m_formats.size() || !isReady())
        return {};
    const Format &format = m_formats[size_t(column)];
    // queryRow is not range-checked here, so it must come from queryRow() or a loop over the
    // query's rows.
    if (format.field < 0 || m_query->isNull(queryRow, format.field))
        return {};
    switch (format.type) {
    case FieldType::Integer:
        if (format.numberPattern)
            return formatNumber(m_query->asFloat(queryRow, format.field), format.number);
        // Read as a 64-bit integer rather than through asFloat(), because a double loses digits
        // above 2 to the power of 53.
        return QString::number(m_query->value(queryRow, format.field).toLongLong());
    case FieldType::Float:
        if (format.numberPattern)
            return formatNumber(m_query->asFloat(queryRow, format.field), format.number);
        // Writes the fewest digits that read back as the same number, without an exponent: 0.1
        // stays 0.1.
        return m_plainLocale.toString(m_query->asFloat(queryRow, format.field), 'f', QLocale::FloatingPointShortest);
    case FieldType::Date:
        return m_query->value(queryRow, format.field).toDate().toString(format.dateFormat);
    case FieldType::DateTime:
        return m_query->value(queryRow, format.field).toDateTime().toString(format.dateFormat);
    default:
        return m_query->value(queryRow, format.field).toString();
    }
}

bool GridModel::isTicked(int queryRow) const
{
    if (m_tickColumn < 0 || !isReady())
        return false;
    const Format &format = m_formats[size_t(m_tickColumn)];
    // A null is unticked, and so is any value other than 1.
    if (format.field < 0 || m_query->isNull(queryRow, format.field))
        return false;
    if (numericType(format.type))
        return m_query->asFloat(queryRow, format.field) == 1.0;
    return m_query->value(queryRow, format.field).toString() == QLatin1String("1");
}

void GridModel::setTicked(int queryRow, bool ticked)
{
    // A tick that already has the wanted state writes nothing. Clearing a null therefore leaves it
    // null instead of storing 0.
    if (m_tickColumn < 0 || !isReady() || isTicked(queryRow) == ticked)
        return;
    const Format &format = m_formats[size_t(m_tickColumn)];
    if (format.field < 0)
        return;
    // Posted at once to the cached row: "1" or "0" in the field's own type.
    const QVariant value = numericType(format.type) ? QVariant(ticked ? 1 : 0)
                                                    : QVariant(ticked ? QStringLiteral("1") : QStringLiteral("0"));
    // No signal is sent from here: the repaint and tickChanged() follow in onValueChanged() when
    // the query reports the change.
    m_query->setValue(queryRow, format.field, value);
}

double GridModel::footerValue(int column) const
{
    return column >= 0 && size_t(column) < m_footers.size() ? m_footers[size_t(column)] : 0.0;
}

QString GridModel::footerText(int column) const
{
    if (column < 0 || size_t(column) >= m_columns.size() || m_columns[size_t(column)].footer == Summary::None)
        return {};
    const QString &pattern = m_columns[size_t(column)].footerFormat;
    return formatNumber(footerValue(column), pattern.isEmpty() ? QStringLiteral("0") : pattern);
}

// --- QAbstractItemModel

int GridModel::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_display.size());
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    // An invalid index has row -1 and returns here, before its column is used to index m_columns.
    const int row = queryRow(index.row());
    if (row < 0)
        return {};
    const int column = index.column();
    const bool tick = column == m_tickColumn;
    const bool memo = m_columns[size_t(column)].memoPopup.isValid();
    switch (role) {
    case Qt::DisplayRole:
        // The tick cell's state is given by CheckStateRole alone; its stored 1 or 0 is not shown
        // as text.
        if (tick)
            return {};
        if (memo)   // one line in the cell; the drop-down shows the rest
            return displayText(row, column).simplified();
        return displayText(row, column);
    case Qt::EditRole:
        // Memo cells hand over their text with its line breaks, which DisplayRole flattens. Other
        // cells have nothing to edit.
        return memo ? QVariant(displayText(row, column)) : QVariant();
    case MemoSizeRole:
        return memo ? QVariant(m_columns[size_t(column)].memoPopup) : QVariant();
    case Qt::CheckStateRole:
        return tick ? QVariant(isTicked(row) ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::TextAlignmentRole:
        if (tick)
            return int(Qt::AlignCenter);
        return int((isNumeric(column) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    default:
        return {};
    }
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int row = queryRow(index.row());
    // Ticks are the one thing a view can change through the model; any other role or column is
    // refused.
    if (row < 0 || role != Qt::CheckStateRole || index.column() != m_tickColumn)
        return false;
    setTicked(row, value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == m_tickColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || size_t(section) >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns[size_t(section)].caption;
    if (role == Qt::TextAlignmentRole)
        return int(m_columns[size_t(section)].titleAlignment);
    return {};
}

} // namespace orbex::ui
