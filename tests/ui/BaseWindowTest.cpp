/*
 * Checks the base window's frame, its painted look, its handling of Enter and Escape and the way
 * it closes, by sending simulated keys and clicks to shown windows. SampleWindow offers the Enter
 * rule two line fields, a memo and a grid; FilterWindow offers the focus walk a form in two
 * columns. The BaseWindow fixture shows a fresh SampleWindow for each of its tests and waits until
 * it is active, because press and type send to the application's focus widget. The look test reads
 * colours back through paintedColour, which needs a shown window but no focus.
 */
#include "support/PaintedText.h"
#include "support/Screenshots.h"
#include "ui/FieldFace.h"
#include "ui/TF_Single_Form5.h"
#include "ui/widgets/Caption.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using orbex::ui::TF_Single_Form5;

namespace {

// A window with the controls the Enter rule tells apart, in tab order.
class SampleWindow : public TF_Single_Form5 {
public:
    SampleWindow()
    {
        setWindowTitle(QStringLiteral("Janela de Teste"));
        // Adding a control to the layout reparents it into the window and appends it to the focus
        // chain, so the order of this list decides where Enter goes next.
        for (QWidget *w : std::initializer_list<QWidget *>{first, second, memo, grid})
            clientArea()->layout()->addWidget(w);
        first->setObjectName(QStringLiteral("first"));
        second->setObjectName(QStringLiteral("second"));
        model.setRowCount(2);
        model.setColumnCount(3);
        grid->setModel(&model);
    }

    using TF_Single_Form5::addToolBarButton;
    using TF_Single_Form5::clientArea;

    QLineEdit *first = new QLineEdit;
    QLineEdit *second = new QLineEdit;
    QPlainTextEdit *memo = new QPlainTextEdit;
    QTableView *grid = new QTableView;
    QStandardItemModel model;
    QList<int> previewed;   // keys the window saw, in order

protected:
    // Sees each key first; '*' is kept from the controls.
    bool FormKeyPress(QKeyEvent *event) override
    {
        // Recorded before the base class is asked, so a key that the base swallows is still
        // listed.
        previewed << event->key();
        // True consumes the key. For '*' the base class is not even asked; for other keys its
        // answer stands, and that answer is what moves the focus on Enter.
        return event->key() == Qt::Key_Asterisk || TF_Single_Form5::FormKeyPress(event);
    }
};

class BaseWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.show();
        window.activateWindow();
        // Until the window is active there may be no focus widget for press and type to send to. A
        // fatal failure here also keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Keys go where the user's would: to whatever has the focus.
    static void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    static void type(const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); }

    SampleWindow window;
};

TEST_F(BaseWindow, TheFrameCarriesTheNamesWindowsAndTestsRelyOn)
{
    for (const char *name : {"Panel_ToolBar", "Panel_TopToolBar", "ToolBar1", "Bevel_Panel"})
        EXPECT_NE(window.findChild<QWidget *>(QLatin1String(name)), nullptr) << name;
    auto *sair = window.findChild<QToolButton *>(QStringLiteral("B_Sair"));
    ASSERT_NE(sair, nullptr);
    EXPECT_EQ(sair->text(), QStringLiteral("&Sair"));
    EXPECT_EQ(sair->toolTip(), QStringLiteral("Fechar a tela"));
    EXPECT_EQ(sair->parentWidget()->objectName(), QStringLiteral("ToolBar1"));
    // A flat speed button: bold navy caption under its picture, never focused.
    EXPECT_TRUE(sair->autoRaise());
    EXPECT_TRUE(sair->font().bold());
    EXPECT_EQ(sair->palette().color(QPalette::ButtonText), QColor(0, 0, 128));
    EXPECT_EQ(sair->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_FALSE(sair->icon().isNull());
    EXPECT_EQ(sair->focusPolicy(), Qt::NoFocus);
    // A width means something only once the layout has run, which the show in SetUp brings about.
    EXPECT_GE(sair->width(), 70);
    auto *popup = window.findChild<QMenu *>(QStringLiteral("PopupMenu3"));
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->actions().size(), 1);
    EXPECT_EQ(popup->actions().first()->objectName(), QStringLiteral("Sair1"));
    EXPECT_EQ(popup->actions().first()->shortcut(), QKeySequence(Qt::Key_Escape));
    orbex::test::saveScreenshot(&window, QStringLiteral("TF_Single_Form5"));
}

