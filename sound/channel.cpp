// The channel's rules over a voice: open and close, rewinding at the end,
// the failure texts and the notice of every start.
#include "channel.h"

#include "soundfile.h"
#include "soundoutput.h"

namespace {
const char *const NoDeviceOpen = "No MCI device open";
} // namespace

struct Channel::Private
{
    explicit Private(SoundOutput &soundOutput) : output(soundOutput) {}
    SoundOutput &output;
    QString fileName;
    std::unique_ptr<Voice> voice;

    Voice &openVoice() const
    {
        if (!voice)
            throw ChannelError(NoDeviceOpen);
        return *voice;
    }
};

Channel::Channel(const QString &fileName, SoundOutput &output, bool autoOpen, QObject *parent)
    : QObject(parent), d(std::make_unique<Private>(output))
{
    d->fileName = fileName;
    connect(&output, &SoundOutput::deviceBack, this, &Channel::deviceBack);
    if (autoOpen)
        Open();
}

Channel::~Channel() = default;

void Channel::Open()
{
    Close();
    d->voice = d->output.openVoice(d->fileName);
}

void Channel::Close()
{
    d->voice.reset();
}

void Channel::Play()
{
    d->openVoice();
    // A sound opened while the device was away is opened again once it is
    // back, where it had got to.
    if (d->voice->waitsForDevice() && d->output.deviceReady()) {
        const qint64 position = d->voice->position();
        d->voice = d->output.openVoice(d->fileName);
        d->voice->seek(position);
    }
    Voice &voice = *d->voice;
    if (voice.isPlaying())
        return;
    if (voice.position() >= voice.length())
        voice.seek(0);
    // A refusing device leaves the channel stopped, without a word; music
    // whose start failed after the opening says which file, as Open would.
    bool started = false;
    try {
        started = voice.play();
    } catch (const ChannelError &error) {
        throw ChannelError(
            soundFileError(d->fileName, QString::fromUtf8(error.what())).toStdString());
    }
    if (started) {
        emit playStarted(d->fileName);
        return;
    }
    // Refused, the sound counts as played through at once: a loop waiting
    // for its end plays it again, and so tries the device again, at its
    // next tick. Whoever asked goes on: the outage is told apart from it.
    voice.seek(voice.length());
    d->output.playRefused();
}

void Channel::Stop()
{
    d->openVoice().halt();
}

void Channel::Rewind()
{
    d->openVoice().seek(0);
}

bool Channel::isOpen() const
{
    return d->voice != nullptr;
}

ChannelMode Channel::Mode() const
{
    if (!d->voice)
        return ChannelMode::NotReady;
    return d->voice->isPlaying() ? ChannelMode::Playing : ChannelMode::Stopped;
}

qint64 Channel::Position() const
{
    return d->voice ? d->voice->position() : 0;
}

qint64 Channel::Length() const
{
    return d->openVoice().length();
}

void Channel::waitUntilStopped()
{
    if (d->voice)
        d->voice->waitUntilIdle();
}
