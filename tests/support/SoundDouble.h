/*
 * Notes each file asked for and counts the beeps instead of sounding them; the destructor puts
 * back the player found at construction, so nested doubles must end in reverse order.
 */
#pragma once

#include "devices/Sounds.h"

#include <QStringList>

namespace orbex::test {

// Records what would have sounded; installed for its lifetime.
class SoundDouble : public devices::SoundPlayer {
public:
    explicit SoundDouble(bool canPlay = true) : m_canPlay(canPlay) { m_previous = devices::setSoundPlayer(this); }
    ~SoundDouble() override { devices::setSoundPlayer(m_previous); }

    bool play(const QString &file) override
    {
        played << file;
        return m_canPlay;
    }
    void beep() override { ++beeps; }

    QStringList played;
    int beeps = 0;

private:
    bool m_canPlay;
    devices::SoundPlayer *m_previous = nullptr;
};

} // namespace orbex::test
