// One QApplication per test binary; widgets render offscreen unless the
// environment says otherwise (ctest's discovery runs the binary bare). The
// process keeps the environment's locale: the windows' notation must not
// depend on it.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
