// Every way the audio device can be found when the sound server goes away
// (never opened, open and playing, resting closed, already known lost),
// against every thing the game may do meanwhile, on SDL's disk driver: its
// folder is moved aside so that opening fails, and its file stops taking
// bytes so that an open device is dropped. Once the server is back, the
// effects sound and the music plays exactly while the switch says it is on,
// whatever happened during the outage.
#include "audiodevice.h"
#include "channel.h"
#include "filesizelimit.h"
#include "files.h"
#include "loopedchannel.h"
#include "musicswitch.h"
#include "soundfiles.h"
#include "soundoutput.h"
#include "soundundertest.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <memory>

using namespace SoundFixtures;

namespace {

enum class DeviceState
{
    NeverOpened,
    Open,
    Resting,
    Lost
};

enum class GameEvent
{
    Nothing,
    EffectPlayed,
    NewGame,
    MusicSwitched,
    MusicSwitchedTwice,
    MusicStoppedAndStarted
};

// The game's music loop ticks every 500 ms; quicker here, to the same effect.
constexpr std::chrono::milliseconds LoopTick(100);
// Long enough for any try of the device on a busy machine; the device's own
// pauses between tries are well under a second.
constexpr int Patience = 5000;

} // namespace

Q_DECLARE_METATYPE(DeviceState)
Q_DECLARE_METATYPE(GameEvent)

class TestDeviceStates : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_folder;
    QString m_previousFolder;
    std::unique_ptr<FileSizeLimit> m_fullDisk;
    bool m_away = false;

    QString deviceFolder() const { return m_folder.filePath("device"); }

    void serverGoes()
    {
        QVERIFY(QDir().rename(deviceFolder(), deviceFolder() + ".away"));
        m_away = true;
        m_fullDisk = std::make_unique<FileSizeLimit>(1);
    }
    void serverComesBack()
    {
        m_fullDisk.reset();
        if (m_away)
            QVERIFY(QDir().rename(deviceFolder() + ".away", deviceFolder()));
        m_away = false;
    }

    // The game's music as the main window has it: the channel, the switch
    // and the loop that ticks through the switch.
    struct Music
    {
        explicit Music(SoundOutput &output)
            : channel("snd/short.mid", output), musicSwitch(&channel),
              loop(new LoopedChannel(&window, &channel, "mustimer", LoopTick,
                                     [this] { musicSwitch.keepLooping(); }))
        {
        }
        QObject window;
        Channel channel;
        MusicSwitch musicSwitch;
        LoopedChannel *loop;
    };

    static void playEffect(SoundOutput &output)
    {
        Channel tear("snd/Tear.wav", output);
        tear.Open();
        tear.Play();
        tear.waitUntilStopped();
        tear.Close();
    }

    static void happen(GameEvent event, Music &music, SoundOutput &output)
    {
        switch (event) {
        case GameEvent::Nothing:
            break;
        case GameEvent::EffectPlayed:
            playEffect(output);
            break;
        case GameEvent::NewGame:
            music.musicSwitch.start();
            break;
        case GameEvent::MusicSwitched:
            music.musicSwitch.toggle();
            break;
        case GameEvent::MusicSwitchedTwice:
            music.musicSwitch.toggle();
            music.musicSwitch.toggle();
            break;
        case GameEvent::MusicStoppedAndStarted:
            // The game-over window and its "Начать заново".
            music.musicSwitch.stop();
            music.musicSwitch.start();
            break;
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(m_folder.filePath("device/captured.raw")));
        QVERIFY(QDir(m_folder.path()).mkpath("device"));
        QVERIFY(QDir(m_folder.path()).mkdir("snd"));
        const QString snd = m_folder.path() + "/snd/";
        QVERIFY(QFile::copy(gameSound("Tear.wav"), snd + "Tear.wav"));
        QVERIFY(writeFile(snd + "short.mid", shortMusic()));
        QVERIFY(QFile::copy(musicFont(), snd + "music.sf2"));
        m_previousFolder = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_folder.path()));
    }

    void cleanup() { serverComesBack(); }

    void cleanupTestCase() { QDir::setCurrent(m_previousFolder); }

    void soundComesBack_data()
    {
        QTest::addColumn<DeviceState>("state");
        QTest::addColumn<GameEvent>("event");
        const std::pair<const char *, DeviceState> states[] = {
            {"never opened", DeviceState::NeverOpened},
            {"open", DeviceState::Open},
            {"resting", DeviceState::Resting},
            {"lost", DeviceState::Lost},
        };
        const std::pair<const char *, GameEvent> events[] = {
            {"nothing", GameEvent::Nothing},
            {"effect", GameEvent::EffectPlayed},
            {"new game", GameEvent::NewGame},
            {"music switched", GameEvent::MusicSwitched},
            {"music switched off and on", GameEvent::MusicSwitchedTwice},
            {"music stopped and started", GameEvent::MusicStoppedAndStarted},
        };
        for (const auto &[stateName, state] : states)
            for (const auto &[eventName, event] : events)
                QTest::addRow("%s, %s", stateName, eventName) << state << event;
    }

    void soundComesBack()
    {
        QFETCH(DeviceState, state);
        QFETCH(GameEvent, event);

        if (state == DeviceState::NeverOpened)
            serverGoes();
        SoundUnderTest sound;
        SoundOutput &output = sound.output();
        const AudioDevice &device = sound.device();
        QCOMPARE(device.isLost(), state == DeviceState::NeverOpened);
        const QSignalSpy reports(&output, &SoundOutput::outageBegan);

        // The main window's creation: the music starts, and its loop.
        Music music(output);
        music.loop->start();
        music.musicSwitch.start();
        if (state != DeviceState::NeverOpened)
            QTRY_VERIFY(music.channel.Mode() == ChannelMode::Playing);
        if (state == DeviceState::Resting) {
            music.musicSwitch.toggle();
            QTRY_VERIFY_WITH_TIMEOUT(device.isClosed(), Patience);
        }
        if (state != DeviceState::NeverOpened)
            serverGoes();
        if (state == DeviceState::Lost)
            QTRY_VERIFY_WITH_TIMEOUT(device.isLost(), Patience);

        happen(event, music, output);
        // A refused sound is told once, never more.
        QVERIFY(reports.count() <= 1);

        serverComesBack();
        QTRY_VERIFY_WITH_TIMEOUT(!device.isLost(), Patience);
        if (music.musicSwitch.musicOn()) {
            QTRY_VERIFY_WITH_TIMEOUT(music.channel.Mode() == ChannelMode::Playing, Patience);
        } else {
            // Off, the music must not start again: a few ticks of its loop
            // pass without a start, or the loop sleeps as nothing can change.
            const QSignalSpy starts(&music.channel, &Channel::playStarted);
            const QSignalSpy ticks(music.loop->timer(), &QTimer::timeout);
            QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 3 || !music.loop->timer()->isActive(),
                                     Patience);
            QCOMPARE(starts.count(), 0);
            QVERIFY(music.channel.Mode() != ChannelMode::Playing);
        }
        Channel tear("snd/Tear.wav", output);
        tear.Open();
        tear.Play();
        QCOMPARE(tear.Mode(), ChannelMode::Playing);
        tear.waitUntilStopped();
        QVERIFY(reports.count() <= 1);
    }
};

QTEST_GUILESS_MAIN(TestDeviceStates)
#include "test_devicestates.moc"
