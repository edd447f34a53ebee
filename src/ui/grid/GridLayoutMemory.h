#pragma once

// What a grid remembers of its columns between openings: their order, widths
// and visibility, per user (the user's configuration folder, QSettings) and
// per window. Filters, sort and ticks are never remembered. Internal to the
// grid.

#include <QString>
#include <vector>

class QWidget;

namespace orbex::ui {

struct RememberedColumn {
    QString field;
    int width = 0;
    bool visible = true;
};

// The key of a grid: its window's name and the names of the widgets between
// (empty when the grid has no name of its own to tell it from its siblings).
QString gridLayoutKey(const QWidget *grid);

// The columns in the order the user left them; empty when none is remembered
// or what is stored cannot be read.
std::vector<RememberedColumn> readColumnLayout(const QString &key);
void writeColumnLayout(const QString &key, const std::vector<RememberedColumn> &columns);
void forgetColumnLayout(const QString &key);

} // namespace orbex::ui
