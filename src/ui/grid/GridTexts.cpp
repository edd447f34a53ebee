#include "ui/grid/GridTexts.h"

#include "db/Query.h"
#include "ui/NumberFormat.h"

#include <QCollator>
#include <QHash>
#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <numeric>
#include <optional>
#include <type_traits>

namespace orbex::ui {

std::vector<char16_t> &TextList::chars()
{
    if (m_chars.use_count() > 1)
        m_chars = std::make_shared<std::vector<char16_t>>(*m_chars);
    return *m_chars;
}

void TextList::reserve(qsizetype texts, qsizetype characters)
{
    m_spans.reserve(size_t(texts));
    chars().reserve(size_t(characters));
}

void TextList::append(QStringView text)
{
    std::vector<char16_t> &to = chars();
    m_spans.push_back({uint32_t(to.size()), uint32_t(text.size())});
    to.insert(to.end(), text.utf16(), text.utf16() + text.size());
}

void TextList::append(QLatin1StringView text)
{
    std::vector<char16_t> &to = chars();
    m_spans.push_back({uint32_t(to.size()), uint32_t(text.size())});
    for (const char c : text)
        to.push_back(char16_t(static_cast<unsigned char>(c)));
}

TextList TextList::picked(const std::vector<unsigned char> &keep, bool blankFirst) const
{
    TextList list;
    list.m_chars = m_chars;
    list.m_spans.reserve(m_spans.size() + 1);
    if (blankFirst)
        list.m_spans.push_back({0, 0});
    for (size_t i = 0; i < m_spans.size(); ++i)
        if (keep[i])
            list.m_spans.push_back(m_spans[i]);
    return list;
}

namespace {

// A text of plain characters, as its bytes (ASCII).
struct Plain {
    const char *data = nullptr;
    uint32_t size = 0;
    QLatin1StringView view() const { return QLatin1StringView(data, qsizetype(size)); }
    bool operator==(const Plain &other) const
    {
        return size == other.size && std::memcmp(data, other.data, size) == 0;
    }
};

// The collation's order of the plain characters: each printable ASCII
// character's weight at the collation's first level, a capital sharing its
// small letter's (the case counts only between texts otherwise equal, the
// small letter first). Taken from the collator itself, so that it is the
// workstation's order, and checked against it on short texts: a character
// the collator orders in another way (ignores it, or weighs it by its
// neighbours) gets no weight, and texts holding it are left to the collator.
class PlainWeights {
public:
    static const PlainWeights &instance()
    {
        static const PlainWeights weights;
        return weights;
    }

    // 0: not a plain character.
    uint8_t operator[](unsigned char c) const { return c < 128 ? m_weight[c] : 0; }

    bool isPlain(QLatin1StringView text) const
    {
        for (const char c : text)
            if (!(*this)[static_cast<unsigned char>(c)])
                return false;
        return true;
    }

    // The collation's comparison of two plain texts (<0, 0, >0).
    int compare(Plain a, Plain b) const
    {
        const uint32_t common = std::min(a.size, b.size);
        for (uint32_t i = 0; i < common; ++i) {
            const uint8_t wa = (*this)[static_cast<unsigned char>(a.data[i])];
            const uint8_t wb = (*this)[static_cast<unsigned char>(b.data[i])];
            if (wa != wb)
                return wa < wb ? -1 : 1;
        }
        if (a.size != b.size)
            return a.size < b.size ? -1 : 1;
        return caseCompare(a, b);
    }

    // Texts of the same weights differ only in the case of their letters:
    // the first small letter against a capital comes first.
    static int caseCompare(Plain a, Plain b)
    {
        for (uint32_t i = 0; i < a.size; ++i)
            if (a.data[i] != b.data[i])
                return a.data[i] > b.data[i] ? -1 : 1;   // 'a' (97) before 'A' (65)
        return 0;
    }

    // The weights of the 8 characters from `from` on, the first in the
    // highest byte; 0 past the end (before every character).
    uint64_t chunk(Plain text, uint32_t from) const
    {
        uint64_t key = 0;
        const uint32_t end = std::min(text.size, from + 8);
        for (uint32_t i = from; i < end; ++i)
            key |= uint64_t((*this)[static_cast<unsigned char>(text.data[i])]) << (56 - 8 * (i - from));
        return key;
    }

private:
    PlainWeights()
    {
        const QCollator collator{notation()};
        std::vector<char> chars;
        for (char c = 0x20; c < 0x7f; ++c)
            chars.push_back(c);
        const auto single = [](char c) { return QString(QLatin1Char(c)); };
        std::stable_sort(chars.begin(), chars.end(),
                         [&](char a, char b) { return collator.compare(single(a), single(b)) < 0; });
        uint8_t weight = 0;
        std::vector<char> tied;   // characters the collator cannot tell apart
        for (size_t i = 0; i < chars.size(); ++i) {
            const char c = chars[i];
            const bool capital = c >= 'A' && c <= 'Z' && i > 0 && chars[i - 1] == c + ('a' - 'A');
            if (i > 0 && collator.compare(single(chars[i - 1]), single(c)) == 0)
                tied.insert(tied.end(), {chars[i - 1], c});
            m_weight[size_t(c)] = capital ? weight : ++weight;
        }
        for (const char c : tied)
            m_weight[size_t(c)] = 0;
        for (const char c : chars)
            if (m_weight[size_t(c)] && !agreesWith(collator, c))
                m_weight[size_t(c)] = 0;
    }

