#include "Unit1.h"

#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit6.h"
#include "Unit7.h"
#include "channel.h"
#include "errorbox.h"
#include "fonts.h"
#include "handler.h"
#include "loopedchannel.h"
#include "mothgauge.h"
#include "musicswitch.h"
#include "playfield.h"
#include "statusgrip.h"
#include "windowframe.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QStatusBar>
#include <QTimer>

#include <chrono>

TForm1 *Form1 = nullptr;

namespace {

const QString ScorePrefix = QStringLiteral("Счет: ");
const QString MusicOnText = QStringLiteral("Музыка - включ");
const QString MusicOffText = QStringLiteral("Музыка - выкл");

// The status panels' texts are short for the eye; a screen reader is told
// what each panel is, and the music panel in whole words.
const QString PanelRoles[] = {QStringLiteral("Счет"), QStringLiteral("Музыка"),
                              QStringLiteral("Уровень сложности"), QStringLiteral("Подсказка")};

// The window's design: the client area below the menu bar, the playfield's
// place in it, the raised frame around the playfield, and the gauge below
// the frame, as wide as it.
constexpr QSize ClientSize{485, 354};
constexpr QPoint PlayfieldPlace{17, 3};
constexpr QMargins PlayfieldFrame{3, 3, 4, 3};
constexpr int GaugeGap = 13;
constexpr int GaugeHeight = 25;
constexpr int StatusBarHeight = 22;

QString spokenMusicState(const QString &panelText)
{
    return panelText == MusicOnText ? QStringLiteral("Музыка включена")
                                    : QStringLiteral("Музыка выключена");
}

unsigned clockSeed()
{
    return unsigned(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

} // namespace

TForm1::TForm1(SoundOutput &sound, QWidget *parent) : QMainWindow(parent), m_sound(sound)
{
    Form1 = this;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(applicationTitle());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    m_windowFrame = new WindowFrame(this);
    setFont(sansFont(11));

    buildLayout();
    buildMenus();

    Mplayer = addChannel("Mplayer", QStringLiteral("snd/Tear.wav"));
    dier = addChannel("dier", QStringLiteral("snd/Die.wav"));
    musplayer = addChannel("musplayer", QStringLiteral("snd/music.mid"));
    back = addChannel("back", QStringLiteral("snd/back.wav"), true); // throws: start-up ends

    m_music = std::make_unique<MusicSwitch>(musplayer);
    // With the music stopped short of its end (switched off, or stopped by
    // the game-over window) a tick changes nothing until the music plays
    // again; so the timer sleeps then, and playing wakes it on its beat.
    m_musicLoop = new LoopedChannel(this, musplayer, "mustimer", std::chrono::milliseconds(500),
                                    [this] { mustimerTimer(); });
    mustimer = m_musicLoop->timer();
    m_musicLoop->start();

    runEventHandler(this, &TForm1::FormCreate);
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::buildLayout()
{
    auto *client = new QWidget(this);
    client->setFixedSize(ClientSize);
    setCentralWidget(client);

    const QRect playfieldArea(PlayfieldPlace, PlayfieldControl::ControlSize);
    const QRect frameArea = playfieldArea.marginsAdded(PlayfieldFrame);
    auto *Bevel1 = new QFrame(client);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Raised);
    Bevel1->setLineWidth(1);
    Bevel1->setMidLineWidth(0);
    Bevel1->setGeometry(frameArea);
    Bevel1->setAccessibleName(QStringLiteral("Рамка игрового поля"));

    Playfield = new PlayfieldControl(client);
    Playfield->setObjectName(QStringLiteral("Playfield"));
    Playfield->move(playfieldArea.topLeft());
    Playfield->setBoard(&m_game.board());
    Playfield->setFocus(); // the board takes the keys when the window opens
    connectHandler(Playfield, &PlayfieldControl::pressed, this, &TForm1::PlayfieldMouseDown);

    molb = new MothGauge(client);
    molb->setObjectName(QStringLiteral("molb"));
    molb->setGeometry(frameArea.x(), frameArea.bottom() + 1 + GaugeGap, frameArea.width(),
                      GaugeHeight);

    sbar = new QStatusBar(this);
    sbar->setObjectName(QStringLiteral("sbar"));
    sbar->setFixedHeight(StatusBarHeight);
    sbar->setFont(statusFont(11));
    sbar->setSizeGripEnabled(true);
    sbar->setAccessibleName(QStringLiteral("Строка состояния"));
    nameStatusGrip(sbar);
    static_assert(std::size(PanelRoles) == StatusPanels);
    const QString designTexts[StatusPanels] = {QStringLiteral("Счет: 0"), MusicOnText,
                                               QStringLiteral("Уровень 0"),
                                               QStringLiteral("Убивайте всю моль, которую видите")};
    // The last panel has no width of its own: it takes the rest of the bar.
    const int widths[StatusPanels] = {100, 90, 65, 0};
    for (int panel = 0; panel < StatusPanels; ++panel) {
        auto *label = new QLabel(designTexts[panel], sbar);
        label->setObjectName(QStringLiteral("sbarPanel%1").arg(panel));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAccessibleDescription(PanelRoles[panel]);
        if (widths[panel] > 0) {
            label->setFixedWidth(widths[panel]);
            sbar->addWidget(label);
        } else {
            label->setAlignment(Qt::AlignCenter);
            // The last panel takes what is left of the bar and clips its
            // text there; it must never widen the window.
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            sbar->addWidget(label, 1);
        }
        sbarPanels[panel] = label;
    }
    sbarPanels[MusicPanel]->setAccessibleName(spokenMusicState(designTexts[MusicPanel]));
    setStatusBar(sbar);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

Channel *TForm1::addChannel(const char *name, const QString &fileName, bool openNow)
{
    auto *channel = new Channel(fileName, m_sound, openNow, this);
    channel->setObjectName(QString::fromLatin1(name));
    return channel;
}

void TForm1::setStatusText(StatusPanel panel, const QString &text)
{
    sbarPanels[panel]->setText(text);
    if (panel == MusicPanel)
        sbarPanels[MusicPanel]->setAccessibleName(spokenMusicState(text));
}

// ---- New game --------------------------------------------------------------

void TForm1::showScore(int score)
{
    setStatusText(ScorePanel, ScorePrefix + QString::number(score));
}

// "Шаг назад" offers exactly what the game can undo; every handler that
// changes the game ends here.
void TForm1::showCanStepBack()
{
    N5001->setEnabled(m_game.canStepBack());
}

void TForm1::FormCreate()
{
    m_game.setLevel(0);
    m_game.newGame(clockSeed());
    Playfield->RedrawBoard(m_game.board());
    // Only the maximum: the gauge's design value is clamped down to it.
    molb->setMaximum(m_game.mothsMaximum());
    molb->repaint();
    setStatusText(MusicPanel, m_music->musicOn() ? MusicOnText : MusicOffText);
    m_music->start();
}

void TForm1::restart()
{
    m_game.newGame(clockSeed());
    showNewGame();
    m_music->start(); // opening closes the music first: it starts again from the top
}

void TForm1::startOn(const Board &board)
{
    m_game.startFrom(board);
    showNewGame();
}

void TForm1::showNewGame()
{
    showCanStepBack();
    Playfield->setEnabled(true);
    levelItems[m_game.level()]->setChecked(true);
    showScore(m_game.score());
    Playfield->RedrawBoard(m_game.board());
    molb->setMaximum(m_game.mothsMaximum());
    molb->setValue(m_game.mothsLeft());
    molb->repaint();
    setStatusText(LevelPanel, QStringLiteral("Уровень %1").arg(m_game.level()));
}

void TForm1::levelItemClick(int newLevel)
{
    m_game.setLevel(newLevel);
    restart();
}

void TForm1::N1Click()
{
    restart();
}

// ---- The press -------------------------------------------------------------

void TForm1::PlayfieldMouseDown(Qt::MouseButton button, std::optional<Cell> cell)
{
    // The game runs the steps of the press in their order and calls back
    // below after each, so that it is drawn, heard and shown as it happens.
    // The collapse also runs after a won game has disabled the window.
    try {
        m_game.press(button == Qt::LeftButton ? Game::Button::Left : Game::Button::Other, cell,
                     *this);
    } catch (...) {
        // The game has finished the press without this window; show where it
        // stands before the error box says what went wrong.
        showGameAsItStands();
        throw;
    }
    showCanStepBack();
}

void TForm1::showGameAsItStands()
{
    Playfield->RedrawBoard(m_game.board());
    molb->setValue(m_game.mothsLeft());
    showScore(m_game.score());
    showCanStepBack();
}

void TForm1::fired(const Shot &shot)
{
    const Cell at = shot.at;
    const std::span<const Cell> targets = shot.targets.list();
    // The gauge drops one moth at a time; it repaints itself at once, so the
    // drop shows while the sound plays. The score waits for the outcome.
    auto lowerGauge = [&](std::size_t target) {
        if (shot.mothHit[target])
            molb->setValue(shot.mothsLeftAfter[target]);
    };
    if (shot.piece == CellCode::A) {
        Playfield->DrawTile(Tile::Expl, at.c, at.r);
        for (const Cell target : targets)
            Playfield->DrawTile(Tile::Expl, target.c, target.r);
        Playfield->RefreshPlayfield();
        for (std::size_t k = 0; k < targets.size(); ++k)
            lowerGauge(k);
    } else {
        Playfield->DrawTile(Tile::Expl, at.c, at.r);
        Playfield->DrawTile(Tile::Expl, targets[0].c, targets[0].r);
        lowerGauge(0);
        Playfield->RefreshPlayfield();
    }
    if (shot.mothsHit() > 0)
        mothHit = true;
    PlayEffectSound();
    Playfield->DrawTile(Tile::No, at.c, at.r);
    for (const Cell target : targets)
        Playfield->DrawTile(Tile::No, target.c, target.r);
}

void TForm1::PlayEffectSound()
{
    const bool die = mothHit;
    Channel *player = die ? dier : Mplayer;
    try {
        player->Open();
        player->Play();
        player->waitUntilStopped();
        player->Close();
    } catch (const ChannelError &error) {
        // A missing effect sound must not leave the press half done: say so
        // once for each of the two files and let the press settle silently.
        player->Close();
        bool &reported = die ? m_dieFailureReported : m_tearFailureReported;
        if (!reported) {
            reported = true;
            showErrorBox(QString::fromUtf8(error.what()));
        }
    }
    if (die)
        mothHit = false;
}

void TForm1::settled(const ColumnSet &moved)
{
    for (int c = 0; c < Columns; ++c)
        if (moved.test(c))
            Playfield->RedrawColumn(m_game.board(), c);
}

void TForm1::collapsed(bool boardMoved)
{
    if (boardMoved)
        Playfield->RedrawBoard(m_game.board());
}

// ---- The end of a game -----------------------------------------------------

void TForm1::scoreShown(int score)
{
    showScore(score);
}

void TForm1::lost()
{
    hide();
    m_secondary.gover->windowFrame().showWindow();
}

// No pause between the pieces: each explosion and each new score is on the
// screen at once, and the piece turns grey as the next one explodes.
void TForm1::sweptPiece(Cell cell, int score)
{
    Playfield->DrawTile(Tile::Expl, cell.c, cell.r);
    showScore(score);
    Playfield->RefreshPlayfield();
    sbar->repaint();
    Playfield->DrawTile(Tile::No, cell.c, cell.r);
}

// The hand-off to the hall of fame; the board stays grey and the step back
// out of reach until a new game.
void TForm1::won(int finalScore)
{
    setEnabled(false);
    m_secondary.topten->offerEntry(m_game.level(), finalScore);
    Playfield->setEnabled(false);
}

// ---- Step back -------------------------------------------------------------

void TForm1::N5001Click()
{
    if (!m_game.stepBack())
        return; // nothing to go back to: the item was disabled
    Playfield->RedrawBoard(m_game.board());
    molb->setValue(m_game.mothsLeft());
    showScore(m_game.score());
    back->Play();
    showCanStepBack();
}

// ---- Music -----------------------------------------------------------------

void TForm1::mustimerTimer()
{
    m_music->keepLooping();
}

void TForm1::N9Click()
{
    // The captions first: they show what the player chose even when the
    // music then fails to start.
    const bool musicOn = !m_music->musicOn();
    N9->setText(musicOn ? QStringLiteral("Выключить") : QStringLiteral("Включить"));
    setStatusText(MusicPanel, musicOn ? MusicOnText : MusicOffText);
    m_music->toggle();
}

void TForm1::stopMusic()
{
    m_music->stop();
}

// ---- Menu commands ---------------------------------------------------------

void TForm1::N2Click()
{
    setEnabled(false);
    m_secondary.form2x->windowFrame().showWindow();
}

void TForm1::N4Click()
{
    setEnabled(false);
    m_secondary.topten->showTable(m_game.level());
}

void TForm1::N8Click()
{
    setEnabled(false);
    m_secondary.rules->windowFrame().showWindow();
}

void TForm1::N11Click()
{
    setEnabled(false);
    m_secondary.aboutbox1->windowFrame().showWindow();
}

void TForm1::N15Click()
{
    hide();
    m_secondary.gover->windowFrame().showWindow();
}

// ---- Leaving -----------------------------------------------------------------

void TForm1::silence()
{
    for (Channel *channel : findChildren<Channel *>())
        channel->Close();
}

