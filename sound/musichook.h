// Mixes every attached music source into SDL_mixer's music stream, so MIDI
// music plays through the same audio device as the sound effects.
#pragma once

#include <SDL_stdinc.h>

#include <mutex>
#include <vector>

class MusicSource;

class MusicHook
{
public:
    MusicHook();

    void attach(MusicSource *source);
    // Once this returns the source is no longer being rendered.
    void detach(MusicSource *source);

    // Audio thread, from SDL_mixer's music hook: the stream is signed 16-bit
    // stereo, already silent. Returns whether any source sounded.
    bool mix(Uint8 *stream, int length);

private:
    bool mixInto(Sint16 *stream, int frames);

    std::mutex m_mutex;
    std::vector<MusicSource *> m_sources;
    std::vector<float> m_rendered;
};
