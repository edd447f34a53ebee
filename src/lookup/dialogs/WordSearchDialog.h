#pragma once

// What TF_PesquisaGlobal5 and TF_PesquisaGlobal2 share: the caller's
// statement shown as a derived table (SearchSql.h), a search bar that filters
// one column with an operator and a bound value, and the server-side sort of
// a title click. Each variant lays out its own form and says how it differs.

#include "lookup/PgStyle.h"
#include "lookup/dialogs/SearchDialog.h"
#include "lookup/dialogs/SearchSql.h"

#include <QVariant>
#include <functional>
#include <vector>

class QComboBox;
class QRadioButton;

namespace orbex::lookup {

class WordSearchDialog : public SearchDialog {
    Q_OBJECT
public:
    ~WordSearchDialog() override;

    // The predicate after the column in the WHERE line and the value bound to
    // the search parameter, for an operator name and a typed value.
    Predicate Predicado(const QString &operador, const QString &valor) const;

    // The name of the search parameter of the current statement: one the
    // caller's statement does not use.
    QString searchParamName() const { return m_searchParam; }
    // Whether the search bar is shown (the original's form tag: 1 or 0).
    int tag() const { return searchBarShown() ? 1 : 0; }

protected:
    struct Bar {
        QComboBox *columns;                 // ComboBox1
        QComboBox *operators;               // ComboBox2
        QRadioButton *upper, *lower, *asTyped;
    };
    struct Behaviour {
        QStringList operators;              // in the order the bar lists them
        bool autoOk = false;                // a search that finds one row confirms it
        bool searchNeedsText = false;       // the search button only while the field holds text
    };

    explicit WordSearchDialog(QWidget *parent = nullptr);
    // Called once from the variant's constructor, after setupUi.
    void attach(Frame frame, const Bar &bar, const Behaviour &behaviour);

    // Open: shows `sql`'s rows, its parameters set by `bind`, and returns
    // column `resultField` (from 1) of the row confirmed, null when nothing
    // was chosen. The values stay bound while the search bar and the title
    // clicks rewrite the statement around them.
    QVariant openSearch(const QString &sql, int resultField, int defaultField, int defaultOperator, pgStyle style,
                        const QString &orderField, const std::function<void(db::Query &)> &bind = {});

    // Lays `sql` out as the dialog's statement (SearchSql.h), opens it and
    // notes its columns; a search parameter free in it is chosen.
    void openStatement(const QString &sql, const QString &orderField,
                       const std::function<void(db::Query &)> &bind = {});
    const std::vector<db::Field> &statementFields() const { return m_fields; }
    const Bar &bar() const { return b; }

    void search() override;                 // B_Localiza / B_Pesquisa, F3, Enter in the search field
    void titleClick(int column) override;

    // The search on `base` (the dialog's lines): its WHERE section becomes
    // the bar's column, operator and value, followed by `extraCondition`
    // (" AND ..." or empty). With `autoOk`, a single row found is confirmed
    // and several end the key or click silently on the first.
    void searchIn(const QStringList &base, const QString &extraCondition, bool autoOk);

private:
    void fillColumns(int defaultField);
    LetterCase letterCase() const;
    db::FieldType fieldType(const QString &field) const;

    Bar b{};
    Behaviour m_behaviour;
    QString m_searchParam = QStringLiteral("PESQUISA");
    std::vector<db::Field> m_fields;        // the statement's columns, as Open found them
};

} // namespace orbex::lookup
