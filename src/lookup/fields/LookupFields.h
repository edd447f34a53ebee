#pragma once

// Code fields whose controls follow the names edtX (a NumEdit), btnX and txtX:
// a window registers each group by its suffix X with its list and description
// statements, and gets a CodeField on the three controls found among its
// children (a misnamed control is refused at registration).
//
// A group's exit check is the registry's common one: an unknown code warns
// "ATENÇÃO! X não localizada.Por favor verifique.", clears the description and
// the identifier and keeps the user in the field; an empty code (empty or 0)
// shows the placeholder of the mode. F3 reports a failure of its search as
// "Falha na pesquisa do Campo (X).".

#include "lookup/fields/CodeField.h"

#include <QHash>
#include <QObject>
#include <QString>

class QWidget;

namespace orbex::lookup {

// What an empty code shows.
enum class LookupMode {
    // Filters: the code means "all", the label shows "<Todos>" or "<Todas>".
    Filters,
    // A dialog's data entry: the label is cleared.
    Dialog,
};

struct LookupGroup {
    QString suffix;            // "Produto": edtProduto, btnProduto, txtProduto
    GroupSql listSql;          // handed to the search dialog; empty: no search
    GroupSql descriptionSql;   // :CHAVE -> DESCRICAO [, SEQUENCIAL]; empty: no check
    // The values of both statements' other parameters, set each time they run.
    std::function<void(db::Query &)> bind;
};

// The placeholder of an empty filter label: "<Todas>" for txtOrdemProducao
// and txtRecepcao, "<Todos>" for txtBO, otherwise "<Todos>" when the suffix
// ends in a lower-case "o" and "<Todas>" when it does not.
QString placeholderFor(const QString &labelName);

// The warning of an unknown code of the group X.
QString notFoundWarning(const QString &suffix);

class LookupFields : public QObject {
    Q_OBJECT
public:
    // Belongs to the window; its controls are looked up among its children.
    LookupFields(QWidget *window, LookupMode mode);

    // The group's field, wired. Throws std::logic_error when a control is missing.
    CodeField &addGroup(const LookupGroup &group) { return add(group.suffix, setupFor(group)); }
    // A group with a setup of its own, usually setupFor's with rules added.
    CodeField &add(const QString &suffix, const CodeFieldSetup &setup);
    // What a group gets: the registry's warning, placeholder and F3 report.
    CodeFieldSetup setupFor(const LookupGroup &group) const;

    // A registered group's field; throws std::logic_error when there is none.
    CodeField &field(const QString &suffix) const;

private:
    CodeControls controlsFor(const QString &suffix) const;

    QWidget *m_window;
    LookupMode m_mode;
    QHash<QString, CodeField *> m_fields;   // by suffix
};

} // namespace orbex::lookup
