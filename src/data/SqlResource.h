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

} // namespace orbex
