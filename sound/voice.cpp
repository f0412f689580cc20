// Chooses how a sound file is played: by the mixer, by the synthesiser, or
// silently on the clock when the computer has no audio device.
#include "voice.h"

#include "audiodevice.h"
#include "channelerror.h"
#include "midifile.h"
#include "midivoice.h"
#include "silentvoice.h"
#include "wavvoice.h"

#include <SDL.h>

namespace {

QString sdlError()
{
    const QString text = QString::fromUtf8(SDL_GetError());
    return text.isEmpty() ? QStringLiteral("Unknown error code") : text;
}

// The extension picks the player, as it always has on the desktop.
bool isMidiName(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".mid"), Qt::CaseInsensitive) ||
           fileName.endsWith(QLatin1String(".midi"), Qt::CaseInsensitive) ||
           fileName.endsWith(QLatin1String(".rmi"), Qt::CaseInsensitive);
}

// Read through SDL so a missing file is reported in the same words as a
// missing WAV file.
QByteArray readWholeFile(const QString &fileName)
{
    SDL_ClearError();
    SDL_RWops *file = SDL_RWFromFile(fileName.toUtf8().constData(), "rb");
    if (!file)
        throw ChannelError(sdlError().toStdString());
    const Sint64 size = SDL_RWsize(file);
    QByteArray bytes;
    if (size >= 0) {
        bytes.resize(qsizetype(size));
        if (SDL_RWread(file, bytes.data(), 1, size_t(size)) != size_t(size))
            bytes.clear();
    }
    SDL_RWclose(file);
    if (size < 0 || bytes.size() != size)
        throw ChannelError(sdlError().toStdString());
    return bytes;
}

// Without a device SDL_mixer cannot load; SDL itself still checks the file
// and tells its length.
qint64 wavLengthMs(const QString &fileName)
{
    SDL_ClearError();
    SDL_AudioSpec spec;
    Uint8 *samples = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(fileName.toUtf8().constData(), &spec, &samples, &bytes))
        throw ChannelError(sdlError().toStdString());
    SDL_FreeWAV(samples);
    const qint64 frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
    const qint64 frames = frameBytes > 0 ? bytes / frameBytes : 0;
    return spec.freq > 0 ? (frames * 1000 + spec.freq - 1) / spec.freq : 0;
}

} // namespace

std::unique_ptr<Voice> Voice::open(const QString &fileName)
{
    std::shared_ptr<AudioDevice> device = AudioDevice::shared();
    if (isMidiName(fileName)) {
        MidiFile file = MidiFile::parse(readWholeFile(fileName));
        if (device->isOpen() && !device->soundFont().isEmpty())
            return std::make_unique<MidiVoice>(device, std::move(file));
        return std::make_unique<SilentVoice>(file.lengthMs());
    }
    if (device->isOpen())
        return std::make_unique<WavVoice>(device, fileName);
    return std::make_unique<SilentVoice>(wavLengthMs(fileName));
}
