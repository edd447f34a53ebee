/*
 * Loads SQL text from resources and serves it whole or by section. The section form parses a file
 * on first use and answers later calls from a static cache; the whole-text form reads the file
 * each time.
 */
#include "data/SqlResource.h"

#include <QFile>
#include <QHash>
#include <QStringList>
#include <stdexcept>

namespace orbex {

namespace {

using Sections = QHash<QString, QString>;

Sections parse(const QString &text)
{
    Sections found;
    QString current;
    QStringList lines;
    // Stores the section collected so far; before the first header there is none. A repeated name
    // replaces the earlier section.
    const auto keep = [&] {
        if (!current.isEmpty())
            found.insert(current, lines.join(QLatin1Char('\n')).trimmed());
    };
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // The header must start in the first column; an indented one is dropped like other comment
        // lines.
        if (line.startsWith(QLatin1String("-- @"))) {
            keep();
            current = line.mid(4).trimmed();
            lines.clear();
        } else if (!current.isEmpty() && !line.trimmed().startsWith(QLatin1String("--"))) {
            lines << line;
        }
    }
    // The last section has no header after it to store it.
    keep();
    return found;
}

} // namespace

QString sqlResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::logic_error("missing SQL resource " + path.toStdString());
    return QString::fromUtf8(file.readAll());
}

QString sqlResource(const QString &path, const QString &section)
{
    // Resources never change while the module runs: each file is read once
    // (windows run on the user-interface thread only).
    static QHash<QString, Sections> files;
    auto file = files.constFind(path);
    // A missing file throws before the insert, so no empty entry is cached.
    if (file == files.constEnd())
        file = files.insert(path, parse(sqlResource(path)));
    const auto found = file->constFind(section);
    if (found == file->constEnd())
        throw std::logic_error("missing SQL section " + section.toStdString() + " in " + path.toStdString());
    return *found;
}

} // namespace orbex
