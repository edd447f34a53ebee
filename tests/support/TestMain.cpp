// One QApplication per test binary; widgets render offscreen unless the
// environment says otherwise (ctest's discovery runs the binary bare). The
// process keeps the environment's locale: the windows' notation must not
// depend on it. What windows remember (QSettings: the grids' column layouts)
// goes to a folder of the run's own, emptied before each test, never to the
// user's.
#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ForgetSettings : public ::testing::EmptyTestEventListener {
public:
    explicit ForgetSettings(QString folder) : m_folder(std::move(folder)) {}
    void OnTestStart(const ::testing::TestInfo &) override
    {
        QDir(m_folder).removeRecursively();
        QDir().mkpath(m_folder);
    }

private:
    QString m_folder;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ForgetSettings(settings.path()));
    return RUN_ALL_TESTS();
}
