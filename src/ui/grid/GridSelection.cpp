/*
 * Turns selected grid cells into tab-separated text and into a count and sum. Rows here are
 * display rows, translated by the model into query rows before data is read; columns are model
 * columns, and the tick column is left out throughout. The text uses what the cells display, while
 * the sum reads the query's own values, so display rounding does not affect it. The figures are
 * computed first and put into words in a separate step that reads the column formats.
 */
#include "ui/grid/GridSelection.h"

#include "ui/NumberFormat.h"
#include "ui/grid/GridModel.h"

#include <QLocale>
#include <algorithm>

namespace orbex::ui {

namespace {

QString cellText(const GridModel &model, int displayRow, int column)
{
    QString text = model.displayText(model.queryRow(displayRow), column);
    // A tab or line break inside a cell would split it when pasted. Each character is replaced
    // singly, so a CR LF pair becomes two spaces.
    for (QChar &c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return text;
}

} // namespace

QString rowText(const GridModel &model, int displayRow, const std::vector<int> &columns)
{
    QStringList cells;
    for (int c : columns)
        if (c != model.tickColumn())
            cells << cellText(model, displayRow, c);
    // The line always ends in a line break, so lines for several rows can simply be joined.
    return cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
}

QString selectionText(const GridModel &model, const QItemSelection &selection, const std::vector<int> &columns)
{
    if (selection.isEmpty())
        return {};
    // Starting values that any range replaces: top begins past the last row, bottom before the
    // first.
    int top = model.rowCount();
    int bottom = -1;
    std::vector<int> chosen;
    for (int c : columns) {
        if (c == model.tickColumn())
            continue;
        // Walking `columns` rather than the ranges keeps the shown order and takes a column once,
        // however many ranges touch it.
        const bool any = std::any_of(selection.begin(), selection.end(),
                                     [c](const QItemSelectionRange &r) { return r.left() <= c && c <= r.right(); });
        if (any)
            chosen.push_back(c);
    }
    for (const QItemSelectionRange &r : selection) {
        top = std::min(top, r.top());
        bottom = std::max(bottom, r.bottom());
    }
    QString text;
    // Covers the whole block, gaps included, so columns stay aligned. With row 2 selected in the
    // first column and row 4 in the second, the lines are "a", tab; a lone tab; then tab, "b".
    for (int row = top; row <= bottom; ++row) {
        QStringList cells;
        for (int c : chosen) {
            const QModelIndex index = model.index(row, c);
            cells << (selection.contains(index) ? cellText(model, row, c) : QString());
        }
        text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return text;
}

SelectionFigures selectionFigures(const GridModel &model, const QItemSelection &selection)
{
    SelectionFigures figures;
    bool oneColumn = true;
    db::Query *query = model.query();
    for (const QItemSelectionRange &r : selection) {
        for (int c = r.left(); c <= r.right(); ++c) {
            if (c == model.tickColumn())
                continue;
            figures.cells += r.height();
            // -1 marks a column with nothing to sum: no query, not numeric, or a field the query
            // lacks. Its cells are still counted.
            const int field = query && model.isNumeric(c) ? query->fieldIndex(model.columns()[size_t(c)].field) : -1;
            if (field < 0)
                continue;
            for (int row = r.top(); row <= r.bottom(); ++row) {
                const int q = model.queryRow(row);
                // Rows without a query row and null values are left out of both the count of
                // numbers and the sum.
                if (q < 0 || query->isNull(q, field))
                    continue;
                ++figures.numbers;
                figures.sum += query->asFloat(q, field);
            }
            // The first summable column is remembered, and a different one later clears oneColumn.
            // Ranges in columns 3, 3 and 5 keep 3 for the second range, then end as -1.
            if (figures.numberColumn < 0 && oneColumn)
                figures.numberColumn = c;
            else if (figures.numberColumn != c)
                oneColumn = false;
        }
    }
    if (!oneColumn)
        figures.numberColumn = -1;
    return figures;
}

QString describeFigures(const GridModel &model, const SelectionFigures &figures)
{
    if (figures.cells < 2)
        return {};
    const QLocale &locale = notation();
    QString text = locale.toString(figures.cells) + QStringLiteral(" células");
    if (figures.numbers > 0) {
        // The column's display format comes first, then its footer format. Without either, or with
        // several numeric columns, the sum is written with as few decimals as it needs: 10 and
        // 35.5 give 45.5 in the module's notation.
        QString pattern = figures.numberColumn >= 0 ? model.columns()[size_t(figures.numberColumn)].displayFormat : QString();
        if (pattern.isEmpty() && figures.numberColumn >= 0)
            pattern = model.columns()[size_t(figures.numberColumn)].footerFormat;
        const QString sum = pattern.isEmpty() ? locale.toString(figures.sum, 'f', QLocale::FloatingPointShortest)
                                              : formatNumber(figures.sum, pattern);
        text += QStringLiteral(" · Soma: ") + sum;
    }
    return text;
}

} // namespace orbex::ui
