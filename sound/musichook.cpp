// Renders the attached music sources on the audio thread.
#include "musichook.h"

#include "musicsource.h"

#include <algorithm>
#include <cmath>

namespace {
// Enough for the mixer's usual buffers, so the audio thread seldom allocates.
constexpr size_t ReservedFrames = 4096;
} // namespace

MusicHook::MusicHook()
{
    m_rendered.reserve(ReservedFrames * 2);
}

void MusicHook::attach(MusicSource *source)
{
    m_sources.push_back(source);
}

void MusicHook::detach(MusicSource *source)
{
    std::erase(m_sources, source);
}

void MusicHook::deviceLost()
{
    for (MusicSource *source : m_sources)
        source->deviceLost();
}

bool MusicHook::mix(std::uint8_t *stream, int length)
{
    // Two 16-bit samples make 4 bytes a frame, so 4096 bytes are 1024 frames.
    constexpr int BytesPerFrame = 2 * sizeof(std::int16_t);
    return mixInto(reinterpret_cast<std::int16_t *>(stream), length / BytesPerFrame);
}

bool MusicHook::mixInto(std::int16_t *stream, int frames)
{
    m_rendered.resize(size_t(frames) * 2);
    bool sounded = false;
    for (MusicSource *source : m_sources) {
        // False leaves the buffer as it was, perhaps still holding the previous source's samples,
        // so it must not be added.
        if (!source->renderMusic(m_rendered.data(), frames))
            continue;
        sounded = true;
        for (size_t i = 0; i < m_rendered.size(); ++i) {
            // Each source is added to what the stream already holds and clipped at once: 30000
            // plus a sample of 0.5 gives 46383.5, stored as 32767. Without the clamp the narrowing
            // to 16 bits would wrap.
            const float mixed = float(stream[i]) + m_rendered[i] * 32767.0f;
            stream[i] = std::int16_t(std::lrint(std::clamp(mixed, -32768.0f, 32767.0f)));
        }
    }
    return sounded;
}
