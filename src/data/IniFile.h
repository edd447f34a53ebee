#pragma once

// INI files as Windows workstations write them: "[section]" lines, then
// "key=value" lines; ";" starts a comment line. UTF-8 when the bytes decode
// as such, otherwise Latin-1.

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace orbex {

struct IniSection {
    QString name;
    QHash<QString, QString> values;   // keys and values trimmed, as written
};

// The file's sections in file order; empty when it cannot be read.
QList<IniSection> readIniFile(const QString &path);

// The value of `key` in the first section named `section`, both names
// matched without regard to case, as Windows does; nullopt when absent.
std::optional<QString> iniValue(const QList<IniSection> &sections, const QString &section, const QString &key);

} // namespace orbex
