#pragma once

// For the search dialogs' tests: a small table of items on each engine, the
// module-wide dialogs, the scripted message service, and the means to drive
// a modal dialog the way a user does (keys go to whatever has the focus).

#include "db/Query.h"
#include "lookup/dialogs/SearchDialogs.h"
#include "support/ServerDatabase.h"
#include "ui/ScriptedMessages.h"
#include "ui/grid/DataGrid.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace orbex::test {

// The caller's statement the tests search in; "Código" is a number.
inline const QString ItemStatement = QStringLiteral("SELECT ID AS \"Código\", NOME AS \"Descrição\" FROM ITEM");

class SearchDialogTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        server = std::make_unique<ServerDatabase>(engine(), false);
        server->db->executeDirect(QStringLiteral("CREATE TABLE ITEM (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60))"));
        const std::vector<std::pair<int, QString>> items{
            {1, QStringLiteral("Alface")},       {2, QStringLiteral("Batata")},
            {3, QStringLiteral("Batata doce")},  {4, QStringLiteral("D'água")},
            {5, QStringLiteral("ação")},         {6, QStringLiteral("100% puro")},
            {7, QStringLiteral("100 puro")},     {12, QStringLiteral("Cenoura")}};
        db::Query insert(server->db.get());
        insert.setText(QStringLiteral("INSERT INTO ITEM (ID, NOME) VALUES (:ID, :NOME)"));
        for (const auto &[id, name] : items) {
            insert.param(QStringLiteral("ID")).setAsInteger(id);
            insert.param(QStringLiteral("NOME")).setAsString(name);
            insert.execSql();
        }
        lookup::createSearchDialogs();
    }

    void TearDown() override
    {
        m_pending.reset();
        lookup::freeSearchDialogs();
        server.reset();
    }

    // Runs `steps` on the modal dialog once it shows, then makes sure it is
    // closed, so that a failed expectation never leaves the test waiting. A
    // dialog that never showed takes its steps with it when the test ends.
    void whenShown(std::function<void(QDialog &)> steps)
    {
        QTimer::singleShot(0, m_pending.get(), [steps = std::move(steps)] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "no modal dialog";
                return;
            }
            if (QTest::qWaitForWindowActive(dialog))
                steps(*dialog);
            else
                ADD_FAILURE() << "the dialog never became active";
            if (dialog->isVisible())
                dialog->reject();
        });
    }

    static QWidget *focused() { return QApplication::focusWidget(); }
    static void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    // Letters beyond ASCII (QTest::keyClicks takes ASCII only) go with their
    // text, as a keyboard sends them.
    static void type(const QString &text)
    {
        for (const QChar c : text) {
            if (c.unicode() < 128)
                QTest::keyClick(QApplication::focusWidget(), char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key(c.toUpper().unicode()),
                                    QString(c), Qt::NoModifier);
        }
    }

    template <class T>
    static T *child(QWidget &dialog, const char *name)
    {
        T *found = dialog.findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // A click on the title of a grid column (clear of its filter button).
    static void clickTitle(ui::DataGrid &grid, const QString &field)
    {
        QHeaderView *header = grid.view()->horizontalHeader();
        const int logical = grid.columnIndex(field);
        ASSERT_GE(logical, 0) << field.toStdString();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(logical) + 4, header->height() / 2));
    }

    // The values of one column of an open query, in row order.
    static QStringList column(const db::Query &query, int c)
    {
        QStringList values;
        for (int r = 0; r < query.rowCount(); ++r)
            values << query.value(r, c).toString();
        return values;
    }

    std::unique_ptr<ServerDatabase> server;
    ui::ScriptedMessages messages;

private:
    std::unique_ptr<QObject> m_pending = std::make_unique<QObject>();   // owns the steps not yet run
};

} // namespace orbex::test
