/*
 * Holds the rows of a query in typed column buffers: cells are appended while fetching, then
 * compacted, then read, sorted, counted and edited. Appending fills 8-byte integers, so finish()
 * comes after the last append; it narrows them, and later access goes through the column's width.
 * Sorting leaves the buffers alone and builds m_order, which the public readers and setValue apply
 * through at(), while the private helpers take stored row numbers. recycle() parks the columns in
 * m_spare, where addColumn picks their buffers up for the next filling.
 */
#include "ResultSet.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <limits>
#include <functional>
#include <numeric>

namespace orbex::db {

namespace {

constexpr qint64 secondsPerDay = 86400;

// Bytes needed for a signed value: 127 fits in 1, 128 already takes 2, and anything outside the
// 32-bit range takes 8.
unsigned widthFor(qint64 v)
{
    if (v >= std::numeric_limits<int8_t>::min() && v <= std::numeric_limits<int8_t>::max())
        return 1;
    if (v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max())
        return 2;
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
        return 4;
    return 8;
}

template <typename T>
void store(unsigned char *at, qint64 v)
{
    // The cast drops the high bytes, so the caller must have chosen a width that holds the value,
    // as pack and putInt do with widthFor.
    const T narrow = T(v);
    std::memcpy(at, &narrow, sizeof(T));
}

template <typename T>
qint64 load(const unsigned char *at)
{
    T v;
    // Copying bytes avoids reading a T through a pointer into a plain byte buffer, which need not
    // be aligned for it.
    std::memcpy(&v, at, sizeof(T));
    // Widening from a signed T restores the sign, so a stored one-byte -1 comes back as -1 and not
    // 255.
    return qint64(v);
}

void storeWidth(unsigned char *at, unsigned width, qint64 v)
{
    switch (width) {
    case 1: store<int8_t>(at, v); break;
    case 2: store<int16_t>(at, v); break;
    case 4: store<int32_t>(at, v); break;
    default: store<int64_t>(at, v); break;
    }
}

qint64 loadWidth(const unsigned char *at, unsigned width)
{
    switch (width) {
    case 1: return load<int8_t>(at);
    case 2: return load<int16_t>(at);
    case 4: return load<int32_t>(at);
    default: return load<int64_t>(at);
    }
}

// These three types share the integer storage and differ only in how value(), asFloat() and
// setValue() interpret the number.
bool isIntKind(FieldType t)
{
    return t == FieldType::Integer || t == FieldType::Date || t == FieldType::DateTime;
}

template <typename V>
void trim(V &v)
{
    if (v.capacity() > v.size())
        v.shrink_to_fit();
}

// A small block is kept as it is: trimming it costs a reallocation (at every
// opening of a window's small statements) to save a few hundred bytes.
constexpr size_t kTrimFrom = 4096;   // spare bytes

// Overload resolution prefers this more specialised template for a PodBuffer; the general one
// above serves the null bitmap, a std::vector.
template <typename T>
void trim(PodBuffer<T> &v)
{
    if (v.capacityBytes() - v.size() * sizeof(T) >= kTrimFrom)
        v.shrinkToFit();
}

} // namespace

// An invalid time counts as midnight and milliseconds are dropped. Day number 10 at 00:01:30 gives
// 10 * 86400 + 90 = 864090.
qint64 ResultSet::dateTimeSeconds(const QDate &date, const QTime &time)
{
    return date.toJulianDay() * secondsPerDay + (time.isValid() ? time.msecsSinceStartOfDay() / 1000 : 0);
}

QDateTime ResultSet::dateTimeFromSeconds(qint64 seconds)
{
    qint64 day = seconds / secondsPerDay;
    qint64 rest = seconds % secondsPerDay;
    // Division truncates toward zero, so seconds before day 0 leave a negative remainder. For -1
    // it gives day 0 and rest -1, corrected here to day -1 and 86399, the last second of the day
    // before.
    if (rest < 0) {
        rest += secondsPerDay;
        --day;
    }
    const QDate date = QDate::fromJulianDay(day);
    // The largest rest, 86399, makes 86,399,000 milliseconds, which fits in an int.
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(rest * 1000));
    QDateTime local(date, time);
    // A wall-clock time that the local zone skips (the start of daylight
    // saving) has no local QDateTime; keep it as stored rather than lose it.
    return local.isValid() ? local : QDateTime(date, time, Qt::UTC);
}

