/*
 * Appends BIFF8 records to a growing byte buffer: number and text cells, length-prefixed strings
 * and the shared string table. A cell's body length is known beforehand and goes straight into its
 * header; the string table's is not, so RecordStream writes a zero length and fills it in when the
 * record closes. Texts go through SharedStrings::add before write stores the table, and the index
 * add returns is what a text cell carries.
 */
#include "ui/export/Biff8.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace orbex::ui::biff8 {

void Bytes::f64(double v)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    // Low word first, so the eight bytes come out little-endian: 1.0, whose bits are
    // 0x3FF0000000000000, ends in F0 3F.
    u32(uint32_t(bits));
    u32(uint32_t(bits >> 32));
}

void Bytes::chars(const QString &text, qsizetype from, qsizetype count, bool compressed)
{
    const QChar *c = text.constData() + from;
    if (compressed) {
        for (qsizetype i = 0; i < count; ++i)
            u8(uint8_t(c[i].unicode()));
    } else {
        for (qsizetype i = 0; i < count; ++i)
            u16(c[i].unicode());
    }
}

// Overwrites four bytes already in the buffer, low byte first, so at + 4 must not pass its end.
void Bytes::patch32(size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        data[at + size_t(i)] = char(uint8_t(v >> (8 * i)));
}

bool isCompressible(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
}

// The length counts UTF-16 units and goes into one byte, so the text may have at most 255 of them.
void shortString(Bytes &out, const QString &text)
{
    const bool compressed = isCompressible(text);
    out.u8(uint8_t(text.size()));
    out.u8(compressed ? 0 : 1);
    out.chars(text, 0, text.size(), compressed);
}

void longString(Bytes &out, const QString &text)
{
    const bool compressed = isCompressible(text);
    out.u16(uint16_t(text.size()));
    out.u8(compressed ? 0 : 1);
    out.chars(text, 0, text.size(), compressed);
}

bool fitsRk(double value)
{
    return value == std::floor(value) && value >= -536870912.0 && value <= 536870911.0;
}

void numberCell(Bytes &out, uint16_t row, uint16_t column, uint16_t xf, double value)
{
    // As RK, 5 is stored as 5 * 4 + 2 = 22. The value passes through int32_t because converting a
    // negative double straight to unsigned is undefined. Both body lengths must stay in step with
    // numberRecordSize.
    if (fitsRk(value)) {
        out.header(kRk, 10);
        out.u16(row);
        out.u16(column);
        out.u16(xf);
        // A whole number: the 30-bit integer shifted past the two flag bits,
        // "integer" set, "divided by 100" clear.
        out.u32((uint32_t(int32_t(value)) << 2) | 0x2);
        return;
    }
    out.header(kNumber, 14);
    out.u16(row);
    out.u16(column);
    out.u16(xf);
    out.f64(value);
}

void labelSstCell(Bytes &out, uint16_t row, uint16_t column, uint16_t xf, uint32_t index)
{
    out.header(kLabelSst, 10);
    out.u16(row);
    out.u16(column);
    out.u16(xf);
    out.u32(index);
}

// Adding "A", "B", "A" returns 0, 1, 0 and leaves three references to two strings. An index is the
// text's position in m_strings, so that vector and m_index must grow together.
uint32_t SharedStrings::add(const QString &text)
{
    ++m_references;
    const auto found = m_index.constFind(text);
    if (found != m_index.cend())
        return *found;
    const auto index = uint32_t(m_strings.size());
    m_index.insert(text, index);
    m_strings.push_back(text);
    return index;
}

namespace {

// Writes records of at most kMaxRecordBody bytes, starting a CONTINUE record
// when the body is full; the caller decides where a split may fall.
class RecordStream {
public:
    RecordStream(Bytes &out, uint16_t id)
        : m_out(out)
    {
        begin(id);
    }
    ~RecordStream() { finish(); }

    size_t room() const { return kMaxRecordBody - (m_out.size() - m_bodyStart); }
    size_t recordStart() const { return m_bodyStart - 4; }
    void startContinue()
    {
        finish();
        begin(kContinue);
    }
    Bytes &out() { return m_out; }

private:
    void begin(uint16_t id)
    {
        m_out.header(id, 0);
        m_bodyStart = m_out.size();
    }
    void finish()
    {
        // Patches the length field, the last two header bytes, low byte first. The body start is
        // kept as an offset because the buffer may reallocate as it grows.
        const size_t body = m_out.size() - m_bodyStart;
        m_out.data[m_bodyStart - 2] = char(uint8_t(body));
        m_out.data[m_bodyStart - 1] = char(uint8_t(body >> 8));
    }

    Bytes &m_out;
    size_t m_bodyStart = 0;
};

struct Bucket {
    uint32_t streamPosition;
    uint16_t offsetInRecord;
};

} // namespace

void SharedStrings::write(Bytes &out) const
{
    // EXTSST indexes every dsst-th string, in at most 128 buckets.
    const size_t perBucket = std::max<size_t>(8, m_strings.size() / 128 + 1);
    // 2000 strings give 2000 / 128 + 1 = 16 per bucket, hence 125 buckets. The inner scope makes
    // the RecordStream destructor close the last record before the EXTSST header is appended.
    std::vector<Bucket> buckets;
    {
        RecordStream sst(out, kSst);
        out.u32(m_references);
        out.u32(uint32_t(m_strings.size()));
        for (size_t i = 0; i < m_strings.size(); ++i) {
            const QString &text = m_strings[i];
            const bool compressed = isCompressible(text);
            const size_t charSize = compressed ? 1 : 2;
            // The header (length and flags) and the first character (a
            // surrogate pair, perhaps) stay together.
            if (sst.room() < 3 + 2 * charSize)
                sst.startContinue();
            // Taken after a possible startContinue, so the position and the offset, which counts
            // the 4-byte record header, refer to the record that really holds the string.
            if (i % perBucket == 0)
                buckets.push_back({uint32_t(out.size()), uint16_t(out.size() - sst.recordStart())});
            out.u16(uint16_t(text.size()));
            out.u8(compressed ? 0 : 1);
            qsizetype done = 0;
            while (done < text.size()) {
                // A one-byte text of 10000 characters that comes first in the table puts 8224 - 8
                // - 3 = 8213 of them in the SST record and 1787 in a CONTINUE. A wide text may
                // leave one byte of the record unused.
                qsizetype count = std::min(qsizetype(sst.room() / charSize), text.size() - done);
                // Nor are the two halves of a surrogate pair parted.
                if (count > 0 && done + count < text.size() && text.at(done + count - 1).isHighSurrogate())
                    --count;
                if (count == 0) {
                    // The rest goes on in a CONTINUE record that restates
                    // the characters' width.
                    sst.startContinue();
                    out.u8(compressed ? 0 : 1);
                    continue;
                }
                out.chars(text, done, count, compressed);
                done += count;
            }
        }
    }
    out.header(kExtSst, 2 + 8 * buckets.size());
    out.u16(uint16_t(perBucket));
    for (const Bucket &bucket : buckets) {
        out.u32(bucket.streamPosition);
        out.u16(bucket.offsetInRecord);
        out.u16(0);
    }
}

} // namespace orbex::ui::biff8
