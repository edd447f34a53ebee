#pragma once

#include <QDateTime>
#include <QLineEdit>

namespace orbex::ui {

// A date field with a blank mask, in the module's short date order
// (ui::shortDateFormat(), "dd/MM/yyyy"): date only ("  /  /    " when blank)
// or date and time ("  /  /       :  :  "). A date-and-time field whose date
// is blank and whose time is "00:00:00" counts as blank too: that is what
// such a field shows after only its time was filled.
//
// text() gives the mask text with its blanks, as the windows compare it
// (QLineEdit::text() through a base pointer drops the blanks, as Qt's
// input masks do).
class DateEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(Kind kind READ kind WRITE setKind)
public:
    enum Kind { Date, DateTime };
    Q_ENUM(Kind)

    explicit DateEdit(QWidget *parent = nullptr);
    explicit DateEdit(Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);

    QString text() const { return displayText(); }
    // The text of an empty field.
    QString blankText() const;
    bool isBlank() const;

    // Invalid when the field is blank or does not hold a real date (and time).
    // A date-only field gives its date at midnight.
    QDate date() const;
    QDateTime dateTime() const;
    // An invalid value clears the field.
    void setDate(const QDate &date);
    void setDateTime(const QDateTime &dateTime);

private:
    QString format() const;   // the QDateTime format of the text

    Kind m_kind = Date;
};

} // namespace orbex::ui
