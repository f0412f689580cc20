// The game-over window: its seven frames and their animation, and the
// game-over sound that loops while it is shown and resumes at the next loss.
#include "Unit1.h"
#include "Unit3.h"
#include "channel.h"
#include "gamefixture.h"
#include "picturelabel.h"
#include "pictures.h"
#include "soundfiles.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

namespace {

// The part of the frames that may change from one to the next.
const QRect LegsAndEyes(QPoint(99, 41), QPoint(201, 104));

// The picture of a frame, Image1 .. Image7.
PictureLabel *frameImage(int frame)
{
    return partNamed<PictureLabel>(gover, QStringLiteral("Image%1").arg(frame));
}

// The list runs in frame order, so index 0 is frame 1. Its length follows GoverFrames, while the
// loops with a literal 7 elsewhere in these tests do not.
QList<PictureLabel *> frameImages()
{
    QList<PictureLabel *> images;
    for (int frame = 1; frame <= GoverFrames; ++frame)
        images << frameImage(frame);
    return images;
}

// Reads picture() and not pixmap(), since the pixmap stays null until the window has been shown
// and several tests look at frames of a hidden window. One fixed format lets pixels of different
// frames be compared directly.
QImage shownFrame(int frame)
{
    return frameImage(frame)->picture().toImage().convertToFormat(QImage::Format_ARGB32);
}

// QRect's right() and bottom() are the last column and row inside it, hence the <= in both loops:
// LegsAndEyes spans x 99 to 201 and y 41 to 104, 103 by 64 pixels. The comparison includes alpha,
// so a colour made with qRgb matches opaque pixels only. The area must lie within the image.
int countPixels(const QImage &image, const QRect &area, QRgb colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixel(x, y) == colour;
    return count;
}

// Asks isHidden() because it reflects each picture's own state. isVisible() would be false for
// every frame while the window itself is hidden, as it is in step().
QList<int> visibleFrames()
{
    QList<int> frames;
    for (int k = 0; k < 7; ++k)
        if (!frameImage(k + 1)->isHidden())
            frames << k + 1;
    return frames;
}

// Sets all seven pictures, hiding as well as showing, so nothing of the earlier state is left. An
// empty list hides them all.
void showOnly(const QList<int> &frames)
{
    for (int k = 0; k < 7; ++k)
        frameImage(k + 1)->setVisible(frames.contains(k + 1));
}

} // namespace

// Each test builds its own game instead of sharing an init(), because some need a different
// fixture or must put a file in its folder before start().
class TestGameOver : public QObject
{
    Q_OBJECT

    std::unique_ptr<GameFixture> m_game;

private slots:
    // Qt Test calls this after every test and data row, also when a failed check returned early,
    // so one game is gone before the next is built.
    void cleanup() { m_game.reset(); }

    // Outside the box each frame is compared with frame 1, inside it with the frame just before.
    // Two frames that are not neighbours may therefore be alike.
    void framesDifferOnlyInTheBox()
    {
        m_game = std::make_unique<GameFixture>();
        QVERIFY(m_game->start());
        const QImage first = shownFrame(1);
        QCOMPARE(first.size(), QSize(320, 286));
        QCOMPARE(qAlpha(first.pixel(0, 0)), 0);             // silver shows the panel through
        QCOMPARE(first.pixel(150, 100), qRgb(128, 128, 0)); // the body
        QImage previous = first;
        for (int frame = 2; frame <= 7; ++frame) {
            const QImage image = shownFrame(frame);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (!LegsAndEyes.contains(x, y) && image.pixel(x, y) != first.pixel(x, y))
                        QFAIL(qPrintable(
                            QStringLiteral("frame %1 differs at %2,%3").arg(frame).arg(x).arg(y)));
            QVERIFY2(image.copy(LegsAndEyes) != previous.copy(LegsAndEyes),
                     "the legs did not move");
            previous = image;
        }
    }

    void framesWaitUntilTheWindowShowsThem()
    {
        m_game = std::make_unique<GameFixture>();
        QVERIFY(m_game->start());
        // Cycling while hidden decodes nothing; the loss shows the window,
        // and every frame is there when its turn comes.
        QTest::qWait(250);
        for (PictureLabel *image : frameImages())
            QVERIFY(image->pixmap().isNull());
        menuItem(QStringLiteral("N15"))->trigger();
        QVERIFY(gover->isVisible());
        // Finds the first picture not hidden. With none it gives frame 1, so the caller always has
        // a picture to ask.
        const auto shown = [] {
            for (PictureLabel *image : frameImages())
                if (!image->isHidden())
                    return image;
            return frameImage(1);
        };
        // Checked without waiting: the frame on show must be ready by the time the trigger
        // returns, while the others may arrive during the cycle.
        QVERIFY(!shown()->pixmap().isNull());
        QTRY_VERIFY_WITH_TIMEOUT(
            std::ranges::all_of(frameImages(),
                                [](PictureLabel *image) { return !image->pixmap().isNull(); }),
            3000);
        QCOMPARE(frameImage(4)->pixmap().toImage(), goverFramePicture(4).toImage());
    }

