#pragma once

// The quality-control window as the host opens it: through the module's
// exports, on a plant written by the test, with the scripted messages. The
// fixture of the window's tests, tab by tab.

#include "db/Database.h"
#include "db/Query.h"
#include "module/Module.h"
#include "module/ServerClock.h"
#include "orbex/host_api.h"
#include "quality/TF_BloqueioProducao.h"
#include "support/PlantFixture.h"
#include "support/ServerDatabase.h"
#include "ui/ScriptedMessages.h"
#include "ui/grid/DataGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <set>

namespace orbex::test {

using quality::TF_BloqueioProducao;

inline const QDateTime ServerNow(QDate(2026, 12, 3), QTime(10, 30, 0));

// Runs `action` once on the first modal dialog of type T that shows, and
// remembers whether one showed.
template <class T>
class WhenModal : public QObject {
public:
    explicit WhenModal(std::function<void(T *)> action) : m_action(std::move(action))
    {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
            if (!dialog || shown)
                return;
            shown = true;
            m_timer.stop();
            m_action(dialog);
        });
        m_timer.start();
    }
    bool shown = false;

private:
    std::function<void(T *)> m_action;
    QTimer m_timer;
};

class QualityWindow : public SchemaEngineTest {
protected:
    void SetUp() override
    {
        SchemaEngineTest::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        plant = std::make_unique<PlantFixture>(testDb());
        test::freezeServerClock(testDb(), ServerNow);
        test::addSessionRow(testDb(), QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("1"), 1);
        handle = {static_cast<int32_t>(engine()), testDb().nativeHandle()};
        module::startUp();
        module::dbSync(&handle);
    }

    void TearDown() override
    {
        module::libExit();
        plant.reset();
        SchemaEngineTest::TearDown();
    }

    // A new window, opened by the module as the host opens it without waiting.
    TF_BloqueioProducao &open()
    {
        module::exBloqueioProducao(false);
        window = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<TF_BloqueioProducao *>(top); found && found->isVisible())
                window = found;
        EXPECT_NE(window, nullptr);
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return *window;
    }

    template <class T = QWidget>
    T *w(const char *name) const
    {
        T *found = window->findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString text(const char *label) const { return w<QLabel>(label)->text(); }
    ui::DataGrid &grid() const { return *w<ui::DataGrid>("cxGridLoteEntrada"); }
    db::Query &list() const { return *grid().query(); }

    // Types into a field and leaves it with Tab, as the user does.
    void type(const char *field, const QString &value)
    {
        auto *edit = w<QLineEdit>(field);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, value);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    void click(const char *button) { w<QAbstractButton>(button)->click(); }
    // Shows the extra filters and the origin filters.
    void showAllFilters()
    {
        QTest::mouseClick(w("lblMostrarMenosMais"), Qt::LeftButton);
        QTest::mouseClick(w("lblMostrarRastreioOrigem"), Qt::LeftButton);
    }
    // Company 1, warehouse 10 and a search.
    void search(const char *situacao = "RdG_Situacao_0")
    {
        type("edtEmpresa", QStringLiteral("1"));
        type("edtAlmoxarifado", QStringLiteral("10"));
        w<QRadioButton>(situacao)->setChecked(true);
        click("B_Localizar");
    }
    int ticked() const
    {
        int n = 0;
        for (int row = 0; row < list().rowCount(); ++row)
            n += grid().isTicked(row);
        return n;
    }
    int rowOf(qint64 label) const
    {
        for (int row = 0; row < list().rowCount(); ++row)
            if (list().value(row, list().fieldIndex(QStringLiteral("ID_LOTE_ENTRADA"))).toLongLong() == label)
                return row;
        ADD_FAILURE() << "label " << label << " not listed";
        return -1;
    }
    std::set<qint64> listed() const
    {
        std::set<qint64> ids;
        for (int row = 0; row < list().rowCount(); ++row)
            ids.insert(list().value(row, list().fieldIndex(QStringLiteral("ID_LOTE_ENTRADA"))).toLongLong());
        return ids;
    }
    qint64 count(const char *sql) { return test::count(testDb(), QLatin1String(sql)); }

    std::unique_ptr<PlantFixture> plant;
    OrbexDatabaseHandle handle{};
    ui::ScriptedMessages messages;
    TF_BloqueioProducao *window = nullptr;
};

} // namespace orbex::test
