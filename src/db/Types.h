#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace orbex::db {

enum class Engine { SQLite = 1, PostgreSQL = 2 };

// The value kinds a parameter or a field can carry. Unknown: not yet typed
// (a parameter nobody bound) or not known from the engine.
enum class FieldType { Unknown, Integer, Float, String, Date, DateTime };

QString fieldTypeName(FieldType type);

} // namespace orbex::db
