/*
 * Gives each field type its fixed English name; Unknown and any value outside the enumeration
 * leave the switch and read "Unknown".
 */
#include "Types.h"

namespace orbex::db {

QString fieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::Integer: return QStringLiteral("Integer");
    case FieldType::Float: return QStringLiteral("Float");
    case FieldType::String: return QStringLiteral("String");
    case FieldType::Date: return QStringLiteral("Date");
    case FieldType::DateTime: return QStringLiteral("DateTime");
    case FieldType::Unknown: break;
    }
    return QStringLiteral("Unknown");
}

} // namespace orbex::db
