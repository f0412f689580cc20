// Chooses how a sound file is played: by the mixer, by the synthesiser, or
// silently on the clock when the computer has no audio device.
#include "soundoutput.h"

#include "audiodevice.h"
#include "channelerror.h"
#include "midifile.h"
#include "midivoice.h"
#include "musicsynthpool.h"
#include "sdlerror.h"
#include "silentvoice.h"
#include "soundfile.h"
#include "wavvoice.h"

#include <QDebug>

#include <SDL.h>
#include <fluidsynth.h>

#include <new>

namespace {

// The General MIDI font cut to the music's presets, made by the build beside
// the music (tools/make_musicfont): the whole bank would hold about 5 MiB of
// preset tables for instruments the music never plays.
constexpr char MusicFont[] = "snd/music.sf2";

// Named, like every sound file, relative to the program's folder, which is
// the current folder for the whole run.
QString findSoundFont()
{
    if (fluid_is_soundfont(MusicFont))
        return QString::fromUtf8(MusicFont);
    return {};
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

} // namespace

SoundOutput::SoundOutput(MusicLoading loading) : m_device(AudioDevice::open())
{
    m_device->setBackHandler(this, [this] { emit deviceBack(); });
    // A device that has not opened yet may still come: the music is ready for it.
    if (!m_device->isOpen())
        return;
    const QString soundFont = findSoundFont();
    if (soundFont.isEmpty()) {
        qWarning("No sound font %s for the music: the music plays without sound.", MusicFont);
        return;
    }
    // Loading the font takes longer than building all the windows; it runs
    // in the background, and the music starts sounding once it is there.
    m_musicSynths = std::make_shared<MusicSynthPool>(soundFont, m_device->framesPerSecond(),
                                                     loading == MusicLoading::AtOnce
                                                         ? MusicSynthPool::FirstLoad::Now
                                                         : MusicSynthPool::FirstLoad::WhenAsked);
}

SoundOutput::SoundOutput(std::shared_ptr<AudioDevice> device,
                         std::shared_ptr<MusicSynthPool> musicSynths)
    : m_device(std::move(device)), m_musicSynths(m_device ? std::move(musicSynths) : nullptr)
{
    if (m_device)
        m_device->setBackHandler(this, [this] { emit deviceBack(); });
}

// The voices still open hold the device and the synthesisers themselves.
SoundOutput::~SoundOutput()
{
    if (m_device)
        m_device->clearBackHandler(this);
}

void SoundOutput::loadMusic()
{
    if (m_musicSynths)
        m_musicSynths->loadFirst();
}

std::unique_ptr<Voice> SoundOutput::makeVoice(const QString &fileName)
{
    if (isMidiName(fileName)) {
        MidiFile file = MidiFile::parse(readSoundFile(fileName));
        if (m_device && m_device->isOpen() && m_musicSynths)
            return std::make_unique<MidiVoice>(m_device, m_musicSynths, std::move(file));
        return std::make_unique<SilentVoice>(file.lengthMs());
    }
    if (m_device && m_device->prepareForSound())
        return std::make_unique<WavVoice>(m_device, fileName);
    // The mixer loads no sound without its device.
    if (m_device && m_device->isOpen())
        return std::make_unique<RefusedVoice>(wavLengthMs(fileName));
    return std::make_unique<SilentVoice>(wavLengthMs(fileName));
}

bool SoundOutput::deviceReady()
{
    return m_device && m_device->prepareForSound();
}

void SoundOutput::playRefused()
{
    if (!m_device)
        return;
    if (std::optional<std::string> report = m_device->takeLossReport())
        emit outageBegan(QString::fromStdString(*report));
}

std::unique_ptr<Voice> SoundOutput::openVoice(const QString &fileName)
{
    // The libraries' own texts ("Unrecognized audio format") do not say
    // which of the game's files they are about.
    try {
        return makeVoice(fileName);
    } catch (const ChannelError &error) {
        throw ChannelError(soundFileError(fileName, QString::fromUtf8(error.what())).toStdString());
    } catch (const std::bad_alloc &) {
        throw ChannelError(
            soundFileError(fileName, QStringLiteral("not enough memory to load it")).toStdString());
    }
}