int ResultSet::addColumn(const QString &name, FieldType type)
{
    // The new column takes the spare one at the same position, already reset by recycle(), so a
    // refill with the same column layout finds buffers that held similar data.
    Column c = m_columns.size() < m_spare.size() ? std::move(m_spare[m_columns.size()]) : Column();
    c.name = name;
    // Growing the vector can move all columns, so a Column reference obtained before this call
    // must not be used after it.
    m_columns.push_back(std::move(c));
    const int index = int(m_columns.size()) - 1;
    if (type != FieldType::Unknown)
        setType(index, type);
    return index;
}

void ResultSet::setType(int column, FieldType type)
{
    Column &c = m_columns[size_t(column)];
    // A type is set once. A second call, or one with Unknown, changes nothing, because the buffers
    // already follow the first choice.
    if (c.type != FieldType::Unknown || type == FieldType::Unknown)
        return;
    c.type = type;
    c.storage = isIntKind(type) ? Storage::Ints : type == FieldType::Float ? Storage::Reals : Storage::Text;
    // Row r's text runs from offsets[r] to offsets[r + 1], so the list needs this 0 before the
    // first row.
    if (c.storage == Storage::Text)
        c.offsets.push_back(0);
    // Nulls that came before the type was known were only counted. They now get their entries, so
    // that an entry's position equals its row: after two nulls, a first value 7 lands at row 2.
    // Their null bits were already set by appendNull.
    const int pending = c.leadingNulls;
    c.leadingNulls = 0;
    c.count = 0;
    for (int i = 0; i < pending; ++i) {
        pushPlaceholder(c);
        ++c.count;
    }
}

void ResultSet::typeByValue(Column &c, int column, FieldType type)
{
    // Remembered because only a type guessed from a value may still change from Integer to Float;
    // see appendFloatSlow.
    c.typedByValues = true;
    setType(column, type);
}

// While fetching, before packing: every integer is 8 bytes.
void ResultSet::intsToReals(Column &c)
{
    // Room for the existing rows, nulls included, plus the value whose arrival caused the
    // conversion.
    c.reals.reserve(size_t(c.count) + 1);
    for (int i = 0; i < c.count; ++i)
        c.reals.push_back(double(load<int64_t>(c.ints.data() + size_t(i) * 8)));
    c.ints = PodBuffer<unsigned char>();
    c.storage = Storage::Reals;
    c.type = FieldType::Float;
}

// Helps only columns whose type is already set, since an untyped one has no buffer chosen yet. For
// texts it covers the offsets but not the characters.
void ResultSet::reserve(int rows)
{
    for (Column &c : m_columns) {
        switch (c.storage) {
        case Storage::Ints: c.ints.reserve(size_t(rows) * 8); break;
        case Storage::Reals: c.reals.reserve(size_t(rows)); break;
        case Storage::Text: c.offsets.reserve(size_t(rows) + 1); break;
        case Storage::None: break;
        }
    }
}

void ResultSet::markNull(Column &c, int row, bool null)
{
    const size_t word = size_t(row) / 64;
    // A row beyond the bitmap's end counts as not null, so clearing a bit there allocates nothing
    // and a column without nulls keeps an empty bitmap.
    if (word >= c.nulls.size()) {
        if (!null)
            return;
        c.nulls.resize(word + 1, 0);
    }
    // Row 70, for example, is bit 6 of word 1.
    const uint64_t bit = uint64_t(1) << (row % 64);
    if (null)
        c.nulls[word] |= bit;
    else
        c.nulls[word] &= ~bit;
}

// Gives a null its own entry so that later rows stay aligned with their index. For a text the
// repeated end offset makes an empty run.
void ResultSet::pushPlaceholder(Column &c)
{
    switch (c.storage) {
    case Storage::Ints: c.ints.resize(c.ints.size() + c.width); break;
    case Storage::Reals: c.reals.push_back(0.0); break;
    case Storage::Text: c.offsets.push_back(uint32_t(c.text.size())); break;
    case Storage::None: break;
    }
}

