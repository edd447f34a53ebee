// The shop-floor message window: its answers for each button and Esc, its
// layout, the error sound on every show, and the shared instance.
#include "inquiry/TF_ImpressaoEtiquetasMensagem.h"
#include "support/Screenshots.h"
#include "support/SoundDouble.h"

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryFile>
#include <QTimer>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

using orbex::inquiry::TF_ImpressaoEtiquetasMensagem;

// Finds the child by its object name, at any depth. It returns null when no QPushButton carries
// the name, and the callers use the result unchecked, so a renamed button has to be renamed here
// too.
QPushButton *button(QWidget *window, const char *name)
{
    return window->findChild<QPushButton *>(QLatin1String(name));
}

// Runs the window modally; once it is up, `act` answers it.
int run(TF_ImpressaoEtiquetasMensagem &window, const std::function<void()> &act)
{
    // Queued before exec(), which blocks until the window closes; the zero timer fires inside the
    // modal loop. Capturing by reference holds because exec() returns before this frame ends.
    QTimer::singleShot(0, &window, [&] {
        // Shortcuts of a window are matched only while it is active, so it is activated before
        // `act` sends a key.
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        act();
        // An answer that leaves the window open would keep exec() running for ever. -1 is neither
        // Accepted nor Rejected, so the comparison fails instead.
        if (window.isVisible())
            window.done(-1);   // the act did not answer
    });
    return window.exec();
}

class MessageWindow : public ::testing::Test {
protected:
    // The path names no file, so a show falls back to the beep. The variable belongs to the whole
    // process, hence its removal in TearDown.
    void SetUp() override { qputenv("QC_SOUND_ERRO", QByteArrayLiteral("/nonexistent/Erro.wav")); }
    void TearDown() override { qunsetenv("QC_SOUND_ERRO"); }
    orbex::test::SoundDouble sounds;
};

TEST_F(MessageWindow, AnswersOfEachButtonAndEsc)
{
    // `result` is what exec() returns and `resultado` the window's own field. Both are compared
    // because &Sim and &OK are both Accepted; only 6 against 1 tells them apart.
    struct Case {
        const char *name;
        bool sim, ok, nao;   // buttons shown
        std::function<void(TF_ImpressaoEtiquetasMensagem &)> act;
        qint32 resultado;
        int result;
    };
    // The returned lambda keeps the pointer, not a copy of the text; that holds because the names
    // passed are string literals.
    const auto click = [](const char *name) {
        return [name](TF_ImpressaoEtiquetasMensagem &w) { QTest::mouseClick(button(&w, name), Qt::LeftButton); };
    };
    const auto esc = [](TF_ImpressaoEtiquetasMensagem &w) { QTest::keyClick(&w, Qt::Key_Escape); };
    const Case cases[] = {
        {"&Sim", true, true, true, click("SpeedButton2"), 6, QDialog::Accepted},
        {"&OK", true, true, true, click("SpeedButton1"), 1, QDialog::Accepted},
        {"&Não", true, true, true, click("SpeedButton3"), 7, QDialog::Rejected},
        {"Esc", true, true, true, esc, 7, QDialog::Rejected},
        {"Esc with &Não hidden", false, true, false, esc, 7, QDialog::Rejected},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TF_ImpressaoEtiquetasMensagem window;
        window.setPanel1(QStringLiteral("Confirma?"));
        window.mostrarBotoes(c.sim, c.ok, c.nao);
        // Attached before the window runs, since a spy counts only the signals sent after its
        // creation.
        QSignalSpy menuItem(window.findChild<QAction *>(QStringLiteral("No2")), &QAction::triggered);
        EXPECT_EQ(run(window, [&] { c.act(window); }), c.result);
        EXPECT_EQ(window.resultado, c.resultado);
        if (QByteArray(c.name).startsWith("Esc")) {
            EXPECT_EQ(menuItem.count(), 1) << "Esc runs the hidden menu item";
        }
    }
}