// The colour a control really paints its caption with (a caption with a
// mnemonic comes in pieces: "N", "ovo").
QColor paintedColour(QWidget *control, const QString &text)
{
    // Single characters are skipped because one letter could belong to another text: "Novo"
    // painted as "N" and "ovo" takes its colour from "ovo". The match asks whether the caption
    // contains the painted piece, so callers pass the caption without its ampersand.
    for (const orbex::test::PaintedText &painted : orbex::test::paintedTexts(control))
        if (painted.text.size() >= 2 && text.contains(painted.text))
            return painted.colour;
    QStringList seen;
    for (const orbex::test::PaintedText &painted : orbex::test::paintedTexts(control))
        seen << painted.text;
    // The invalid colour returned below differs from navy and would satisfy an EXPECT_NE by
    // itself; this recorded failure is what makes a caption that was not found fail the test.
    ADD_FAILURE() << "no text " << text.toStdString() << " among " << seen.join(QLatin1Char('|')).toStdString()
                  << " size " << control->width() << "x" << control->height();
    return {};
}

TEST(BaseWindowLook, ADisabledButtonOrLinkLooksDisabledAndAReadOnlyFieldStaysReadable)
{
    SampleWindow window;
    auto *novo = new QToolButton;
    novo->setText(QStringLiteral("&Novo"));
    auto *grava = new QToolButton;
    grava->setText(QStringLiteral("&Grava"));
    window.addToolBarButton(novo);
    window.addToolBarButton(grava);
    grava->setEnabled(false);
    auto *link = new QLabel(QStringLiteral("Mais filtros"));
    auto *documento = new QLineEdit(QStringLiteral("DOC-2025/001"));
    window.clientArea()->layout()->addWidget(link);
    window.clientArea()->layout()->addWidget(documento);
    // The empty handler is enough, since only the look of the link is examined.
    orbex::ui::onCaptionClick(link, [] {}, orbex::ui::CaptionLook::Link);
    // A disabled field normally paints its text in the palette's Disabled colour. The field face
    // has to override that, so the expectation below compares with the Active text colour.
    documento->setEnabled(false);
    orbex::ui::setFieldFace(documento, false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QColor navy(0, 0, 128);
    EXPECT_EQ(paintedColour(novo, QStringLiteral("Novo")), navy);
    const QColor disabled = paintedColour(grava, QStringLiteral("Grava"));
    EXPECT_NE(disabled, navy);
    // Lightness runs from 0 to 255 and navy has 64, half of its blue 128, so 150 asks for a
    // clearly paler caption and not just another dark shade.
    EXPECT_GE(disabled.lightness(), 150) << disabled.name().toStdString();   // told apart at a glance
    EXPECT_EQ(paintedColour(link, QStringLiteral("Mais filtros")), navy);
    // The same link is measured before and after, so the change of colour can come only from its
    // enabled state.
    link->setEnabled(false);
    EXPECT_GE(paintedColour(link, QStringLiteral("Mais filtros")).lightness(), 150);
    // Read-only, the document number reads as dark as typed text.
    EXPECT_EQ(paintedColour(documento, QStringLiteral("DOC-2025/001")),
              QApplication::palette().color(QPalette::Active, QPalette::Text));
    orbex::test::saveScreenshot(&window, QStringLiteral("botao-desabilitado"));
}

// A filter panel of two caption + field columns, a row of links across both,
// two more pairs, then tabs.
class FilterWindow : public TF_Single_Form5 {
public:
    FilterWindow()
    {
        auto *form = new QWidget(this);
        auto *layout = new QVBoxLayout(form);
        auto *grid = new QGridLayout;
        grid->setColumnStretch(1, 3);   // the fields take the room, the captions do not
        grid->setColumnStretch(3, 2);
        layout->addLayout(grid);
        // Puts the caption in the given column and its field in the next one. The field takes the
        // caption as object name, which lets the focus test list its stops by name.
        const auto pair = [&](int row, int column, const char *caption, QWidget *field) {
            grid->addWidget(new QLabel(QLatin1String(caption)), row, column);
            grid->addWidget(field, row, column + 1);
            field->setObjectName(QLatin1String(caption));
        };
        // The pairs are created row by row, while the walk expected is column by column:
        // Almoxarifado comes before Produto. Creation order alone would therefore fail the test.
        pair(0, 0, "Empresa", new QLineEdit);
        pair(0, 2, "Produto", new QLineEdit);
        pair(1, 0, "Almoxarifado", new QLineEdit);
        pair(1, 2, "Sem linha", new QCheckBox);
        auto *links = new QCheckBox(QStringLiteral("Mais filtros"));
        links->setObjectName(QStringLiteral("Mais filtros"));
        // Spanning all four columns, the link row divides the form: the walk finishes both columns
        // above it before it goes on to Pallet below.
        grid->addWidget(links, 2, 0, 1, 4);
        pair(3, 0, "Pallet", new QLineEdit);
        pair(3, 2, "Etiqueta", new QCheckBox);
        auto *tabs = new QTabWidget;
        // The line edit is itself the tab page, so the walk must step from Etiqueta into the page
        // without stopping at the tab bar between them.
        auto *page = new QLineEdit;
        page->setObjectName(QStringLiteral("Aba"));
        tabs->addTab(page, QStringLiteral("Etiquetas"));
        tabs->addTab(new QWidget, QStringLiteral("Documentos"));
        layout->addWidget(tabs);
        adoptForm(form);
    }
};

TEST(BaseWindowFocus, EnterWalksTheFiltersColumnByColumnShowingTheFocusAndSkipsTheTabBar)
{
    FilterWindow window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The start is not recorded as a stop; the seven presses below give the seven names after
    // Empresa.
    window.findChild<QWidget *>(QStringLiteral("Empresa"))->setFocus();
    QStringList stops;
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QWidget *focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        EXPECT_FALSE(qobject_cast<QTabBar *>(focused));
        // A control without a name is listed by its class, so a wrong stop can still be recognised
        // in the failure text.
        stops << (focused->objectName().isEmpty() ? QString::fromLatin1(focused->metaObject()->className())
                                                  : focused->objectName());
        // The control the keys reached draws its focus mark.
        QStyleOption option;
        // The second flag checked below comes from a window attribute that Qt sets when the focus
        // moves for a keyboard reason such as Tab. With a plain setFocus the control would have
        // the focus, but a style might not draw the mark.
        option.initFrom(focused);
        EXPECT_TRUE((option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange))
            << stops.last().toStdString();
    }
    EXPECT_EQ(stops, (QStringList{"Almoxarifado", "Produto", "Sem linha", "Mais filtros", "Pallet", "Etiqueta", "Aba"}));
}