    // Whether texts holding `c` beside letters of both cases, digits and
    // spaces compare here as the collator compares them.
    bool agreesWith(const QCollator &collator, char c) const
    {
        const QByteArray s(1, c);
        const QByteArray texts[] = {s, s + s, s + "a", "a" + s, s + "A", "A" + s, "a" + s + "b", "ab", "aB", "Ab",
                                    s + " ", " " + s, s + "0", "0" + s, s + "z", "Z" + s + "Z"};
        for (const QByteArray &a : texts) {
            for (const QByteArray &b : texts) {
                if (&b <= &a)
                    continue;   // each pair once: the collator is symmetric
                const Plain pa{a.constData(), uint32_t(a.size())}, pb{b.constData(), uint32_t(b.size())};
                if (!isPlain(pa.view()) || !isPlain(pb.view()))
                    return false;
                const int mine = compare(pa, pb);
                const int theirs = collator.compare(QString::fromLatin1(a), QString::fromLatin1(b));
                if ((mine < 0) != (theirs < 0) || (mine > 0) != (theirs > 0))
                    return false;
            }
        }
        return true;
    }

    std::array<uint8_t, 128> m_weight{};
};

// A plain text's row and the weights of 8 of its characters.
struct Entry {
    uint64_t key;
    uint32_t row;
};

// Orders entries by key: by their bytes from the lowest, a pass per byte
// that differs among them (a radix sort: no comparison of texts at all).
void sortByKey(Entry *first, Entry *last)
{
    const size_t n = size_t(last - first);
    if (n < 256) {
        std::sort(first, last, [](const Entry &a, const Entry &b) { return a.key < b.key; });
        return;
    }
    std::vector<std::array<uint32_t, 256>> counts(8);
    for (const Entry *e = first; e != last; ++e)
        for (int byte = 0; byte < 8; ++byte)
            ++counts[size_t(byte)][(e->key >> (8 * byte)) & 0xff];
    std::vector<Entry> buffer(n);
    Entry *from = first;
    Entry *to = buffer.data();
    for (int byte = 0; byte < 8; ++byte) {
        std::array<uint32_t, 256> &count = counts[size_t(byte)];
        if (count[(first->key >> (8 * byte)) & 0xff] == n)
            continue;   // the same byte in every key
        uint32_t start = 0;
        for (uint32_t &c : count)
            start += std::exchange(c, start);
        for (const Entry *e = from; e != from + n; ++e)
            to[count[(e->key >> (8 * byte)) & 0xff]++] = *e;
        std::swap(from, to);
    }
    if (from != first)
        std::copy(from, from + n, first);
}

// Orders entries [first, last), equal in their characters before `from`,
// by the collation: by the next 8 characters' weights, the entries alike
// there by the ones after; texts of equal weights throughout by case.
void sortPlain(Entry *first, Entry *last, uint32_t from, const std::vector<Plain> &texts, const PlainWeights &weights)
{
    if (from > 0)
        for (Entry *e = first; e != last; ++e)
            e->key = weights.chunk(texts[e->row], from);
    sortByKey(first, last);
    for (Entry *run = first; run != last;) {
        Entry *end = run + 1;
        while (end != last && end->key == run->key)
            ++end;
        if (end - run > 1) {
            if (run->key & 0xff) {
                sortPlain(run, end, from + 8, texts, weights);   // the texts go on
            } else {
                // Ended alike: the same text (a repeated value), or case apart.
                const Plain &text = texts[run->row];
                const bool same = std::all_of(run + 1, end, [&](const Entry &e) { return texts[e.row] == text; });
                if (!same)
                    std::sort(run, end, [&](const Entry &a, const Entry &b) {
                        return PlainWeights::caseCompare(texts[a.row], texts[b.row]) < 0;
                    });
            }
        }
        run = end;
    }
}

// Where a query row's text is, when it is plain (edited texts, kept as
// UTF-16, are copied as bytes into `copies`); nothing when it is not.
std::optional<Plain> plainText(QAnyStringView text, const PlainWeights &weights, std::deque<QByteArray> &copies)
{
    return text.visit([&](auto view) -> std::optional<Plain> {
        using View = std::decay_t<decltype(view)>;
        if constexpr (std::is_same_v<View, QStringView>) {
            QByteArray bytes(view.size(), Qt::Uninitialized);
            for (qsizetype i = 0; i < view.size(); ++i) {
                const char16_t u = view[i].unicode();
                if (u >= 128 || !weights[static_cast<unsigned char>(u)])
                    return std::nullopt;
                bytes[i] = char(u);
            }
            copies.push_back(std::move(bytes));
            return Plain{copies.back().constData(), uint32_t(copies.back().size())};
        } else {
            const char *data = reinterpret_cast<const char *>(view.data());
            const Plain plain{data, uint32_t(view.size())};
            if (!weights.isPlain(plain.view()))
                return std::nullopt;
            return plain;
        }
    });
}

// The collation's order with the plain order between texts it finds equal.
bool collatedBefore(const QCollator &collator, QStringView a, QStringView b)
{
    const int c = collator.compare(a, b);
    return c != 0 ? c < 0 : a < b;
}

} // namespace

CollatedTexts collateTexts(const db::Query &query, int field)
{
    const PlainWeights &weights = PlainWeights::instance();
    const int rows = query.rowCount();
    CollatedTexts result;
    result.rank.assign(size_t(rows), -1);

    // The rows split: plain texts (most columns of codes and numbers kept
    // as text hold nothing else) and the others, each distinct one once.
    std::vector<Plain> plain(static_cast<size_t>(rows));
    std::vector<Entry> entries;
    entries.reserve(size_t(rows));
    std::deque<QByteArray> copies;
    QHash<QString, int> otherIds;
    std::vector<QString> others;
    std::vector<std::pair<int, int>> otherRows;   // row, distinct other
    for (int r = 0; r < rows; ++r) {
        if (query.isNull(r, field))
            continue;
        const QAnyStringView text = query.text(r, field);
        if (const std::optional<Plain> p = plainText(text, weights, copies)) {
            plain[size_t(r)] = *p;
            entries.push_back({weights.chunk(*p, 0), uint32_t(r)});
            continue;
        }
        const QString other = text.toString();
        auto found = otherIds.constFind(other);
        if (found == otherIds.constEnd()) {
            found = otherIds.insert(other, int(others.size()));
            others.push_back(other);
        }
        otherRows.emplace_back(r, *found);
    }

    // The plain texts in order, each distinct one once.
    sortPlain(entries.data(), entries.data() + entries.size(), 0, plain, weights);
    std::vector<uint32_t> distinctPlain;   // an entry of each distinct plain text, in order
    std::vector<uint32_t> plainOfEntry(entries.size());
    for (size_t e = 0; e < entries.size(); ++e) {
        if (distinctPlain.empty() || !(plain[entries[distinctPlain.back()].row] == plain[entries[e].row]))
            distinctPlain.push_back(uint32_t(e));
        plainOfEntry[e] = uint32_t(distinctPlain.size() - 1);
    }

    // The others by the collator, each then placed among the plain texts.
    const QCollator collator{notation()};
    std::vector<int> otherOrder(others.size());
    std::iota(otherOrder.begin(), otherOrder.end(), 0);
    std::vector<size_t> placeOf(others.size());   // how many plain texts come before it
    if (!others.empty()) {
        std::vector<QCollatorSortKey> keys;
        keys.reserve(others.size());
        for (const QString &text : others)
            keys.push_back(collator.sortKey(text));
        std::sort(otherOrder.begin(), otherOrder.end(), [&](int a, int b) {
            const int c = keys[size_t(a)].compare(keys[size_t(b)]);
            return c != 0 ? c < 0 : others[size_t(a)] < others[size_t(b)];
        });
        const auto plainAt = [&](size_t distinct) {
            return QString(plain[entries[distinctPlain[distinct]].row].view());
        };
        size_t from = 0;
        for (const int o : otherOrder) {
            // A binary search from the last one's place: the others come in order.
            size_t low = from, high = distinctPlain.size();
            while (low < high) {
                const size_t middle = low + (high - low) / 2;
                if (collatedBefore(collator, others[size_t(o)], plainAt(middle)))
                    high = middle;
                else
                    low = middle + 1;
            }
            placeOf[size_t(o)] = from = low;
        }
    }

    // Ranks and the texts in rank order: the plain ones and the others merged.
    std::vector<int> plainRank(distinctPlain.size());
    std::vector<int> otherRank(others.size());
    qsizetype characters = 0;
    for (const uint32_t e : distinctPlain)
        characters += plain[entries[e].row].size;
    for (const QString &text : others)
        characters += text.size();
    result.texts.reserve(qsizetype(distinctPlain.size() + others.size()), characters);
    size_t nextOther = 0;
    const auto appendOthersBefore = [&](size_t place) {
        while (nextOther < otherOrder.size() && placeOf[size_t(otherOrder[nextOther])] <= place) {
            const int o = otherOrder[nextOther++];
            otherRank[size_t(o)] = int(result.texts.size());
            result.texts.append(QStringView(others[size_t(o)]));
        }
    };
    for (size_t d = 0; d < distinctPlain.size(); ++d) {
        appendOthersBefore(d);
        plainRank[d] = int(result.texts.size());
        result.texts.append(plain[entries[distinctPlain[d]].row].view());
    }
    appendOthersBefore(distinctPlain.size());

    for (size_t e = 0; e < entries.size(); ++e)
        result.rank[entries[e].row] = plainRank[plainOfEntry[e]];
    for (const auto &[row, o] : otherRows)
        result.rank[size_t(row)] = otherRank[size_t(o)];
    return result;
}

} // namespace orbex::ui
