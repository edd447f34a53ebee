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
#include <vector>

namespace orbex::db {
class Query;
}

namespace orbex::ui {

// Texts side by side in one block of characters: 200,000 of them cost two
// allocations, not 200,000.
class TextList {
public:
    void reserve(qsizetype texts, qsizetype characters);
    void append(QStringView text);
    void append(QLatin1StringView text);
    qsizetype size() const { return qsizetype(m_ends.size()); }
    bool isEmpty() const { return m_ends.empty(); }
    QStringView at(qsizetype i) const
    {
        const qsizetype begin = i == 0 ? 0 : m_ends[size_t(i) - 1];
        return QStringView(m_chars).sliced(begin, m_ends[size_t(i)] - begin);
    }
    qsizetype characters() const { return m_chars.size(); }

private:
    QString m_chars;
    std::vector<qsizetype> m_ends;   // where each text ends in m_chars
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
