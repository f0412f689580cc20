// The game's handlers when the sound server has gone while the device
// rested: each runs to its end whatever its sound does, the outage is told
// once in the error box after the handler, and the sound comes back with
// the server. The windows play through SDL's disk driver, whose folder is
// moved aside (and whose file stops taking bytes) for the outage.
#include "Unit1.h"
#include "Unit3.h"
#include "audiodevice.h"
#include "boardpicture.h"
#include "channel.h"
#include "filesizelimit.h"
#include "gamefixture.h"
#include "musicsynthpool.h"
#include "soundfiles.h"
#include "soundoutput.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// A tear piece at the left edge: its press plays the Tear sound.
constexpr Cell TearPiece{0, 12};
// The sound server's stopping and starting may take a while on a busy machine.
constexpr int Patience = 5000;

bool toldOfTheOutage(const QStringList &boxes)
{
    return boxes.size() == 1 && boxes.first().startsWith("The audio device is lost");
}

} // namespace

class TestSoundOutage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_deviceFolder;
    std::shared_ptr<AudioDevice> m_device;
    std::shared_ptr<MusicSynthPool> m_synths;
    std::unique_ptr<SoundOutput> m_sound;
    std::unique_ptr<FileSizeLimit> m_fullDisk;
    bool m_away = false;

    QString devicePath() const { return m_deviceFolder.filePath("device"); }

    void serverGoes()
    {
        QVERIFY(QDir().rename(devicePath(), devicePath() + ".away"));
        m_away = true;
        m_fullDisk = std::make_unique<FileSizeLimit>(1);
    }
    void serverComesBack()
    {
        m_fullDisk.reset();
        if (m_away)
            QVERIFY(QDir().rename(devicePath() + ".away", devicePath()));
        m_away = false;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_deviceFolder.isValid());
        QVERIFY(QDir(m_deviceFolder.path()).mkdir("device"));
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(devicePath() + "/captured.raw"));
        m_device = AudioDevice::open();
        QVERIFY(m_device->isOpen());
        m_synths = std::make_shared<MusicSynthPool>(SoundFixtures::musicFont(),
                                                    m_device->framesPerSecond());
    }
    void cleanup()
    {
        serverComesBack();
        closeErrorBoxes();
    }

    void handlerRunsToItsEnd_data()
    {
        QTest::addColumn<std::function<void()>>("handler");
        QTest::addColumn<std::function<bool()>>("endedWell");
        QTest::addColumn<QString>("soundThatComesBack");

        QTest::newRow("step back")
            << std::function<void()>([] { menuItem("N5001")->trigger(); })
            << std::function<bool()>([] { return !menuItem("N5001")->isEnabled(); }) << QString();
        QTest::newRow("press")
            << std::function<void()>([] { clickCell(TearPiece); })
            << std::function<bool()>([] { return menuItem("N5001")->isEnabled(); }) << QString();
        QTest::newRow("new game")
            << std::function<void()>([] { menuItem("N1")->trigger(); })
            << std::function<bool()>([] {
                   return !menuItem("N5001")->isEnabled() &&
                          statusPanel(0)->text() == QStringLiteral("Счет: 0");
               })
            << QString();
        QTest::newRow("music switched on")
            << std::function<void()>([] { menuItem("N9")->trigger(); })
            << std::function<bool()>([] {
                   return menuItem("N9")->text() == QStringLiteral("Выключить") &&
                          statusPanel(1)->text() == QStringLiteral("Музыка - включ");
               })
            << QStringLiteral("musplayer");
        QTest::newRow("game-over window")
            << std::function<void()>([] { menuItem("N15")->trigger(); })
            << std::function<bool()>([] { return gover->isVisible() && !Form1->isVisible(); })
            << QStringLiteral("ambaplayer");
    }

    void handlerRunsToItsEnd()
    {
        QFETCH(std::function<void()>, handler);
        QFETCH(std::function<bool()>, endedWell);
        QFETCH(QString, soundThatComesBack);

        // Back from the last case's outage, which has been told.
        QTRY_VERIFY_WITH_TIMEOUT(!m_device->isLost(), Patience);
        GameFixture game;
        m_sound = std::make_unique<SoundOutput>(m_device, m_synths);
        QVERIFY(game.start(m_sound.get()));
        startOn(ThreeMothsBoard);
        // Music off and a piece fired: the device goes to rest, and only the
        // handler's own sound finds out that the server has gone.
        menuItem("N9")->trigger();
        clickCell(TearPiece);
        QVERIFY(menuItem("N5001")->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(m_device->isClosed(), Patience);
        serverGoes();

        handler();
        QVERIFY(endedWell());
        // Told after the handler, not from inside it.
        QVERIFY(errorBoxTexts().isEmpty());
        QTRY_VERIFY2(toldOfTheOutage(errorBoxTexts()),
                     qPrintable(errorBoxTexts().join(QStringLiteral(" | "))));

        serverComesBack();
        if (!soundThatComesBack.isEmpty()) {
            const Channel *sound =
                soundThatComesBack == "ambaplayer"
                    ? partNamed<Channel>(gover, soundThatComesBack)
                    : channel(soundThatComesBack);
            QTRY_VERIFY_WITH_TIMEOUT(sound->Mode() == ChannelMode::Playing, Patience);
        }
        QVERIFY(toldOfTheOutage(errorBoxTexts()));
    }
};

QTEST_MAIN(TestSoundOutage)
#include "test_soundoutage.moc"
