#include "musicswitch.h"

#include "channel.h"

// A music file that cannot be played, or music that fails once started, is
// reported once; after that the game simply goes on without music instead
// of repeating the box. A lost audio device refuses the music quietly (the
// sound output tells of the outage) and the music comes back after it.
template <typename MusicStep> void MusicSwitch::reportFailureOnce(MusicStep step)
{
    try {
        step();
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
    const bool atItsEnd = m_music->Position() == m_music->Length();
    if (!m_musicOn) {
        m_music->Stop();
        // Only a start the device refused leaves music that is off at its
        // end (a new game's during an outage): played again it would sound
        // until the next tick once the device is back. Rewound, it waits
        // for the switch as music switched off does, and the loop can sleep.
        if (atItsEnd)
            m_music->Rewind();
        return;
    }
    // Rewound first: music that failed is not tried again at every tick.
    if (atItsEnd)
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
