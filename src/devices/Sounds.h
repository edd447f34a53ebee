#pragma once

// The terminal's two sounds: "Ok" after a label is found, "Erro" whenever the
// shop-floor message window shows. A sound plays its WAV file when the file
// exists; otherwise the system beep sounds. No audio failure ever stops the
// caller or shows anything: without an audio device the beep replaces the
// sound, or nothing sounds at all.
//
// The files are settings: QC_SOUND_OK and QC_SOUND_ERRO, else "sons/Ok.wav"
// and "sons/Erro.wav" beside the host's executable (the build makes both).

#include <QString>

namespace orbex::devices {

enum class Sound { Ok, Erro };

// What plays: Qt Multimedia outside tests, a double in tests.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Starts playing the file and returns at once; false when it cannot
    // (no audio device).
    virtual bool play(const QString &file) = 0;
    virtual void beep() = 0;
};

// Installs a player; null restores Qt Multimedia's. Returns the previous one.
SoundPlayer *setSoundPlayer(SoundPlayer *player);

QString soundFile(Sound sound);
// The sound's file exists (what enables the original's media player).
bool soundAvailable(Sound sound);
// The sound's file when it exists and can play, else the beep.
void playSound(Sound sound);
void beep();

} // namespace orbex::devices