    void eyes_data()
    {
        QTest::addColumn<int>("frame");
        QTest::addColumn<bool>("pale");
        for (int frame = 1; frame <= 7; ++frame)
            QTest::addRow("frame %d", frame) << frame << (frame == 3 || frame == 6);
    }
    void eyes()
    {
        QFETCH(int, frame);
        QFETCH(bool, pale);
        m_game = std::make_unique<GameFixture>();
        QVERIFY(m_game->start());
        const QImage image = shownFrame(frame);
        const int red = countPixels(image, LegsAndEyes, qRgb(255, 0, 0));
        const int yellow = countPixels(image, LegsAndEyes, qRgb(255, 255, 128));
        // The expected colour needs more than 20 pixels, and the next check wants none of the
        // other. For frame 3 that means yellow above 20 and red exactly 0.
        QVERIFY(pale ? yellow > 20 : red > 20);
        QCOMPARE(pale ? red : yellow, 0);
        QCOMPARE(countPixels(image, image.rect(), qRgb(255, 0, 0)), red); // no red elsewhere
    }

    void step_data()
    {
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<QList<int>>("after");
        QTest::newRow("1 to 2") << QList<int>{1} << QList<int>{2};
        QTest::newRow("6 to 7") << QList<int>{6} << QList<int>{7};
        QTest::newRow("7 wraps to 1") << QList<int>{7} << QList<int>{1};
        QTest::newRow("none counts as 1") << QList<int>{} << QList<int>{2};
        // With 3 and 5 shown, the tick replaces 5 by 6 and leaves 3 alone.
        QTest::newRow("the highest of two is current") << QList<int>{3, 5} << QList<int>{3, 6};
    }
    void step()
    {
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, after);
        m_game = std::make_unique<GameFixture>();
        QVERIFY(m_game->start());
        auto *timer2 = partNamed<QTimer>(gover, QStringLiteral("Timer2"));
        // Stopped so that no tick of its own can add a second step to the one given below.
        timer2->stop();
        showOnly(before);
        // QTimer's timeout is a private signal that other code cannot emit, so it is invoked by
        // name. This works on a stopped timer too.
        QMetaObject::invokeMethod(timer2, "timeout"); // one tick, as the timer gives it
        QCOMPARE(visibleFrames(), after);
    }

    void timersSleepWhileHidden()
    {
        m_game = std::make_unique<GameFixture>();
        QVERIFY(m_game->start());
        auto *timer1 = partNamed<QTimer>(gover, QStringLiteral("Timer1"));
        auto *timer2 = partNamed<QTimer>(gover, QStringLiteral("Timer2"));
        auto *giveUp = partNamed<QAction>(Form1, QStringLiteral("N15"));
        QVERIFY(timer1 && timer2 && giveUp);
        // Hidden, with its sound at rest: no frame is seen, no sound loops.
        QVERIFY(!gover->isVisible());
        QVERIFY(!timer1->isActive());
        QVERIFY(!timer2->isActive());

        giveUp->trigger();
        QVERIFY(timer1->isActive());
        QVERIFY(timer2->isActive());
        const QList<int> shown = visibleFrames();
        QCOMPARE(shown.size(), 1);
        QSignalSpy ticks(timer2, &QTimer::timeout);
        QVERIFY(ticks.wait(5000));
        // The remainder wraps the last frame: 3 gives 4, and 7 gives 1.
        QCOMPARE(visibleFrames(), QList<int>{shown[0] % 7 + 1}); // the moth moves on

        partNamed<QPushButton>(gover, QStringLiteral("Button1"))->click();
        QVERIFY(!gover->isVisible());
        QVERIFY(!timer1->isActive());
        QVERIFY(!timer2->isActive());
    }

    void reshownFrameIsWhereTheCycleHasGot()
    {
        m_game = std::make_unique<GameFixture>();
        QVERIFY(m_game->start());
        auto *giveUp = partNamed<QAction>(Form1, QStringLiteral("N15"));
        auto *restart = partNamed<QPushButton>(gover, QStringLiteral("Button1"));
        using std::chrono::steady_clock;
        // The moment the window is really shown lies somewhere between the two times taken around
        // the trigger.
        const auto showGover = [&](steady_clock::time_point &before,
                                   steady_clock::time_point &after) {
            before = steady_clock::now();
            giveUp->trigger();
            after = steady_clock::now();
            return visibleFrames();
        };
        steady_clock::time_point before1, after1, before2, after2;
        const QList<int> first = showGover(before1, after1);
        QCOMPARE(first.size(), 1);
        restart->click();
        // Hidden for some beats of the animation: nothing happens meanwhile
        // that could be waited for, the frames only stand still.
        QTest::qWait(450);
        const QList<int> second = showGover(before2, after2);
        QCOMPARE(second.size(), 1);

        // The cycle went on, a frame every 100 ms, as if it had run all along:
        // as many steps as whole beats went by between the two showings.
        const auto ms = [](steady_clock::duration d) {
            return double(std::chrono::duration_cast<std::chrono::microseconds>(d).count()) /
                   1000.0;
        };
        // The shortest possible gap is rounded down and the longest up, so the true number of
        // beats is within the range. Gaps of 455 and 480 ms, for example, give 4 to 5 beats.
        const int fewest = int(std::floor(ms(before2 - after1) / 100));
        const int most = int(std::ceil(ms(after2 - before1) / 100));
        // Adding 7 keeps the difference from going negative: from frame 6 to frame 3 is (3 - 6 +
        // 7) % 7 = 4 steps.
        const int steps = (second[0] - first[0] + 7) % 7;
        bool fits = false;
        // Beats are taken modulo 7, since a full turn of the cycle shows the same frame again.
        for (int beats = fewest; beats <= most; ++beats)
            fits = fits || beats % 7 == steps;
        QVERIFY2(fits, qPrintable(QStringLiteral("%1 steps from frame %2 after %3 to %4 beats")
                                      .arg(steps)
                                      .arg(first[0])
                                      .arg(fewest)
                                      .arg(most)));
    }

    void soundLoopsAndResumes()
    {
        m_game = std::make_unique<GameFixture>();
        // Written after the fixture has made its folder and before start(), so the game finds this
        // tone from the outset.
        SoundFixtures::writeTone(m_game->folder.filePath(QStringLiteral("snd/amba.wav")), 300);
        QVERIFY(m_game->start());
        Channel *amba = partNamed<Channel>(gover, QStringLiteral("ambaplayer"));
        // Attached before the window is shown, so the first play is counted too.
        QSignalSpy plays(amba, &Channel::playStarted);

        menuItem(QStringLiteral("N15"))->trigger();
        QCOMPARE(plays.count(), 1);
        QCOMPARE(amba->Mode(), ChannelMode::Playing);
        QVERIFY(channel(QStringLiteral("musplayer"))->Mode() != ChannelMode::Playing);

        // At its end the tick plays it again from the beginning.
        QTRY_COMPARE_WITH_TIMEOUT(plays.count(), 3, 3000);
        // Lets the third play get away from its beginning, so that the stop falls in the middle of
        // the sound and a resume can be told from a restart.
        QTest::qWait(120);
        partNamed<QPushButton>(gover, QStringLiteral("Button1"))->click();
        QCOMPARE(amba->Mode(), ChannelMode::Stopped);
        QCOMPARE(channel(QStringLiteral("musplayer"))->Mode(), ChannelMode::Playing);
        const qint64 stoppedAt = amba->Position();
        QVERIFY(stoppedAt > 0);
        QVERIFY(stoppedAt < amba->Length());
        QTest::qWait(200); // the loop leaves a stopped sound alone
        QCOMPARE(amba->Position(), stoppedAt);
        QCOMPARE(plays.count(), 3);

        menuItem(QStringLiteral("N15"))->trigger();
        QCOMPARE(plays.count(), 4);
        QCOMPARE(amba->Mode(), ChannelMode::Playing);
        // At least, not equal: the sound is already playing on when its position is read. A start
        // from the beginning would give a smaller value.
        QVERIFY(amba->Position() >= stoppedAt);
        QVERIFY(channel(QStringLiteral("musplayer"))->Mode() != ChannelMode::Playing);
    }

    void soundWithoutMusic()
    {
        // A music file that failed to open was reported at start-up; the
        // game-over window then plays its sound without another error box.
        m_game = std::make_unique<GameFixture>(QStringList{QStringLiteral("snd/music.mid")});
        QVERIFY(m_game->start());
        QCOMPARE(errorBoxTexts().size(), 1);
        // The start-up box is closed here, so a box found at the end can only be a new one.
        closeErrorBoxes();
        QVERIFY(!channel(QStringLiteral("musplayer"))->isOpen());
        menuItem(QStringLiteral("N15"))->trigger();
        QCOMPARE(partNamed<Channel>(gover, QStringLiteral("ambaplayer"))->Mode(),
                 ChannelMode::Playing);
        // Runs the event loop for a moment, so that an error box raised by a later event would
        // have time to appear.
        QTest::qWait(100);
        for (QWidget *widget : QApplication::topLevelWidgets())
            QVERIFY(!(qobject_cast<QMessageBox *>(widget) && widget->isVisible()));
    }
};

QTEST_MAIN(TestGameOver)
#include "test_gameover.moc"
