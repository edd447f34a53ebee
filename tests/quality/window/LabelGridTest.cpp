// The labels tab's grid as the user meets it: frozen leading columns while
// the rest scroll, and a column layout that comes back at the next opening.

#include "QualityWindow.h"

#include "support/PlantFixture.h"
#include "support/Screenshots.h"
#include "ui/grid/DataGrid.h"

#include <QHeaderView>
#include <QListWidget>
#include <QScrollBar>
#include <QTableView>

namespace orbex::test {
namespace {

TEST_P(QualityWindow, TheLabelGridFreezesTickProductAndLabelAndRemembersItsColumns)
{
    plant->label();
    plant->label();
    open();
    search("RdG_Situacao_2");
    ui::DataGrid *labels = &grid();
    ASSERT_EQ(labels->displayRows().size(), 2u);

    // Scrolled right, the tick, the product and the label number stay.
    auto *overlay = labels->findChild<QTableView *>(QStringLiteral("frozenView"));
    ASSERT_TRUE(overlay && overlay->isVisible());
    QStringList frozen;
    for (int c = 0; c < labels->columnCount(); ++c)
        if (!overlay->isColumnHidden(c))
            frozen << (labels->column(c).tick ? QStringLiteral("(marca)") : labels->column(c).caption);
    EXPECT_EQ(frozen, (QStringList{"(marca)", "Código", "Descrição Produto", "Etiqueta"}));
    auto *scroll = labels->findChild<QScrollBar *>(QStringLiteral("horizontalScrollBar"));
    ASSERT_TRUE(scroll && scroll->isVisible());
    const int etiqueta = labels->columnIndex(QStringLiteral("NUMERO_CAIXA"));
    const int place = overlay->columnViewportPosition(etiqueta);
    scroll->setValue(scroll->maximum());
    QApplication::processEvents();
    EXPECT_EQ(overlay->columnViewportPosition(etiqueta), place);
    EXPECT_LT(labels->view()->columnViewportPosition(etiqueta), 0);
    test::saveScreenshot(window, QStringLiteral("TF_BloqueioProducaoColunasFixas"));

    // The user widens "Status" and hides "Câmara"; the next window shows them so.
    QHeaderView *header = labels->view()->horizontalHeader();
    const int status = labels->columnIndex(QStringLiteral("STATUS"));
    header->resizeSection(status, 231);
    labels->showColumnChooser();
    auto *chooser = labels->findChild<QListWidget *>(QStringLiteral("columnList"));
    const auto camara = chooser->findItems(QString::fromUtf8("Câmara"), Qt::MatchExactly);
    ASSERT_EQ(camara.size(), 1);
    camara.front()->setCheckState(Qt::Unchecked);
    window->close();

    open();
    labels = &grid();
    EXPECT_EQ(labels->view()->horizontalHeader()->sectionSize(status), 231);
    EXPECT_FALSE(labels->isColumnVisible(QStringLiteral("DESCRICAO_CAMARA")));
    labels->restoreColumns();
    EXPECT_TRUE(labels->isColumnVisible(QStringLiteral("DESCRICAO_CAMARA")));
    EXPECT_EQ(labels->view()->horizontalHeader()->sectionSize(status), labels->column(status).width);
    window->close();
}

} // namespace


} // namespace orbex::test
