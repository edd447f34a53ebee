#include "devices/Sounds.h"

#include <QApplication>
#include <QAudioDevice>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>
#include <utility>

namespace orbex::devices {

namespace {

// Whether the machine has an audio output. Asking the first time connects to
// the sound server, which on a machine without one (a server, CI) complains
// on the log; that complaint is the answer, not an error worth printing.
bool audioOutputExists()
{
    static const bool exists = [] {
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &,
                                                                    const QString &) {});
        const bool found = !QMediaDevices::defaultAudioOutput().isNull();
        qInstallMessageHandler(previous);
        return found;
    }();
    return exists;
}

// Qt Multimedia: one sound effect per file, kept while the application runs
// (the sound plays on after play() returns). A file that cannot be decoded
// beeps instead.
class MultimediaPlayer : public SoundPlayer {
public:
    bool play(const QString &file) override
    {
        if (!QCoreApplication::instance() || !audioOutputExists())
            return false;
        QPointer<QSoundEffect> &effect = m_effects[file];
        if (!effect) {
            effect = new QSoundEffect(QCoreApplication::instance());
            QObject::connect(effect, &QSoundEffect::statusChanged, effect, [e = effect.data()] {
                if (e->status() == QSoundEffect::Error)
                    QApplication::beep();
            });
            effect->setSource(QUrl::fromLocalFile(file));
        }
        effect->play();
        return true;
    }
    void beep() override
    {
        if (QCoreApplication::instance())
            QApplication::beep();
    }

private:
    QHash<QString, QPointer<QSoundEffect>> m_effects;
};

SoundPlayer *&installed()
{
    static SoundPlayer *player = nullptr;
    return player;
}

SoundPlayer &player()
{
    static MultimediaPlayer multimedia;
    SoundPlayer *p = installed();
    return p ? *p : multimedia;
}

} // namespace

SoundPlayer *setSoundPlayer(SoundPlayer *player)
{
    return std::exchange(installed(), player);
}

QString soundFile(Sound sound)
{
    const char *setting = sound == Sound::Ok ? "QC_SOUND_OK" : "QC_SOUND_ERRO";
    const QString file = qEnvironmentVariable(setting);
    if (!file.isEmpty())
        return file;
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(sound == Sound::Ok ? QStringLiteral("sons/Ok.wav") : QStringLiteral("sons/Erro.wav"));
}

bool soundAvailable(Sound sound)
{
    return QFileInfo(soundFile(sound)).isFile();
}

void playSound(Sound sound)
{
    try {
        if (!soundAvailable(sound) || !player().play(soundFile(sound)))
            player().beep();
    } catch (...) {
        // A sound never stops what the user is doing.
    }
}

void beep()
{
    try {
        player().beep();
    } catch (...) {
    }
}

} // namespace orbex::devices
