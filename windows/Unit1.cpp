#include "Unit1.h"

#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit6.h"
#include "Unit7.h"
#include "channel.h"
#include "errorbox.h"
#include "fonts.h"
#include "menushortcuts.h"
#include "mothgauge.h"
#include "playfield.h"
#include "windowframe.h"
#include "windowplacement.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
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

TForm1::TForm1(QWidget *parent) : QMainWindow(parent)
{
    Form1 = this;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(applicationTitle());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    keepFrame(this, FrameKind::Main);
    setFont(sansFont(11));

    buildLayout();
    buildMenus();

    Mplayer = new Channel(QStringLiteral("snd/Tear.wav"), false, this);
    dier = new Channel(QStringLiteral("snd/Die.wav"), false, this);
    musplayer = new Channel(QStringLiteral("snd/music.mid"), false, this);
    back = new Channel(QStringLiteral("snd/back.wav"), true, this); // throws: start-up ends

    mustimer = new QTimer(this);
    mustimer->setObjectName(QStringLiteral("mustimer"));
    mustimer->setInterval(500);
    connect(mustimer, &QTimer::timeout, this, [this] { runHandler([this] { mustimerTimer(); }); });
    mustimer->start();

    runHandler([this] { FormCreate(); });
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::buildLayout()
{
    auto *client = new QWidget(this);
    client->setFixedSize(485, 354);
    setCentralWidget(client);

    auto *Bevel1 = new QFrame(client);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Raised);
    Bevel1->setLineWidth(1);
    Bevel1->setMidLineWidth(0);
    Bevel1->setGeometry(14, 0, 450, 302);

    Playfield = new PlayfieldControl(client);
    Playfield->move(17, 3);
    Playfield->setBoard(&game.board());
    Playfield->setFocus(); // the board takes the keys when the window opens
    connect(Playfield, &PlayfieldControl::pressed, this, [this](Qt::MouseButton button, QPoint at) {
        runHandler([&] { PlayfieldMouseDown(button, at.x(), at.y()); });
    });

    molb = new MothGauge(client);
    molb->setGeometry(14, 315, 450, 25);

    sbar = new QStatusBar(this);
    sbar->setObjectName(QStringLiteral("sbar"));
    sbar->setFixedHeight(22);
    sbar->setFont(statusFont(11));
    sbar->setSizeGripEnabled(true);
    const QString designTexts[] = {QStringLiteral("Счет: 0"), MusicOnText,
                                   QStringLiteral("Уровень 0"),
                                   QStringLiteral("Убивайте всю моль, которую видите")};
    const int widths[] = {100, 90, 65, 0};
    for (int panel = 0; panel < 4; ++panel) {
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
    sbarPanels[1]->setAccessibleName(spokenMusicState(designTexts[1]));
    setStatusBar(sbar);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

QAction *TForm1::addItem(QMenu *menu, const char *name, const QString &caption)
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    addAction(item); // keeps its shortcut alive while the menu is closed
    return item;
}

void TForm1::buildMenus()
{
    QMenuBar *MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    auto handler = [this](void (TForm1::*method)()) {
        return [this, method] { runHandler([this, method] { (this->*method)(); }); };
    };
    auto separator = [](QMenu *menu, const char *name) {
        menu->addSeparator()->setObjectName(QString::fromLatin1(name));
    };

    QMenu *Main1 = MainMenu1->addMenu(QStringLiteral("Игра"));
    Main1->setObjectName(QStringLiteral("Main1"));
    N1 = addItem(Main1, "N1", QStringLiteral("Новая"));
    separator(Main1, "N3");
    N4 = addItem(Main1, "N4", QStringLiteral("Зал славы"));
    separator(Main1, "N17");
    N2 = addItem(Main1, "N2", QStringLiteral("Выход"));

    QMenu *opts = MainMenu1->addMenu(QStringLiteral("Опции"));
    opts->setObjectName(QStringLiteral("opts"));
    QMenu *N6 = opts->addMenu(QStringLiteral("Музыка"));
    N6->setObjectName(QStringLiteral("N6"));
    N9 = addItem(N6, "N9", QStringLiteral("Выключить"));
    QMenu *N5 = opts->addMenu(QStringLiteral("Уровень сложности"));
    N5->setObjectName(QStringLiteral("N5"));
    levelGroup = new QActionGroup(this);
    levelGroup->setExclusive(true);
    for (int k = 0; k < 10; ++k) {
        const QByteArray name = "N0" + QByteArray::number(k);
        QAction *item = addItem(N5, name.constData(), QStringLiteral("&%1").arg(k));
        item->setCheckable(true);
        levelGroup->addAction(item);
        connect(item, &QAction::triggered, this,
                [this, k] { runHandler([this, k] { levelItemClick(k); }); });
        levelItems[k] = item;
    }
    levelItems[0]->setChecked(true);
    N5001 = addItem(opts, "N5001", QStringLiteral("Шаг назад"));
    N5001->setEnabled(false);

    QMenu *N12 = MainMenu1->addMenu(QStringLiteral("Кризис"));
    N12->setObjectName(QStringLiteral("N12"));
    N13 = addItem(N12, "N13", QStringLiteral("Начать заново"));
    QMenu *N14 = N12->addMenu(QStringLiteral("Сдаться"));
    N14->setObjectName(QStringLiteral("N14"));
    N15 = addItem(N14, "N15", QStringLiteral("Закончить игру"));
    N16 = addItem(N14, "N16", QStringLiteral("Все-таки продолжить"));
    separator(N14, "N18");
    N19 = addItem(N14, "N19", QStringLiteral("Совсем выйти"));

    QMenu *N7 = MainMenu1->addMenu(QStringLiteral("Справка"));
    N7->setObjectName(QStringLiteral("N7"));
    N8 = addItem(N7, "N8", QStringLiteral("Правила игры"));
    separator(N7, "N10");
    N11 = addItem(N7, "N11", QStringLiteral("О программе"));

    // Application-wide, also while this window hides behind the game-over one.
    auto *shortcuts = new MenuShortcuts(this);
    shortcuts->bind(Qt::Key_F2, N1, QStringLiteral("F2"));
    shortcuts->bind(Qt::Key_F1, N8, QStringLiteral("F1"));
    shortcuts->bind(QKeySequence(Qt::ALT | Qt::Key_Backspace), N5001, QStringLiteral("Alt+BkSp"));

    connect(N1, &QAction::triggered, this, handler(&TForm1::N1Click));
    connect(N13, &QAction::triggered, this, handler(&TForm1::N1Click));
    connect(N4, &QAction::triggered, this, handler(&TForm1::N4Click));
    connect(N2, &QAction::triggered, this, handler(&TForm1::N2Click));
    connect(N19, &QAction::triggered, this, handler(&TForm1::N2Click));
    connect(N9, &QAction::triggered, this, handler(&TForm1::N9Click));
    connect(N5001, &QAction::triggered, this, handler(&TForm1::N5001Click));
    connect(N15, &QAction::triggered, this, handler(&TForm1::N15Click));
    connect(N8, &QAction::triggered, this, handler(&TForm1::N8Click));
    connect(N11, &QAction::triggered, this, handler(&TForm1::N11Click));
}

void TForm1::setStatusText(int panel, const QString &text)
{
    sbarPanels[panel]->setText(text);
    if (panel == 1)
        sbarPanels[1]->setAccessibleName(spokenMusicState(text));
}

// ---- New game --------------------------------------------------------------

void TForm1::showNewBoard()
{
    Playfield->RedrawBoard(game.board());
}

void TForm1::showScore(int score)
{
    scoreText = QString::number(score);
    setStatusText(0, ScorePrefix + scoreText);
}

void TForm1::startMusic()
{
    // A music file that cannot be played is reported once; after that the
    // game simply goes on without music instead of repeating the box.
    try {
        musplayer->Open();
        musplayer->Play();
    } catch (const ChannelError &) {
        if (m_musicFailureReported)
            return;
        m_musicFailureReported = true;
        throw;
    }
}

void TForm1::FormCreate()
{
    game.setLevel(0);
    game.newGame(clockSeed());
    fameLevel = QString::number(game.level());
    famePoints = QStringLiteral("0");
    showNewBoard();
    // Only the maximum: the gauge's design value is clamped down to it.
    molb->setMaximum(game.mothsMaximum());
    molb->repaint();
    setStatusText(1, musicOn ? MusicOnText : MusicOffText);
    startMusic();
}

void TForm1::restart()
{
    game.newGame(clockSeed());
    N5001->setEnabled(game.canStepBack());
    Playfield->setEnabled(true);
    levelItems[game.level()]->setChecked(true);
    showScore(game.score());
    showNewBoard();
    molb->setMaximum(game.mothsMaximum());
    molb->setValue(game.mothsLeft());
    molb->repaint();
    setStatusText(2, QStringLiteral("Уровень %1").arg(game.level()));
    const ChannelMode mode = musplayer->Mode();
    if (mode == ChannelMode::Open || mode == ChannelMode::Playing)
        musplayer->Close();
    startMusic();
}

void TForm1::levelItemClick(int newLevel)
{
    game.setLevel(newLevel);
    restart();
}

void TForm1::N1Click()
{
    restart();
}

// ---- The press -------------------------------------------------------------

void TForm1::PlayfieldMouseDown(Qt::MouseButton button, int X, int Y)
{
    // The game runs the steps of the press in their order and calls back
    // below after each, so that it is drawn, heard and shown as it happens.
    // The collapse also runs after a won game has disabled the window.
    game.press(button == Qt::LeftButton ? Game::Button::Left : Game::Button::Other, cellAt(X, Y),
               *this);
}

void TForm1::fired(const Shot &shot)
{
    N5001->setEnabled(game.canStepBack()); // the snapshot was taken
    const Cell at = shot.at;
    const std::span<const Cell> targets = shot.targets.list();
    // The gauge drops one moth at a time; it repaints itself at once, so the
    // drop shows while the sound plays. The score waits for the outcome.
    auto lowerGauge = [&](std::size_t target) {
        if (!shot.mothHit[target])
            return;
        molb->setValue(shot.mothsLeftAfter[target]);
        mothHit = true;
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
            Playfield->RedrawColumn(game.board(), c);
}

void TForm1::collapsed(bool boardMoved)
{
    btmoveClick(boardMoved);
}

void TForm1::btmoveClick(bool boardMoved)
{
    if (boardMoved)
        Playfield->RedrawBoard(game.board());
}

// ---- The end of a game -----------------------------------------------------

void TForm1::scoreShown(int score)
{
    showScore(score);
}

void TForm1::lost()
{
    hide();
    showWindow(gover);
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

// The hand-off to the hall of fame, of the final score as the status bar
// shows it.
void TForm1::won(int /*finalScore*/)
{
    fameLevel = QString::number(game.level());
    famePoints = scoreText;
    topten->korobka = scoreText;
    setEnabled(false);
    fameEntryPending = true;
    showWindow(topten);
    Playfield->setEnabled(false);
    N5001->setEnabled(game.canStepBack());
}

// ---- Step back -------------------------------------------------------------

void TForm1::N5001Click()
{
    if (!game.stepBack())
        return; // nothing to go back to: the item was disabled
    Playfield->RedrawBoard(game.board());
    molb->setValue(game.mothsLeft());
    showScore(game.score());
    back->Play();
    N5001->setEnabled(game.canStepBack());
}

// ---- Music -----------------------------------------------------------------

void TForm1::mustimerTimer()
{
    if (!musplayer->isOpen())
        return; // the music could not be opened; that was reported once
    if (!musicOn)
        musplayer->Stop();
    if (musplayer->Position() == musplayer->Length()) {
        musplayer->Rewind();
        musplayer->Play();
    }
}

void TForm1::N9Click()
{
    const bool canPlay = musplayer->isOpen();
    if (!musicOn) {
        N9->setText(QStringLiteral("Выключить"));
        musicOn = true;
        if (canPlay) {
            musplayer->Rewind();
            musplayer->Play();
        }
    } else {
        N9->setText(QStringLiteral("Включить"));
        musicOn = false;
        if (canPlay) {
            musplayer->Rewind();
            musplayer->Stop();
        }
    }
    setStatusText(1, musicOn ? MusicOnText : MusicOffText);
}

// ---- Menu commands ---------------------------------------------------------

void TForm1::N2Click()
{
    setEnabled(false);
    showWindow(form2x);
}

void TForm1::N4Click()
{
    fameEntryPending = false;
    setEnabled(false);
    showWindow(topten);
}

void TForm1::N8Click()
{
    setEnabled(false);
    showWindow(rules);
}

void TForm1::N11Click()
{
    setEnabled(false);
    showWindow(aboutbox1);
}

void TForm1::N15Click()
{
    hide();
    showWindow(gover);
}

// ---- While a secondary window is open ----------------------------------------

// The window the disabled main window waits for: at most one is open, since
// each disables the main window (or opens from the game-over window).
QWidget *TForm1::openSecondaryWindow() const
{
    for (QWidget *window : {static_cast<QWidget *>(form2x), static_cast<QWidget *>(topten),
                            static_cast<QWidget *>(rules), static_cast<QWidget *>(aboutbox1)})
        if (window && window->isVisible())
            return window;
    return nullptr;
}

// A click on the disabled main window, its activation or a request to close
// it: the window it waits for may have been minimised or pushed behind, so
// it comes back to the front. Should none be open, nothing could ever enable
// the main window again, so it is enabled here.
void TForm1::answerWhileDisabled()
{
    if (QWidget *secondary = openSecondaryWindow())
        bringToFront(secondary);
    else
        setEnabled(true);
}

bool TForm1::event(QEvent *event)
{
    // A press on any control of the disabled window is ignored by that
    // control and passed up to the window.
    if (!isEnabled() &&
        (event->type() == QEvent::WindowActivate || event->type() == QEvent::MouseButtonPress))
        QMetaObject::invokeMethod(
            this, [this] { runHandler([this] { answerWhileDisabled(); }); }, Qt::QueuedConnection);
    return QMainWindow::event(event);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    event->ignore();
    // Disabled, the window waits for the secondary window in front of it;
    // asking to quit from here would let "Нет" enable it under that window.
    // That window is brought back to the front instead (an exit confirmation
    // asked again from the taskbar: its one "Нет" still answers both).
    if (!isEnabled()) {
        runHandler([this] { answerWhileDisabled(); });
        return;
    }
    runHandler([this] {
        setEnabled(false);
        showWindow(form2x);
    });
}
