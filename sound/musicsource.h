// Something that renders music into the mixer's music hook (a MIDI synthesiser).
#pragma once

class MusicSource
{
public:
    virtual ~MusicSource() = default;
    // Audio thread. Writes frames of interleaved stereo samples in -1..1 and
    // returns true, or returns false with the buffer untouched when silent.
    // True keeps the audio device running for the next frames too.
    virtual bool renderMusic(float *stereo, int frames) = 0;
    // The user-interface thread, once the device went away and the audio
    // thread with it: what was playing has ended.
    virtual void deviceLost() = 0;
};