TEST_F(BaseWindow, EnterInAFieldMovesTheFocusOnAndIsSwallowed)
{
    window.first->setFocus();
    // No returnPressed signal means the window took Enter before the field could act on it, so a
    // handler on the field would not run as well.
    QSignalSpy returns(window.first, &QLineEdit::returnPressed);
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), window.second);
    EXPECT_EQ(returns.count(), 0);
    press(Qt::Key_Enter);   // the keypad's Enter too
    EXPECT_EQ(QApplication::focusWidget(), window.memo);
}

TEST_F(BaseWindow, EnterInAMemoStartsANewLineAndKeepsTheFocus)
{
    window.memo->setFocus();
    type(QStringLiteral("a"));
    press(Qt::Key_Return);
    type(QStringLiteral("b"));
    EXPECT_EQ(window.memo->toPlainText(), QStringLiteral("a\nb"));
    EXPECT_EQ(QApplication::focusWidget(), window.memo);
}

TEST_F(BaseWindow, TheWindowSeesEveryKeyBeforeItsControl)
{
    window.first->setFocus();
    type(QStringLiteral("a*b"));
    EXPECT_EQ(window.first->text(), QStringLiteral("ab"));
    // The list holds key codes, not characters, so a typed lower-case "a" appears as Key_A. The
    // '*' is present here although the field never received it.
    EXPECT_EQ(window.previewed, (QList<int>{Qt::Key_A, Qt::Key_Asterisk, Qt::Key_B}));
}