void ResultSet::appendNull(int column)
{
    Column &c = m_columns[size_t(column)];
    markNull(c, c.count, true);
    // Without a storage there is nowhere to put an entry; setType makes up for the counted nulls
    // later.
    if (c.storage == Storage::None)
        ++c.leadingNulls;
    else
        pushPlaceholder(c);
    ++c.count;
}

// Takes over from appendInt when the column does not store integers: the value becomes the
// column's type, or the column takes its type from the value.
void ResultSet::appendIntSlow(Column &c, int column, qint64 value)
{
    if (c.storage == Storage::None) {
        typeByValue(c, column, FieldType::Integer);
        // The column now has integer storage, so this call takes the direct path, which also
        // counts the row; hence the return before ++c.count.
        return appendInt(column, value);
    }
    if (c.storage == Storage::Reals) {
        c.reals.push_back(double(value));
    } else {
        const QByteArray text = QByteArray::number(value);
        c.text.append(text.constData(), size_t(text.size()));
        c.offsets.push_back(uint32_t(c.text.size()));
    }
    ++c.count;
}

void ResultSet::appendFloatSlow(Column &c, int column, double value)
{
    if (c.storage == Storage::None) {
        typeByValue(c, column, FieldType::Float);
        return appendFloat(column, value);
    }
    // A guessed Integer column becomes Float, keeping the fraction. A column the engine declared
    // keeps its type, and the value is rounded below instead.
    if (c.storage == Storage::Ints && c.typedByValues && c.type == FieldType::Integer) {
        intsToReals(c);
        return appendFloat(column, value);
    }
    if (c.storage == Storage::Ints) {
        // Rounds to nearest with halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
        const qint64 v = std::llround(value);
        c.ints.append(reinterpret_cast<const unsigned char *>(&v), sizeof v);
    } else {
        // Seventeen significant digits are enough to read the same double back from the text.
        const QByteArray text = QByteArray::number(value, 'g', 17);
        c.text.append(text.constData(), size_t(text.size()));
        c.offsets.push_back(uint32_t(c.text.size()));
    }
    ++c.count;
}

