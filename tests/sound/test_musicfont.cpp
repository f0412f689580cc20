// The music's cut sound font sounds exactly like the General MIDI font it is
// cut from: the game's music, played by the real channel on each font in a
// process of its own and captured by SDL's disk driver, comes out the same
// sample for sample over its first 8 s; and the whole music, rendered by
// the game's synthesiser as its loop plays it, is the same as with every
// voice FluidSynth can give.
#include "channel.h"
#include "files.h"
#include "musicsynth.h"
#include "soundfiles.h"
#include "soundundertest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fluidsynth.h>

using namespace SoundFixtures;

namespace {

constexpr int FramesPerSecond = 44100;
constexpr qint64 ComparedBytes = 8 * qint64(FramesPerSecond) * 4; // 16-bit stereo
constexpr char CaptureArgument[] = "--capture";

// Where the capture's first sound starts, or -1: the font loads while the
// device already runs, so the music starts a little later in each capture.
qint64 firstSound(const QByteArray &capture)
{
    const auto *frames = reinterpret_cast<const qint32 *>(capture.constData());
    for (qsizetype i = 0; i < capture.size() / 4; ++i)
        if (frames[i] != 0)
            return i * 4;
    return -1;
}

bool capturedEnough(const QString &path)
{
    const QByteArray capture = fileBytes(path);
    const qint64 start = firstSound(capture);
    return start >= 0 && capture.size() - start >= ComparedBytes;
}

// The child: a program folder whose snd/ holds the music and the given font,
// the music played until 8 s of it are on the disk.
int capture(const QString &font)
{
    QTemporaryDir folder;
    if (!folder.isValid() || !QDir(folder.path()).mkdir("snd") ||
        !QFile::copy(gameSound("music.mid"), folder.filePath("snd/music.mid")) ||
        !QFile::copy(font, folder.filePath("snd/music.sf2")) || !QDir::setCurrent(folder.path()))
        return 2;
    SoundUnderTest sound;
    Channel music("snd/music.mid", sound.output(), true);
    music.Play();
    return QTest::qWaitFor([] { return capturedEnough(qEnvironmentVariable("SDL_DISKAUDIOFILE")); },
                           60000)
               ? 0
               : 3;
}

// The music played `times` times back to back on one synthesiser, each
// playing by a player of its own and nothing reset in between, as the
// music's loop does at its shortest; the last notes of a playing ring into
// the next, where the most voices sound at once.
QByteArray renderedBackToBack(MusicSynth &music, int times)
{
    const QByteArray midi = fileBytes(gameSound("music.mid"));
    QByteArray rendered;
    constexpr int Frames = 1024;
    for (int playing = 0; playing < times; ++playing) {
        fluid_player_t *player = new_fluid_player(music.synth());
        fluid_player_add_mem(player, midi.constData(), size_t(midi.size()));
        fluid_player_play(player);
        while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING) {
            const qsizetype at = rendered.size();
            rendered.resize(at + qsizetype(Frames) * 4);
            char *frames = rendered.data() + at;
            fluid_synth_write_s16(music.synth(), Frames, frames, 0, 2, frames, 1, 2);
        }
        delete_fluid_player(player);
    }
    return rendered;
}

} // namespace

class TestMusicFont : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

    QByteArray captured(const QString &font, const QString &name)
    {
        const QString path = m_folder.filePath(name);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("SDL_AUDIODRIVER", "disk");
        environment.insert("SDL_DISKAUDIOFILE", path);
        // As fast as the music renders, not in real time.
        environment.insert("SDL_DISKAUDIODELAY", "0");
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {CaptureArgument, font});
        if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit ||
            child.exitCode() != 0)
            return {};
        const QByteArray capture = fileBytes(path);
        const qint64 start = firstSound(capture);
        return start < 0 ? QByteArray() : capture.mid(start, ComparedBytes);
    }

private slots:
    void cutFontSoundsLikeTheFullOne()
    {
        QVERIFY(m_folder.isValid());
        const QByteArray full = captured(QStringLiteral(ZIB_GM_SOUND_FONT), "full.raw");
        const QByteArray cut = captured(musicFont(), "cut.raw");
        QCOMPARE(full.size(), ComparedBytes);
        QCOMPARE(cut.size(), ComparedBytes);
        if (cut != full) {
            const auto *a = reinterpret_cast<const qint16 *>(full.constData());
            const auto *b = reinterpret_cast<const qint16 *>(cut.constData());
            qsizetype first = 0;
            while (a[first] == b[first])
                ++first;
            QFAIL(qPrintable(QStringLiteral("the captures part at frame %1: %2 against %3")
                                 .arg(first / 2)
                                 .arg(a[first])
                                 .arg(b[first])));
        }
        // Not two silences: the music really played.
        const auto *samples = reinterpret_cast<const qint16 *>(cut.constData());
        QVERIFY(*std::max_element(samples, samples + cut.size() / 2) > 4000);
    }

    // The cut font at the game's settings, its few voices included, against
    // the full font with every voice FluidSynth can give: a voice stolen
    // for lack of room, or a note falling on a preset the cut left empty,
    // would change the samples.
    void wholeMusicSoundsTheSameAsWithEveryVoice()
    {
        const std::unique_ptr<MusicSynth> game = MusicSynth::load(musicFont(), FramesPerSecond);
        const std::unique_ptr<MusicSynth> full =
            MusicSynth::load(QStringLiteral(ZIB_GM_SOUND_FONT), FramesPerSecond);
        QCOMPARE(fluid_synth_set_polyphony(full->synth(), 256), FLUID_OK);
        QCOMPARE_LT(fluid_synth_get_polyphony(game->synth()), 256);

        const QByteArray expected = renderedBackToBack(*full, 2);
        const QByteArray rendered = renderedBackToBack(*game, 2);
        // Two playings of the two-minute music, not an early end.
        QCOMPARE_GT(expected.size(), qint64(2) * 120 * FramesPerSecond * 4);
        QCOMPARE(rendered.size(), expected.size());
        QVERIFY2(rendered == expected, "the music renders differently on the cut font");
    }

    // Once loaded, the synthesiser needs its font file no more: the music
    // renders on the audio thread, which must not read a file, least of
    // all while it holds the lock a press's sound waits for.
    void loadedMusicReadsNoFile()
    {
        const QString font = m_folder.filePath("goes-away.sf2");
        QVERIFY(QFile::copy(musicFont(), font));
        const std::unique_ptr<MusicSynth> loaded = MusicSynth::load(font, FramesPerSecond);
        QVERIFY(QFile::remove(font));
        const std::unique_ptr<MusicSynth> reference =
            MusicSynth::load(musicFont(), FramesPerSecond);
        QVERIFY2(renderedBackToBack(*loaded, 1) == renderedBackToBack(*reference, 1),
                 "the music was not all there without its file");
    }
};

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == CaptureArgument)
        return capture(QString::fromLocal8Bit(argv[2]));
    TestMusicFont test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_musicfont.moc"
