#pragma once

// A text column's distinct texts in the workstation's collation, and the
// list they are kept in. Internal to the grid.
//
// Costs, for a column of 200,000 distinct texts (box and label numbers):
// the texts are read where the query keeps them, never copied one by one;
// those made of plain characters (ASCII letters, digits, spaces and
// punctuation) are ordered by the collation's weights of their characters,
// the rest by the collator itself (QCollator) and placed among them.

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace orbex::db {
class Query;
}

namespace orbex::ui {

// Texts side by side in one block of characters: 200,000 of them cost a
// few allocations, not 200,000; a list picked from another shares its
// characters.
class TextList {
public:
    void reserve(qsizetype texts, qsizetype characters);
    void append(QStringView text);
    void append(QLatin1StringView text);
    qsizetype size() const { return qsizetype(m_spans.size()); }
    bool isEmpty() const { return m_spans.empty(); }
    QStringView at(qsizetype i) const
    {
        const Span span = m_spans[size_t(i)];
        return QStringView(m_chars->data() + span.begin, qsizetype(span.size));
    }
    // The texts whose `keep` is set, in order, after an empty one when
    // `blankFirst`.
    TextList picked(const std::vector<unsigned char> &keep, bool blankFirst) const;

private:
    struct Span {
        uint32_t begin;
        uint32_t size;
    };
    std::vector<char16_t> &chars();   // to append to: this list's own

    std::shared_ptr<std::vector<char16_t>> m_chars = std::make_shared<std::vector<char16_t>>();
    std::vector<Span> m_spans;
};

// A text field's distinct texts in the order of the workstation's collation
// (notation()), texts it finds equal in plain order; `rank` gives each query
// row its text's place in `texts`, -1 for a null.
struct CollatedTexts {
    std::vector<int> rank;
    TextList texts;
};
CollatedTexts collateTexts(const db::Query &query, int field);

} // namespace orbex::ui