struct GridCase {
    int fromColumn;
    int hiddenColumn;   // -1: none
    int toColumn;
};

// A grid is the case where Enter moves within the control: the focus stays and the current column
// changes.
class EnterInAGrid : public BaseWindow, public ::testing::WithParamInterface<GridCase> {};

TEST_P(EnterInAGrid, MovesTheCurrentColumnRightAndWraps)
{
    const GridCase c = GetParam();
    if (c.hiddenColumn >= 0)
        window.grid->setColumnHidden(c.hiddenColumn, true);
    window.grid->setFocus();
    // Row 1 is the last of the two rows, so a wrap that also stepped down a row could not give the
    // expected index.
    window.grid->setCurrentIndex(window.model.index(1, c.fromColumn));
    press(Qt::Key_Return);
    EXPECT_EQ(window.grid->currentIndex(), window.model.index(1, c.toColumn));
    EXPECT_EQ(QApplication::focusWidget(), window.grid);
}

// The first three cases visit each column in turn, with 2 wrapping to 0. The last two hide the
// column that would come next: from 0 past hidden 1 to 2, and from 2 past hidden 0 to 1.
INSTANTIATE_TEST_SUITE_P(Columns, EnterInAGrid,
                         ::testing::Values(GridCase{0, -1, 1}, GridCase{1, -1, 2}, GridCase{2, -1, 0},
                                           GridCase{0, 1, 2}, GridCase{2, 0, 1}));

TEST_F(BaseWindow, AGridThatAsksForItMovesTheFocusLikeAnyField)
{
    // The property turns off the column walk for this grid alone; without it Enter would move the
    // current cell from column 0 to 1.
    window.grid->setProperty(TF_Single_Form5::EnterMovesFocus, true);
    window.grid->setFocus();
    window.grid->setCurrentIndex(window.model.index(0, 0));
    press(Qt::Key_Return);
    // The grid is the last control added, so what follows belongs to the frame; the test asks only
    // that the focus leaves and the current cell stays.
    EXPECT_NE(QApplication::focusWidget(), window.grid);
    EXPECT_EQ(window.grid->currentIndex(), window.model.index(0, 0));
}

// Esc and the exit button close the window; shown modally it returns Rejected.
class Closing : public ::testing::TestWithParam<bool> {};

TEST_P(Closing, AModalWindowEndsRejected)
{
    const bool byEscape = GetParam();
    SampleWindow window;
    window.second->setFocus();
    // exec blocks until the dialog closes, so the closing action is queued first and runs inside
    // its event loop.
    QTimer::singleShot(0, &window, [&] {
        // The event loop may run this before the window is active, when no widget has the focus;
        // the key then goes to the window itself.
        if (byEscape)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Escape);
        else
            window.findChild<QToolButton *>(QStringLiteral("B_Sair"))->click();
    });
    window.setResult(-1);
    EXPECT_EQ(window.exec(), QDialog::Rejected);
    EXPECT_FALSE(window.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Ways, Closing, ::testing::Values(true, false),
                         [](const auto &info) { return info.param ? "Escape" : "ExitButton"; });

TEST_F(BaseWindow, EscapeClicksTheExitButtonAndHidesAModelessWindow)
{
    // Counting clicks shows that Escape goes through the exit button, so whatever is connected to
    // the button also runs for the key, and runs once.
    QSignalSpy clicks(window.findChild<QToolButton *>(QStringLiteral("B_Sair")), &QToolButton::clicked);
    window.first->setFocus();
    press(Qt::Key_Escape);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(window.isVisible());
}

} // namespace
