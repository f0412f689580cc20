// The music as the player has it: the music channel, whether the player
// wants music (musicOn), and the one report of a music that cannot play.
// The main window's handlers (FormCreate, a new game, mustimerTimer, N9Click)
// say when; this says what happens to the music.
#pragma once

class Channel;

class MusicSwitch
{
public:
    explicit MusicSwitch(Channel *music) : m_music(music) {}

    bool musicOn() const { return m_musicOn; }

    // Opens the music afresh and plays it from the top, whatever musicOn
    // says: the loop's next tick stops it if the player does not want it.
    void start();
    // The loop's tick: stops the music if the player does not want it, and
    // plays it again from the top once it has reached its end.
    void keepLooping();
    // The switch: off rewinds and stops the music, on plays it from the top.
    void toggle();
    // Halts the music where it is; the next start plays it again.
    void stop();

private:
    template <typename MusicStep> void reportFailureOnce(MusicStep step);
    void rewindAndPlay();

    Channel *m_music;
    bool m_musicOn = true;
    bool m_failureReported = false;
};
