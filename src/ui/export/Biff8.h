#pragma once

// The records of an Excel 97-2003 (BIFF8) workbook stream that the .xls
// writer needs: little-endian record bytes and the shared string table with
// its continuation records.

#include <QHash>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace orbex::ui::biff8 {

enum RecordId : uint16_t {
    kBof = 0x0809,
    kEof = 0x000A,
    kCodePage = 0x0042,
    kWindow1 = 0x003D,
    kDateMode = 0x0022,
    kFont = 0x0031,
    kFormat = 0x041E,
    kXf = 0x00E0,
    kStyle = 0x0293,
    kBoundSheet = 0x0085,
    kSst = 0x00FC,
    kContinue = 0x003C,
    kExtSst = 0x00FF,
    kColInfo = 0x007D,
    kDimensions = 0x0200,
    kLabelSst = 0x00FD,
    kNumber = 0x0203,
    kRk = 0x027E,
    kWindow2 = 0x023E,
    kPane = 0x0041,
};

// Longest body of one record; more goes on in CONTINUE records.
inline constexpr size_t kMaxRecordBody = 8224;

// Bytes of a stream, appended little-endian.
class Bytes {
public:
    std::string data;

    size_t size() const { return data.size(); }
    void u8(uint8_t v) { data.push_back(char(v)); }
    void u16(uint16_t v)
    {
        const char bytes[2] = {char(v), char(v >> 8)};
        data.append(bytes, 2);
    }
    void u32(uint32_t v)
    {
        const char bytes[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        data.append(bytes, 4);
    }
    void f64(double v);
    void zeros(size_t n) { data.append(n, '\0'); }
    // A record header; the body follows.
    void header(uint16_t id, size_t bodySize)
    {
        u16(id);
        u16(uint16_t(bodySize));
    }
    // Characters of a string, one byte each when `compressed` (all Latin-1),
    // else UTF-16.
    void chars(const QString &text, qsizetype from, qsizetype count, bool compressed);
    void patch32(size_t at, uint32_t v);
};

// True when every character of the text fits in one byte (Latin-1), which
// BIFF8 stores compressed.
bool isCompressible(const QString &text);

// A string with a one-byte length (font and sheet names): length, flags, chars.
void shortString(Bytes &out, const QString &text);
// A string with a two-byte length (number formats).
void longString(Bytes &out, const QString &text);

// Cell values: RK holds whole numbers of 30 bits in 4 bytes (10-byte body),
// anything else is a NUMBER (14-byte body).
bool fitsRk(double value);
inline size_t numberRecordSize(double value) { return fitsRk(value) ? 4 + 10 : 4 + 14; }
inline constexpr size_t kLabelSstRecordSize = 4 + 10;
void numberCell(Bytes &out, uint16_t row, uint16_t column, uint16_t xf, double value);
void labelSstCell(Bytes &out, uint16_t row, uint16_t column, uint16_t xf, uint32_t index);

// The workbook's shared string table: each distinct text once, cells refer to
// it by index.
class SharedStrings {
public:
    // Counts one more cell with this text and gives its index.
    uint32_t add(const QString &text);
    // The index of a text added before.
    uint32_t indexOf(const QString &text) const { return m_index.value(text); }
    size_t uniqueCount() const { return m_strings.size(); }

    // SST, its CONTINUE records and EXTSST, appended to `out` whose size is
    // the position in the workbook stream (EXTSST records positions). A
    // string's characters may go on in the next CONTINUE record, never one
    // split in two, and a string's header never is.
    void write(Bytes &out) const;

private:
    QHash<QString, uint32_t> m_index;
    std::vector<QString> m_strings;
    uint32_t m_references = 0;
};

} // namespace orbex::ui::biff8