TEST_F(MessageWindow, LayoutAndTheUsualMessage)
{
    TF_ImpressaoEtiquetasMensagem window;
    QRect shownAt;
    // Each flag starts as the opposite of what is expected below, so the test also fails if the
    // queued step never runs.
    bool simShown = true, okShown = false, naoShown = true;
    // exibirOk() runs the modal loop itself, so run() is not used. Visibility and position are
    // read while the window is up, because a closed window reports its buttons as not visible.
    QTimer::singleShot(0, &window, [&] {
        shownAt = window.frameGeometry();
        simShown = button(&window, "SpeedButton2")->isVisible();
        okShown = button(&window, "SpeedButton1")->isVisible();
        naoShown = button(&window, "SpeedButton3")->isVisible();
        orbex::test::saveScreenshot(&window, QStringLiteral("TF_ImpressaoEtiquetasMensagem"));
        QTest::mouseClick(button(&window, "SpeedButton1"), Qt::LeftButton);
    });
    // Set beforehand to show that exibirOk() empties the upper line rather than leaving old text
    // there.
    window.setLabel1(QStringLiteral("linha de cima"));
    EXPECT_EQ(window.exibirOk(QStringLiteral("Caixa não localizada !")), 1);
    EXPECT_EQ(window.label1(), QString());
    EXPECT_EQ(window.panel1(), QStringLiteral("Caixa não localizada !"));
    EXPECT_FALSE(simShown);
    EXPECT_TRUE(okShown);
    EXPECT_FALSE(naoShown);

    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window.size(), QSize(896, 130));
    EXPECT_EQ(shownAt.center(), window.screen()->geometry().center());
    // The places hold with &Sim and &Não hidden, so the remaining button does not move. The first
    // ends at 247 + 137 = 384, one pixel before the second; the second ends at 522, where the
    // third starts.
    const std::pair<const char *, QRect> places[] = {{"SpeedButton2", QRect(247, 94, 137, 28)},
                                                      {"SpeedButton1", QRect(385, 94, 137, 28)},
                                                      {"SpeedButton3", QRect(522, 94, 137, 28)}};
    for (const auto &[name, place] : places)
        EXPECT_EQ(button(&window, name)->geometry(), place) << name;
    EXPECT_EQ(button(&window, "SpeedButton2")->text(), QStringLiteral("&Sim"));
    EXPECT_EQ(button(&window, "SpeedButton1")->text(), QStringLiteral("&OK"));
    EXPECT_EQ(button(&window, "SpeedButton3")->text(), QStringLiteral("&Não"));
}

TEST_F(MessageWindow, TheErrorSoundOnEveryShow)
{
    TF_ImpressaoEtiquetasMensagem window;
    for (int i = 0; i < 3; ++i)
        run(window, [&] { window.BitBtn1Click(); });
    EXPECT_EQ(sounds.beeps, 3) << "no sound file: the beep";
    EXPECT_TRUE(sounds.played.isEmpty());

    QTemporaryFile wav;
    ASSERT_TRUE(wav.open());
    // Changed between shows of the same window, so the path has to be read at each show, not once
    // at construction. fileName() is empty until open() has created the file.
    qputenv("QC_SOUND_ERRO", wav.fileName().toUtf8());
    for (int i = 0; i < 2; ++i)
        run(window, [&] { window.BitBtn1Click(); });
    EXPECT_EQ(sounds.played, (QStringList{wav.fileName(), wav.fileName()}));
    EXPECT_EQ(sounds.beeps, 3);
}

TEST_F(MessageWindow, OneSharedInstanceItsOwnerFrees)
{
    using namespace orbex::inquiry;
    EXPECT_EQ(F_ImpressaoEtiquetasMensagem(), nullptr);
    auto *owner = new QWidget;
    TF_ImpressaoEtiquetasMensagem *window = createMessageWindow(owner);
    EXPECT_EQ(F_ImpressaoEtiquetasMensagem(), window);
    EXPECT_EQ(window->parentWidget(), owner);
    // Deleting a QWidget deletes its children, so the shared pointer has to be cleared by the
    // window's own end, without a call to freeMessageWindow().
    delete owner;
    EXPECT_EQ(F_ImpressaoEtiquetasMensagem(), nullptr);

    QWidget keeper;
    createMessageWindow(&keeper);
    // The owner is still alive here. The empty child list below also shows that the window is gone
    // at once, as no event loop runs in between to carry out a deferred deletion.
    freeMessageWindow();
    EXPECT_EQ(F_ImpressaoEtiquetasMensagem(), nullptr);
    EXPECT_TRUE(keeper.findChildren<TF_ImpressaoEtiquetasMensagem *>().isEmpty());
}

} // namespace
