// The sound output a sound test plays through, built of parts the test can
// look at: the process's audio device (on the driver the test chose) and the
// music's synthesisers for the font in snd/ of the current folder.
#pragma once

#include "audiodevice.h"
#include "musicsynthpool.h"
#include "soundoutput.h"

#include <QFile>
#include <QString>

#include <memory>

class SoundUnderTest
{
public:
    // Opens the device: once a process, after the test has chosen the
    // driver and made its folder the current one. The font starts loading
    // at once, or when the test asks (loadMusic).
    explicit SoundUnderTest(MusicSynthPool::FirstLoad firstLoad = MusicSynthPool::FirstLoad::Now)
        : m_device(AudioDevice::open()),
          m_synths(m_device->isOpen() && QFile::exists(soundFont())
                       ? std::make_shared<MusicSynthPool>(soundFont(), m_device->framesPerSecond(),
                                                          firstLoad)
                       : nullptr),
          m_output(m_device, m_synths)
    {
    }

    static QString soundFont() { return QStringLiteral("snd/music.sf2"); }

    SoundOutput &output() { return m_output; }
    const AudioDevice &device() const { return *m_device; }
    // Null when there is no device or no font.
    const MusicSynthPool *synths() const { return m_synths.get(); }

private:
    std::shared_ptr<AudioDevice> m_device;
    std::shared_ptr<MusicSynthPool> m_synths;
    SoundOutput m_output;
};
