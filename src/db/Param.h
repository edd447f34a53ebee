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
    // A number typed in a code field or read from a key: a whole value binds
    // as an integer, so that a key or code column compares with it through
    // its index (on PostgreSQL an integer column compared with a numeric
    // value is converted for each row); a fraction stays a floating number.
    void setAsNumber(double v);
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
