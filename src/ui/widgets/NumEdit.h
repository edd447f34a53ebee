#pragma once

#include <QLineEdit>

namespace orbex::ui {

// The numeric edit of every code and quantity field. Its value is a floating
// number: an empty or non-numeric text reads 0. The user may type only digits,
// a leading minus and, when Decimals > 0, one decimal separator of the
// workstation's locale followed by at most Decimals digits; a paste that
// breaks the rule is refused whole. Right-aligned unless the window says
// otherwise. With ShowSeparator the value shows thousands separators while
// the field has no focus ("1.234,5" in pt_BR) and the plain digits while the
// user edits it ("1234,5"). Tag is the component tag windows keep an
// identifier in (a lookup group's code stands for it).
class NumEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(double Value READ Value WRITE setValue)
    Q_PROPERTY(int Decimals READ Decimals WRITE setDecimals)
    Q_PROPERTY(bool ShowSeparator READ ShowSeparator WRITE setShowSeparator)
    Q_PROPERTY(qint64 Tag READ Tag WRITE setTag)
public:
    explicit NumEdit(QWidget *parent = nullptr);

    double Value() const;
    // The value as a whole code (a code field's key): the fraction dropped, and
    // a value beyond the range of the identifiers kept beyond it (it then
    // matches nothing) instead of wrapping around.
    qint64 code() const { return wholeCode(Value()); }
    static qint64 wholeCode(double value);
    void setValue(double value);

    int Decimals() const { return m_decimals; }
    void setDecimals(int decimals);

    bool ShowSeparator() const { return m_showSeparator; }
    void setShowSeparator(bool show);

    qint64 Tag() const { return m_tag; }
    void setTag(qint64 tag) { m_tag = tag; }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // The text as shown without focus (grouped) or while editing (plain).
    QString formatted(double value, bool grouped) const;
    void showGrouped(bool grouped);

    int m_decimals = 0;
    bool m_showSeparator = false;
    qint64 m_tag = 0;
};

} // namespace orbex::ui
