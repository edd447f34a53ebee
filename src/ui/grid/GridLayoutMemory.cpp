#include "ui/grid/GridLayoutMemory.h"

#include <QSettings>
#include <QStringList>
#include <QWidget>

namespace orbex::ui {

namespace {

// One file per user in the user's configuration folder (an INI file, the
// same on every platform).
QSettings settings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orbex"),
                     QStringLiteral("ControleQualidade"));
}

QString group(const QString &key)
{
    return QStringLiteral("Grades/") + key;
}

constexpr int MaxWidth = 4000;

} // namespace

QString gridLayoutKey(const QWidget *grid)
{
    if (!grid || grid->objectName().isEmpty())
        return {};
    QStringList path;
    const QWidget *window = grid->window();
    for (const QWidget *w = grid; w && w != window; w = w->parentWidget())
        if (!w->objectName().isEmpty())
            path.prepend(w->objectName());
    const QString windowName = window && !window->objectName().isEmpty() ? window->objectName()
                                                                          : QString::fromLatin1(window->metaObject()->className());
    path.prepend(windowName);
    // QSettings keys take '/' as groups; other separators stay in the name.
    return path.join(QLatin1Char('/')).replace(QLatin1Char('\\'), QLatin1Char('_'));
}

std::vector<RememberedColumn> readColumnLayout(const QString &key)
{
    if (key.isEmpty())
        return {};
    const QStringList entries = settings().value(group(key) + QStringLiteral("/colunas")).toStringList();
    std::vector<RememberedColumn> columns;
    for (const QString &entry : entries) {
        // FIELD:width:visible, the field last split off (a field name has no ':').
        const QStringList parts = entry.split(QLatin1Char(':'));
        bool widthOk = false;
        RememberedColumn c;
        if (parts.size() == 3) {
            c.field = parts[0];
            c.width = parts[1].toInt(&widthOk);
            c.visible = parts[2] != QLatin1String("0");
        }
        if (!widthOk || c.field.isEmpty() || c.width <= 0 || c.width > MaxWidth)
            return {};   // not ours, or damaged: the declared layout stands
        columns.push_back(c);
    }
    return columns;
}

void writeColumnLayout(const QString &key, const std::vector<RememberedColumn> &columns)
{
    if (key.isEmpty())
        return;
    QStringList entries;
    for (const RememberedColumn &c : columns)
        entries << c.field + QLatin1Char(':') + QString::number(c.width) + QLatin1Char(':')
                       + QLatin1Char(c.visible ? '1' : '0');
    settings().setValue(group(key) + QStringLiteral("/colunas"), entries);
}

void forgetColumnLayout(const QString &key)
{
    if (!key.isEmpty())
        settings().remove(group(key));
}

} // namespace orbex::ui
