// Chooses how a sound file is played: by the mixer, by the synthesiser, or
// silently on the clock when the computer has no audio device.
#include "voice.h"

#include "audiodevice.h"
#include "channelerror.h"
#include "midifile.h"
#include "midivoice.h"
#include "silentvoice.h"
#include "soundfile.h"
#include "wavvoice.h"

#include <SDL.h>

#include <new>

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

// Without a device SDL_mixer cannot load; SDL itself still checks the file
// and tells its length.
qint64 wavLengthMs(const QString &fileName)
{
    const QByteArray file = readSoundFile(fileName);
    SDL_ClearError();
    SDL_AudioSpec spec;
    Uint8 *samples = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(file.constData(), int(file.size())), 1, &spec, &samples,
                        &bytes))
        throw ChannelError(sdlError().toStdString());
    SDL_FreeWAV(samples);
    const qint64 frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
    const qint64 frames = frameBytes > 0 ? bytes / frameBytes : 0;
    return spec.freq > 0 ? (frames * 1000 + spec.freq - 1) / spec.freq : 0;
}

std::unique_ptr<Voice> openVoice(const QString &fileName)
{
    std::shared_ptr<AudioDevice> device = AudioDevice::shared();
    if (isMidiName(fileName)) {
        MidiFile file = MidiFile::parse(readSoundFile(fileName));
        if (device->isOpen() && !device->soundFont().isEmpty())
            return std::make_unique<MidiVoice>(device, std::move(file));
        return std::make_unique<SilentVoice>(file.lengthMs());
    }
    if (device->isOpen())
        return std::make_unique<WavVoice>(device, fileName);
    return std::make_unique<SilentVoice>(wavLengthMs(fileName));
}

} // namespace

std::unique_ptr<Voice> Voice::open(const QString &fileName)
{
    // The libraries' own texts ("Unrecognized audio format") do not say
    // which of the game's files they are about.
    try {
        return openVoice(fileName);
    } catch (const ChannelError &error) {
        throw ChannelError(soundFileError(fileName, QString::fromUtf8(error.what())).toStdString());
    } catch (const std::bad_alloc &) {
        throw ChannelError(
            soundFileError(fileName, QStringLiteral("not enough memory to load it")).toStdString());
    }
}
