// A WAV sound played on a mixer channel of its own.
#pragma once

#include "audiodevice.h"
#include "playbackprogress.h"
#include "voice.h"

#include <SDL_mixer.h>

#include <memory>

class WavVoice : public Voice
{
public:
    // Throws ChannelError with SDL's text when the file cannot be loaded, or
    // when every mixer channel is taken.
    WavVoice(std::shared_ptr<AudioDevice> device, const QString &fileName);
    ~WavVoice() override;
    WavVoice(const WavVoice &) = delete;
    WavVoice &operator=(const WavVoice &) = delete;

    qint64 length() const override { return m_progress.lengthMs(); }
    qint64 position() const override { return m_progress.positionMs(); }
    bool isPlaying() const override { return m_progress.isPlaying(); }
    bool play() override;
    void halt() override;
    void seek(qint64 milliseconds) override;
    void waitUntilIdle() override;

private:
    struct ChunkDeleter
    {
        void operator()(Mix_Chunk *chunk) const { Mix_FreeChunk(chunk); }
    };
    using Chunk = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

    static Chunk load(const QString &fileName);
    static void SDLCALL countMixedBytes(int channel, void *stream, int length, void *voice);
    static void SDLCALL mixerChannelFinished(int channel, void *voice);

    std::shared_ptr<AudioDevice> m_device;
    Chunk m_chunk;
    // The part of the chunk from the start position on; the mixer plays this.
    Mix_Chunk m_remainder{};
    PlaybackProgress m_progress;
    int m_mixerChannel = -1;
};
