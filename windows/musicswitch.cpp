#include "musicswitch.h"

#include "channel.h"

// A music file that cannot be played, or music that fails once started, is
// reported once; after that the game simply goes on without music instead
// of repeating the box. A lost audio device is told once per outage by the
// channel itself, and the music comes back after it: that report passes
// and leaves this one unspent.
template <typename MusicStep> void MusicSwitch::reportFailureOnce(MusicStep step)
{
    try {
        step();
    } catch (const SoundDeviceLost &) {
        throw;
    } catch (const ChannelError &) {
        if (m_failureReported)
            return;
        m_failureReported = true;
        throw;
    }
}

void MusicSwitch::rewindAndPlay()
{
    reportFailureOnce([this] {
        m_music->Rewind();
        m_music->Play();
    });
}

void MusicSwitch::start()
{
    // Opening closes the music first: it starts again from the top.
    reportFailureOnce([this] {
        m_music->Open();
        m_music->Play();
    });
}

void MusicSwitch::keepLooping()
{
    if (!m_music->isOpen())
        return; // the music could not be opened; that was reported once
    if (!m_musicOn)
        m_music->Stop();
    // Rewound first: music that failed is not tried again at every tick.
    if (m_music->Position() == m_music->Length())
        rewindAndPlay();
}

void MusicSwitch::toggle()
{
    m_musicOn = !m_musicOn;
    if (!m_music->isOpen())
        return;
    if (m_musicOn) {
        // A sound font that fails the music was reported when it failed;
        // switching the music back on does not report it again.
        rewindAndPlay();
    } else {
        m_music->Rewind();
        m_music->Stop();
    }
}

void MusicSwitch::stop()
{
    // A closed music channel means its file failed to open, which was
    // reported at the time.
    if (m_music->isOpen())
        m_music->Stop();
}
