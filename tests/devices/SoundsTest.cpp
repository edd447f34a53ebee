// The two sounds: a file that exists plays, anything else beeps; the files
// are settings with defaults beside the host; Qt Multimedia without an
// audio device beeps quietly.
#include "devices/Sounds.h"
#include "support/SoundDouble.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace orbex::devices;

// Sets an environment variable for the scope, then restores it.
class Setting {
public:
    Setting(const char *name, const QString &value) : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value.toUtf8());
    }
    ~Setting() { m_had ? qputenv(m_name, m_old) : qunsetenv(m_name); }

private:
    const char *m_name;
    QByteArray m_old;
    bool m_had;
};

QString wavIn(const QTemporaryDir &dir, const char *name)
{
    const QString path = dir.filePath(QLatin1String(name));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("RIFF");
    return path;
}

TEST(Sounds, DefaultsBesideTheHost)
{
    qunsetenv("QC_SOUND_OK");
    qunsetenv("QC_SOUND_ERRO");
    const QDir here(QCoreApplication::applicationDirPath());
    EXPECT_EQ(soundFile(Sound::Ok), here.filePath(QStringLiteral("sons/Ok.wav")));
    EXPECT_EQ(soundFile(Sound::Erro), here.filePath(QStringLiteral("sons/Erro.wav")));
}

TEST(Sounds, PlaysTheFileWhenItExistsElseBeeps)
{
    QTemporaryDir dir;
    const QString present = wavIn(dir, "present.wav");
    const QString missing = dir.filePath(QStringLiteral("missing.wav"));
    struct Case { const char *name; Sound sound; QString file; bool canPlay; QStringList played; int beeps; };
    const Case cases[] = {
        {"ok, file present", Sound::Ok, present, true, {present}, 0},
        {"erro, file present", Sound::Erro, present, true, {present}, 0},
        {"ok, file missing", Sound::Ok, missing, true, {}, 1},
        {"erro, file missing", Sound::Erro, missing, true, {}, 1},
        {"file present, no audio device", Sound::Erro, present, false, {present}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Setting setting(c.sound == Sound::Ok ? "QC_SOUND_OK" : "QC_SOUND_ERRO", c.file);
        orbex::test::SoundDouble player(c.canPlay);
        EXPECT_EQ(soundAvailable(c.sound), c.file == present);
        playSound(c.sound);
        EXPECT_EQ(player.played, c.played);
        EXPECT_EQ(player.beeps, c.beeps);
    }
}

// Qt Multimedia itself, on a machine that may have no audio device (CI): a
// real sound file plays or the beep sounds, and nothing is printed either way.
TEST(Sounds, QtMultimediaPrintsNothing)
{
    QStringList printed;
    static QStringList *sink = nullptr;
    sink = &printed;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &text) { sink->append(text); });
    const QString sons = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("sons/Erro.wav"));
    ASSERT_TRUE(QFile::exists(sons)) << "the build makes " << sons.toStdString();
    {
        Setting setting("QC_SOUND_ERRO", sons);
        playSound(Sound::Erro);
        playSound(Sound::Erro);
    }
    {
        Setting setting("QC_SOUND_OK", QStringLiteral("/nonexistent/Ok.wav"));
        playSound(Sound::Ok);
    }
    QCoreApplication::processEvents();
    qInstallMessageHandler(previous);
    EXPECT_TRUE(printed.isEmpty()) << printed.join(QLatin1Char('\n')).toStdString();
}

} // namespace
