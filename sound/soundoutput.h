// Where every channel's sound goes: the audio device and the synthesisers of
// the music, and the voice made for each sound file. The program builds one
// at start-up and hands it to the windows, which hand it to their channels.
#pragma once

#include "voice.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <string>

class AudioDevice;
class MusicSynthPool;

class SoundOutput : public QObject
{
    Q_OBJECT
public:
    // Opens the process's audio device and, unless told to wait for
    // loadMusic(), starts loading the music's sound font (snd/music.sf2) in
    // the background. Without a device every voice is silent and keeps time.
    enum class MusicLoading
    {
        AtOnce,
        WhenAsked
    };
    explicit SoundOutput(MusicLoading loading);
    // Of given parts: the device, or none for silent voices that keep their
    // sound's time; the music's synthesisers, or none for silent music.
    SoundOutput(std::shared_ptr<AudioDevice> device, std::shared_ptr<MusicSynthPool> musicSynths);
    ~SoundOutput() override;

    // Starts loading the sound font if it waits. Music that plays meanwhile
    // counts as playing from its start and sounds once the font is there.
    void loadMusic();

    // Opens fileName on the audio device, or as a silent voice that only
    // keeps time when there is no device. Throws ChannelError naming the
    // file when it is missing or cannot be played.
    std::unique_ptr<Voice> openVoice(const QString &fileName);
    // Whether the audio device can take a sound now; opens it again if it
    // rests or was lost (a lost one at most a few times a second).
    bool deviceReady();
    // A channel's play was refused: the first refusal of an outage of the
    // audio device tells the player, through outageBegan.
    void playRefused();

signals:
    // Once per outage, at the first sound it silenced; the sound itself is
    // refused quietly, so whoever asked for it goes on with its work.
    void outageBegan(const QString &report);
    // The device is back after an outage: every sound may be played again.
    void deviceBack();

private:
    std::unique_ptr<Voice> makeVoice(const QString &fileName);

    std::shared_ptr<AudioDevice> m_device;
    std::shared_ptr<MusicSynthPool> m_musicSynths;
};