// Rewrites the fetched 8-byte integers in place at the narrowest width.
void ResultSet::pack(Column &c)
{
    // Starting both bounds at 0 keeps 0 inside the range. Values from 5 to 300 give widths 1 and
    // 2, so the column uses 2 bytes.
    qint64 low = 0, high = 0;
    for (int i = 0; i < c.count; ++i) {
        const qint64 v = load<int64_t>(c.ints.data() + size_t(i) * 8);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    const unsigned width = std::max(widthFor(low), widthFor(high));
    unsigned char *data = c.ints.data();
    // Going upward is what makes this safe in place: entry i is written at i * width, never beyond
    // i * 8 where it was read, so no unread value is overwritten. At width 8 there is nothing to
    // move.
    if (width < 8)
        for (int i = 0; i < c.count; ++i)
            storeWidth(data + size_t(i) * width, width, load<int64_t>(data + size_t(i) * 8));
    c.width = width;
    c.ints.resize(size_t(c.count) * width);
}

void ResultSet::widen(Column &c, unsigned width)
{
    // Needs a second buffer, since growing entries upward in place would overwrite ones not yet
    // read.
    PodBuffer<unsigned char> wider;
    wider.resize(size_t(c.count) * width);
    for (int i = 0; i < c.count; ++i)
        storeWidth(wider.data() + size_t(i) * width, width, loadWidth(c.ints.data() + size_t(i) * c.width, c.width));
    c.ints.swap(wider);
    // Set after the loop, which still reads the old entries at the old width.
    c.width = width;
}

// Stores an edited number, first rewriting the whole column if it is too narrow: 300 in a one-byte
// column widens every entry to 2 bytes. Smaller values do not narrow it again.
void ResultSet::putInt(Column &c, int row, qint64 value)
{
    const unsigned need = widthFor(value);
    if (need > c.width)
        widen(c, need);
    storeWidth(c.ints.data() + size_t(row) * c.width, c.width, value);
}

qint64 ResultSet::intAt(const Column &c, int row)
{
    return loadWidth(c.ints.data() + size_t(row) * c.width, c.width);
}

void ResultSet::finish()
{
    // Columns kept by recycle() that this filling did not take are released here.
    m_spare.clear();
    for (int i = 0; i < columnCount(); ++i) {
        Column &c = m_columns[size_t(i)];
        // Reached with no value seen, so the type is still open; setType also gives the counted
        // nulls their text entries.
        if (c.type == FieldType::Unknown)
            typeByValue(c, i, FieldType::String);
        // Must run before the trimming, as it is what frees most of the integer buffer, and only
        // once per filling, because it reads 8-byte entries.
        if (c.storage == Storage::Ints)
            pack(c);
        trim(c.ints);
        trim(c.reals);
        trim(c.text);
        trim(c.offsets);
        trim(c.nulls);
    }
}

// Leaves out edited texts, the row order and the spare columns.
size_t ResultSet::storageBytes() const
{
    size_t bytes = 0;
    for (const Column &c : m_columns)
        bytes += c.ints.capacityBytes() + c.reals.capacityBytes() + c.text.capacityBytes() + c.offsets.capacityBytes()
                 + c.nulls.capacity() * sizeof(uint64_t);
    return bytes;
}

void ResultSet::recycle()
{
    for (Column &c : m_columns) {
        c.type = FieldType::Unknown;
        c.storage = Storage::None;
        c.count = c.leadingNulls = 0;
        c.typedByValues = false;
        // Back to the fetching width, which appendInt and pack rely on; a width left from the last
        // packing would misplace the null entries.
        c.width = 8;
        c.ints.clear();
        c.reals.clear();
        c.text.clear();
        c.offsets.clear();
        c.nulls.clear();
        c.editedTexts.clear();
    }
    // The moved-from vector is cleared explicitly, then given room for as many columns as before,
    // so adding them again does not reallocate it.
    m_spare = std::move(m_columns);
    m_columns.clear();
    m_columns.reserve(m_spare.size());
    m_order.clear();
    m_rows = 0;
}

bool ResultSet::nullAt(const Column &c, int row)
{
    const size_t word = size_t(row) / 64;
    return word < c.nulls.size() && (c.nulls[word] >> (row % 64)) & 1;
}

bool ResultSet::isNull(int row, int column) const
{
    return nullAt(m_columns[size_t(column)], at(row));
}

QVariant ResultSet::value(int row, int column) const
{
    const Column &c = m_columns[size_t(column)];
    // From here on `row` is the stored row, the one that buffers, null bits and edited texts are
    // keyed by.
    row = at(row);
    if (nullAt(c, row))
        return {};
    switch (c.type) {
    case FieldType::Integer: return QVariant::fromValue(intAt(c, row));
    case FieldType::Float: return QVariant::fromValue(c.reals[row]);
    case FieldType::Date: return QVariant::fromValue(QDate::fromJulianDay(intAt(c, row)));
    case FieldType::DateTime: return QVariant::fromValue(dateTimeFromSeconds(intAt(c, row)));
    case FieldType::String: {
        // An edited text takes precedence over the fetched one, which stays in the arena.
        if (!c.editedTexts.empty()) {
            const auto edited = c.editedTexts.find(row);
            if (edited != c.editedTexts.end())
                return QVariant::fromValue(edited->second);
        }
        const uint32_t begin = c.offsets[row];
        return QVariant::fromValue(QString::fromUtf8(c.text.data() + begin, qsizetype(c.offsets[row + 1] - begin)));
    }
    case FieldType::Unknown: break;
    }
    return {};
}

QAnyStringView ResultSet::text(int row, int column) const
{
    const Column &c = m_columns[size_t(column)];
    row = at(row);
    if (c.type != FieldType::String || nullAt(c, row))
        return {};
    if (!c.editedTexts.empty()) {
        const auto edited = c.editedTexts.find(row);
        if (edited != c.editedTexts.end())
            return edited->second;
    }
    const uint32_t begin = c.offsets[row];
    return QUtf8StringView(c.text.data() + begin, qsizetype(c.offsets[row + 1] - begin));
}

double ResultSet::asFloat(int row, int column) const
{
    const Column &c = m_columns[size_t(column)];
    // Kept apart from `row`, because the default branch passes the shown row to value(), which
    // does its own mapping.
    const int stored = at(row);
    if (nullAt(c, stored))
        return 0.0;
    switch (c.type) {
    case FieldType::Integer: return double(intAt(c, stored));
    case FieldType::Float: return c.reals[size_t(stored)];
    // Straight from the stored day number or seconds: no QDateTime, no
    // time-zone lookup per row.
    case FieldType::Date: return double(intAt(c, stored) - DateNumberEpochJulianDay);
    case FieldType::DateTime:
        return dateNumberFromMilliseconds((intAt(c, stored) - DateNumberEpochJulianDay * secondsPerDay) * 1000);
    default: return value(row, column).toDouble();
    }
}

void ResultSet::setValue(int row, int column, const QVariant &value)
{
    Column &c = m_columns[size_t(column)];
    row = at(row);
    const bool null = !value.isValid() || value.isNull();
    // Done before the types part ways, so a non-null value also lifts an earlier null.
    markNull(c, row, null);
    // The arena is not rewritten, since a text of another length would shift all offsets after it.
    // The edit is kept beside it, and setting null drops that edit.
    if (c.type == FieldType::String) {
        if (null)
            c.editedTexts.erase(row);
        else
            c.editedTexts[row] = value.toString();
        return;
    }
    if (null) {
        if (c.storage == Storage::Ints)
            putInt(c, row, 0);
        else if (c.storage == Storage::Reals)
            c.reals[size_t(row)] = 0.0;
        return;
    }
    switch (c.type) {
    case FieldType::Integer:
        // An int (the grid's ticks, a bulk selection's 200,000 of them) is
        // read directly rather than through QVariant's conversions.
        putInt(c, row, value.typeId() == QMetaType::Int ? qint64(*static_cast<const int *>(value.constData()))
                       : value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float
                           ? std::llround(value.toDouble())
                           : value.toLongLong());
        break;
    case FieldType::Float: c.reals[row] = value.toDouble(); break;
    case FieldType::Date:
    case FieldType::DateTime: {
        const QDateTime dt = value.toDateTime();
        // A value that does not convert to a date is stored as NULL, undoing the mark made above.
        if (!dt.isValid()) {
            markNull(c, row, true);
            putInt(c, row, 0);
        } else {
            putInt(c, row, c.type == FieldType::Date ? dt.date().toJulianDay() : dateTimeSeconds(dt.date(), dt.time()));
        }
        break;
    }
    default: break;
    }
}

// --- arranging fetched rows

std::string_view ResultSet::textAt(const Column &c, int row) const
{
    // Reads the fetched characters and not editedTexts, which is why sorting and counting belong
    // before any edit.
    const uint32_t begin = c.offsets[size_t(row)];
    return {c.text.data() + begin, size_t(c.offsets[size_t(row) + 1] - begin)};
}

int ResultSet::compareRows(int column, int a, int b) const
{
    const Column &c = m_columns[size_t(column)];
    if (!c.nulls.empty()) {
        const bool nullA = nullAt(c, a), nullB = nullAt(c, b);
        // Puts nulls first: with only a null this is 0 - 1 = -1, and with both null 0, so the next
        // key decides.
        if (nullA || nullB)
            return int(nullB) - int(nullA);
    }
    switch (c.storage) {
    case Storage::Ints: {
        const qint64 x = intAt(c, a), y = intAt(c, b);
        return x < y ? -1 : x > y;
    }
    case Storage::Reals: {
        const double x = c.reals[size_t(a)], y = c.reals[size_t(b)];
        return x < y ? -1 : x > y;
    }
    case Storage::Text: {
        // UTF-8 bytes compare in the order of the characters' codes.
        const int r = textAt(c, a).compare(textAt(c, b));
        return r < 0 ? -1 : r > 0;
    }
    case Storage::None: break;
    }
    return 0;
}

void ResultSet::orderRows(const std::vector<int> &keys)
{
    // Sorting starts from arrival order each time, so an earlier order does not influence how
    // equal rows fall.
    m_order.clear();
    // Keys of whole numbers and times without nulls (codes, days, ids: the
    // usual ones) are read once into plain arrays; others compare in place.
    std::vector<std::vector<qint64>> ints(keys.size());
    for (size_t k = 0; k < keys.size(); ++k) {
        const Column &c = m_columns[size_t(keys[k])];
        // The key's array stays empty, which sends the comparison below to compareRows.
        if (c.storage != Storage::Ints || !c.nulls.empty())
            continue;
        ints[k].resize(size_t(m_rows));
        for (int row = 0; row < m_rows; ++row)
            ints[k][size_t(row)] = intAt(c, row);
    }
    std::vector<int> order(static_cast<size_t>(m_rows));
    std::iota(order.begin(), order.end(), 0);
    // Sorts row numbers, not rows. Key values 3, 1, 2 give the order 1, 2, 0: the row shown first
    // is stored row 1. The first key that differs decides.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (size_t k = 0; k < keys.size(); ++k) {
            if (!ints[k].empty()) {
                const qint64 x = ints[k][size_t(a)], y = ints[k][size_t(b)];
                if (x != y)
                    return x < y;
            } else if (const int r = compareRows(keys[k], a, b)) {
                return r < 0;
            }
        }
        return false;
    });
    // Row numbers already ascending mean nothing moved, so m_order stays empty and at() skips the
    // lookup.
    if (!std::is_sorted(order.begin(), order.end()))
        m_order = std::move(order);
}

