// Mixes every attached music source into SDL_mixer's music stream, so MIDI
// music plays through the same audio device as the sound effects. The audio
// device calls it under its lock.
#pragma once

#include <cstdint>
#include <vector>

class MusicSource;

class MusicHook
{
public:
    MusicHook();

    void attach(MusicSource *source);
    void detach(MusicSource *source);

    // Audio thread, from SDL_mixer's music hook: the stream is signed 16-bit
    // stereo, already silent. Returns whether any source sounded.
    bool mix(std::uint8_t *stream, int length);
    // The device has gone with the audio thread: tells every source.
    void deviceLost();

private:
    bool mixInto(std::int16_t *stream, int frames);

    std::vector<MusicSource *> m_sources;
    std::vector<float> m_rendered;
};
