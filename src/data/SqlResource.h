#pragma once

// The SQL the windows keep beside them as resources (":/quality/X.sql"), as
// the original's form definitions held their statements. A file holds one
// statement, or a window's several statements as sections, each opened by a
// line "-- @Name" and running to the next such line (other "--" lines of a
// section are left out).

#include <QString>

namespace orbex {

// The whole text of the resource. A missing resource is a build fault:
// std::logic_error.
QString sqlResource(const QString &path);
// One section of the resource; a missing section is std::logic_error too.
QString sqlResource(const QString &path, const QString &section);

// One resource file named once: `const SqlFile sql(":/quality/X.sql"); sql("Name")`.
class SqlFile {
public:
    explicit SqlFile(QString path) : m_path(std::move(path)) {}
    QString operator()(const QString &section) const { return sqlResource(m_path, section); }
    QString operator()(const char *section) const { return sqlResource(m_path, QLatin1String(section)); }
    QString whole() const { return sqlResource(m_path); }

private:
    QString m_path;
};

} // namespace orbex
