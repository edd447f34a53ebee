#pragma once

// A code field: an edit holding a typed code of some registry, the button that
// searches the registry, and the label that shows the code's description. The
// one mechanism behind every code field of the windows, whatever their
// controls are named (edtX/btnX/txtX, Edt_X/SpB_X/Lbl_X...): the window hands
// the controls over explicitly, checked when it builds the field.
//
//  - The button's click, and F3 in the edit whatever the shift state, run the
//    search: the focus goes to the edit (a field that refuses to be left
//    cancels it), the search dialog opens on the list statement, and a chosen
//    row's code is written into the edit and checked at once.
//  - Leaving the edit runs the check: an empty code (empty text or 0) shows
//    the empty text and reads nothing; a code of more digits than the
//    registries' codes hold (18) is refused the field's way unread; any other code is looked up by the
//    check statement, then the found row passes the field's rules in order;
//    the first that fails is refused the field's way. A found code shows the
//    row's DESCRICAO and keeps its SEQUENCIAL (or the code itself) as the
//    field's identifier, in the edit's tag when the edit is a NumEdit.
//
// A statement is fixed or composed each time it is used (a list restricted by
// what another field holds at that moment).

#include <QObject>
#include <QPointer>
#include <QLineEdit>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

class QAbstractButton;
class QLabel;
class QWidget;

namespace orbex::db { class Query; }

namespace orbex::lookup {

// A statement of a field: a fixed text, or one composed each time it is used.
class GroupSql {
public:
    GroupSql() = default;
    GroupSql(const QString &text) : m_text(text) {}
    GroupSql(const char *text) : m_text(QString::fromUtf8(text)) {}
    template <class Compose, std::enable_if_t<std::is_invocable_r_v<QString, Compose>, int> = 0>
    GroupSql(Compose compose) : m_compose(std::move(compose)) {}

    QString text() const { return m_compose ? m_compose() : m_text; }
    bool isEmpty() const { return !m_compose && m_text.isEmpty(); }

private:
    QString m_text;
    std::function<QString()> m_compose;
};

// The controls of a field. The description may be null (a field whose window
// shows its description elsewhere).
struct CodeControls {
    QLineEdit *edit = nullptr;
    QAbstractButton *button = nullptr;
    QLabel *description = nullptr;
};

// A condition the row found for a code must meet, with the warning shown when
// it does not.
struct CodeRule {
    std::function<bool(const db::Query &row)> passes;
    std::function<QString(const db::Query &row)> message;
};

// How a refused code ends the exit.
enum class Refusal {
    // The description and the identifier are cleared, the focus goes back to
    // the edit and the exit ends with the silent abort: the user stays.
    Stay,
    // The edit is emptied too, and the exit ends with the silent abort.
    Empty,
    // The focus goes back to the edit and the description shows the empty
    // text; the typed code stays (a search still uses it) and the exit goes on.
    Keep,
};

struct CodeSearch {
    GroupSql sql;                     // first column the code
    int resultField = 1, defaultField = 2, defaultOperator = 3;   // as the search dialog's Open takes them
    std::function<void()> before;     // a precondition; it refuses (ui::refuse) to stop the search
    std::function<void(db::Query &)> bind;   // the statement's parameters (what other fields hold)
};

struct CodeCheck {
    GroupSql sql;                                     // the code bound as the integer `key` -> DESCRICAO [, SEQUENCIAL]
    QString key = QStringLiteral("CHAVE");
    std::function<void(db::Query &)> bind;            // the statement's other parameters
    QString notFound;                                 // the warning when no row is found
    std::vector<CodeRule> rules;                      // checked in order on the row found
    Refusal refusal = Refusal::Stay;
    std::function<bool()> skip;                       // true: treated as an empty code (nothing to check against)
};

struct CodeFieldSetup {
    QString name;                  // the field's name in the F3 failure message: "Falha na pesquisa do Campo (name)."
    CodeSearch search;
    CodeCheck check;
    QString emptyText;             // what the description shows for an empty code: a placeholder or nothing
    // Without a check statement: what the description shows for a filled
    // field (unset: the description is left as it is).
    std::optional<QString> filledText;
    // F3 reports a failure of its search as "Falha na pesquisa do Campo (name)."
    // instead of leaving it to the exception window.
    bool f3ReportsFailure = true;
};

class CodeField : public QObject {
    Q_OBJECT
public:
    // Wires the controls (button click, exit check, F3). Throws
    // std::logic_error when a control is missing.
    CodeField(QObject *owner, const CodeControls &controls, CodeFieldSetup setup);
    // The edit's exit check goes with the field.
    ~CodeField() override;

    // The exit check; true when a code was found and passed every rule.
    bool check();
    // The search, as the button runs it.
    void search();
    // F3's path: the search unless the button is disabled, a failure reported
    // as the field is set up.
    void searchFromKey();

    // The typed code as a whole number; 0 for none.
    qint64 code() const;
    // The identifier of the code last found (SEQUENCIAL or the code); 0 for none.
    qint64 id() const { return m_id; }
    QString description() const;
    // Writes a code without checking it.
    void setCode(qint64 code);
    // Empties the field: no code, the empty text, no identifier.
    void clear();

    const CodeControls &controls() const { return m_controls; }

signals:
    // After every check, found or not: id() and description() tell the result.
    void checked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showEmpty();
    void setId(qint64 id);
    [[noreturn]] void refuse(const QString &warning);
    void refuseAndGoOn(const QString &warning);
    // Either of the two, as the field's check says a refusal ends.
    void refuseTheField(const QString &warning);

    CodeControls m_controls;
    QPointer<QLineEdit> m_edit;   // the edit may go first, with its window
    CodeFieldSetup m_setup;
    qint64 m_id = 0;
};

// A code chosen in a search dialog as a code field shows it: a whole number
// without decimals, whatever type the engine gave the column; other values
// as their text.
QString codeText(const QVariant &value);

} // namespace orbex::lookup