// Groups the stored rows by value, then writes each row its group's size: values A, B, A form
// groups 0, 1, 0 of sizes 2 and 1, and the column reads 2, 1, 2. Results are in stored order, so
// they match whether or not the rows have been sorted.
int ResultSet::addCountColumn(const QString &name, int of)
{
    const Column &source = m_columns[size_t(of)];
    // A number's key is its bits (-0 counted with 0); a text is compared whole.
    const auto bits = [&](int row) -> quint64 {
        if (source.storage == Storage::Ints)
            return quint64(intAt(source, row));
        // Negative zero compares equal to 0.0 but has other bits, so it is replaced before the
        // bits are taken.
        const double v = source.reals[size_t(row)] == 0.0 ? 0.0 : source.reals[size_t(row)];
        quint64 b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    const bool text = source.storage == Storage::Text;
    const auto hashOf = [&](int row) -> size_t {
        return text ? std::hash<std::string_view>()(textAt(source, row)) : size_t(bits(row) * 0x9E3779B97F4A7C15ull);
    };
    const auto same = [&](int a, int b) { return text ? textAt(source, a) == textAt(source, b) : bits(a) == bits(b); };

    // Rows grouped by value in an open-addressed table of groups, each named
    // by its first row; the nulls are one group of their own.
    std::vector<int> groupOf(static_cast<size_t>(m_rows));
    std::vector<int> firstRow;
    std::vector<qint64> size;
    size_t capacity = 16;
    // At least twice as many slots as rows, so probing always meets a free one; 100 rows give 256.
    // A power of two lets the mask below stand in for a remainder.
    while (capacity < size_t(m_rows) * 2)
        capacity *= 2;
    std::vector<int> table(capacity, -1);
    int nullGroup = -1;
    for (int row = 0; row < m_rows; ++row) {
        int group;
        if (nullAt(source, row) || source.storage == Storage::None) {
            if (nullGroup < 0) {
                nullGroup = int(firstRow.size());
                firstRow.push_back(row);
                size.push_back(0);
            }
            group = nullGroup;
        } else {
            size_t i = hashOf(row) & (capacity - 1);
            // Steps to the next slot, wrapping at the end, until it finds the row's own group or a
            // free slot. Different values can share a starting slot, hence the full comparison.
            while (table[i] >= 0 && !same(firstRow[size_t(table[i])], row))
                i = (i + 1) & (capacity - 1);
            if (table[i] < 0) {
                table[i] = int(firstRow.size());
                firstRow.push_back(row);
                size.push_back(0);
            }
            group = table[i];
        }
        ++size[size_t(group)];
        groupOf[size_t(row)] = group;
    }
    // Adding a column may move the others, so `source` and the lambdas using it are finished with
    // by now.
    const int column = addColumn(name, FieldType::Integer);
    Column &c = m_columns[size_t(column)];
    c.ints.reserve(size_t(m_rows) * 8);
    for (const int group : groupOf) {
        const qint64 n = size[size_t(group)];
        c.ints.append(reinterpret_cast<const unsigned char *>(&n), sizeof n);
    }
    // The values bypassed appendInt, so the count is set by hand, and pack needs it. Packing
    // happens here because finish() has normally run already and must not pack this column a
    // second time.
    c.count = m_rows;
    pack(c);
    trim(c.ints);
    return column;
}

} // namespace orbex::db
