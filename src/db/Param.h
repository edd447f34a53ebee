#pragma once

#include "Types.h"

namespace orbex::db {

// A named, typed statement parameter. A name used several times in the text
// is one Param: every occurrence carries its value.
class Param {
public:
    Param() = default;
    explicit Param(const QString &name) : m_name(name) {}

    const QString &name() const { return m_name; }
    FieldType type() const { return m_type; }
    bool isNull() const { return m_value.isNull(); }
    const QVariant &value() const { return m_value; }

    void setAsInteger(qint64 v);
    void setAsFloat(double v);
    void setAsString(const QString &v);
    // A text the writers store as the product's server did: an empty one
    // (or a null QString) is a NULL of type String, anything else the text.
    void setAsStringOrNull(const QString &v);
    void setAsDate(const QDate &v);
    void setAsDateTime(const QDateTime &v);
    // A typed null.
    void setNull(FieldType type);
    void clear();   // untyped null

private:
    QString m_name;
    FieldType m_type = FieldType::Unknown;
    QVariant m_value;
};

} // namespace orbex::db
