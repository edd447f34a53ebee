#pragma once

// The lookup-field convention shared by every window: a code field is the
// triplet edtX (a NumEdit holding the typed code; its Tag keeps the
// identifier the code stands for, or 0), btnX (opens the code search) and
// txtX (the code's description, or a placeholder), found from one another by
// their names: the suffix of a control is its name without the first three
// letters.
//
// A window creates one LookupFields, registers its groups with their two
// statements and gets the shared handlers wired to the controls found by
// name among its children:
//  - a click on btnX runs the search (AbrePesquisaCampo with the list
//    statement) and copies the chosen code into the edit;
//  - leaving edtX checks the code (ValidaCampo with the description
//    statement);
//  - F3 in edtX, whatever the shift state, clicks btnX; an error on that path
//    (the silent abort included) shows "Falha na pesquisa do Campo (X).".
// The list statement gives the code first and the description second; the
// description statement takes the code as the integer parameter CHAVE and
// returns DESCRICAO and, optionally, SEQUENCIAL (then kept in the tag instead
// of the code). An empty statement skips the step that needs it.

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <type_traits>
#include <utility>

class QAbstractButton;
class QKeyEvent;
class QLabel;
class QWidget;

namespace orbex::ui { class NumEdit; }

namespace orbex::lookup {

// What an empty code (empty text or "0") shows.
enum class LookupMode {
    // The main window's filters: the code means "all", the label shows
    // "<Todos>" or "<Todas>".
    Filters,
    // The block dialog: the label is cleared and ValidaCampo tells whether
    // the code is valid.
    Dialog,
};

// A statement of a group: a fixed text, or one composed each time it is used
// (a list restricted by what other fields of the window hold at that moment).
class GroupSql {
public:
    GroupSql() = default;
    GroupSql(const QString &text) : m_text(text) {}
    GroupSql(const char *text) : m_text(QString::fromUtf8(text)) {}
    template <class Compose, std::enable_if_t<std::is_invocable_r_v<QString, Compose>, int> = 0>
    GroupSql(Compose compose) : m_compose(std::move(compose)) {}

    QString text() const { return m_compose ? m_compose() : m_text; }

private:
    QString m_text;
    std::function<QString()> m_compose;
};

struct LookupGroup {
    QString suffix;            // "Produto": edtProduto, btnProduto, txtProduto
    GroupSql listSql;          // handed to the search dialog
    GroupSql descriptionSql;   // :CHAVE -> DESCRICAO [, SEQUENCIAL]
};

// A code chosen in a search dialog as a code field shows it: a whole number
// without decimals, whatever type the engine gave the column; other values
// as their text.
QString codeText(const QVariant &value);

// The placeholder of an empty filter label: "<Todas>" for txtOrdemProducao
// and txtRecepcao, "<Todos>" for txtBO, otherwise "<Todos>" when the suffix
// ends in a lower-case "o" and "<Todas>" when it does not.
QString placeholderFor(const QString &labelName);

class LookupFields : public QObject {
    Q_OBJECT
public:
    // Belongs to the window; its controls are looked up among its children.
    LookupFields(QWidget *window, LookupMode mode);

    // A generic group: the three controls get the shared handlers. Throws
    // std::logic_error when a control is missing (a misnamed control in a
    // window's form).
    void addGroup(const LookupGroup &group);
    // A group whose window handles it with handlers of its own: only F3 in
    // edtX is wired here. With `btnClick` the button is connected to it here
    // too, so that F3 runs it directly and reports its errors as the F3
    // path's; without, F3 clicks the button the window wired itself.
    void addDedicatedGroup(const QString &suffix, std::function<void()> btnClick = {});

    // The shared handlers, for the generic groups.
    void btnClick(QObject *Sender);
    void edtExit(QObject *Sender);
    // F3: clicks btn + the sender's suffix; true when the key was F3.
    bool edtKeyDown(QObject *Sender, QKeyEvent *Key);

    // Runs the search of the sender's group with `SQL` and, when a row is
    // chosen, writes its code into the edit and checks it at once. Does
    // nothing when SQL is empty or the group's button is disabled.
    void AbrePesquisaCampo(QObject *Sender, const QString &SQL);
    // Checks the code of the sender's group with `SQL`: shows its
    // description and keeps its identifier in the tag. An unknown code warns
    // "ATENÇÃO! X não localizada.Por favor verifique.", clears the label and
    // the tag and ends with the silent abort. An empty code (empty or "0")
    // touches no database. True when the code was found.
    bool ValidaCampo(QObject *Sender, const QString &SQL);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Controls {
        LookupGroup group;
        ui::NumEdit *edt = nullptr;
        QAbstractButton *btn = nullptr;
        QLabel *txt = nullptr;                  // null in a dedicated group
        std::function<void()> click;            // what F3 runs; empty: click the button
    };

    Controls &controlsOf(QObject *sender);
    Controls &add(const QString &suffix, bool withLabel);
    template <class T>
    T *control(const QString &name) const;

    QWidget *m_window;
    LookupMode m_mode;
    QHash<QString, Controls> m_groups;          // by suffix
};

} // namespace orbex::lookup
