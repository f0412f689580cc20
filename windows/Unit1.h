// The main window: playfield, moth gauge, status bar and menu bar. It owns
// the game in play and shows what the game reports; the other windows are
// handed it (GameWindows) and ask it for the few things they need.
#pragma once

#include "game.h"

#include <QMainWindow>

#include <array>
#include <memory>

class Channel;
class LoopedChannel;
class MusicSwitch;
class MothGauge;
class PlayfieldControl;
class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QStatusBar;
class QTimer;
class SoundOutput;
class Taboutbox1;
class Tform2x;
class Tgover;
class Trules;
class Ttopten;
class WindowFrame;

class TForm1 : public QMainWindow, private PressView
{
    Q_OBJECT
public:
    // Builds the window hidden. Throws ChannelError when "snd/back.wav" cannot
    // be opened, which ends the start-up; any other error of the creation
    // handler is reported in the error box and the window is built all the same.
    // Its channels play through sound, which outlives the window.
    explicit TForm1(SoundOutput &sound, QWidget *parent = nullptr);
    ~TForm1() override;

    // How the window stands on the desktop; whoever shows it or brings it
    // back goes through its frame.
    WindowFrame &windowFrame() const { return *m_windowFrame; }

    // What the other windows ask of the main window. Its game, controls,
    // menu items and sound channels are its own: nobody else changes them.

    // The game in play, to look at.
    const Game &game() const { return m_game; }
    // A new game at the level in play, dealt and shown, the music from the top.
    void restart();
    // A new game on this board as it stands, shown as a dealt one is: score
    // 0, a full gauge for its moths, no step back. The music plays on.
    void startOn(const Board &board);
    // Closes every sound channel of the window, the music's included.
    void silence();
    // Halts the music where it is; the next new game starts it again.
    void stopMusic();

    // The windows the main window shows and waits for, handed to it once
    // they are all built; empty again before they go.
    struct SecondaryWindows
    {
        Tform2x *form2x = nullptr;
        Tgover *gover = nullptr;
        Ttopten *topten = nullptr;
        Trules *rules = nullptr;
        Taboutbox1 *aboutbox1 = nullptr;
    };
    void setSecondaryWindows(const SecondaryWindows &windows);

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override; // the close query

private:
    // The status bar's panels, left to right.
    enum StatusPanel
    {
        ScorePanel,
        MusicPanel,
        LevelPanel,
        HintPanel,
        StatusPanels
    };

    // Event handlers, named after their control and event.
    void FormCreate();
    void PlayfieldMouseDown(Qt::MouseButton button, std::optional<Cell> cell);
    void N1Click();
    void N2Click();
    void N4Click();
    void N8Click();
    void N9Click();
    void N11Click();
    void N15Click();
    void N5001Click();
    void levelItemClick(int newLevel); // N00Click .. N09Click
    void mustimerTimer();
    void FormCloseQuery(bool &CanClose);
    void PlayEffectSound();

    void buildLayout();
    void buildMenus();
    QAction *addItem(QMenu *menu, const char *name, const QString &caption);
    Channel *addChannel(const char *name, const QString &fileName, bool openNow = false);
    void setStatusText(StatusPanel panel, const QString &text);
    void showNewGame();
    void showScore(int score);
    void showCanStepBack();
    void showGameAsItStands();
    WindowFrame *openSecondaryWindow() const;
    void answerWhileDisabled();

    // The steps of a press as the game reports them, drawn and played here.
    void fired(const Shot &shot) override;
    void settled(const ColumnSet &moved) override;
    void scoreShown(int score) override;
    void lost() override;
    void sweptPiece(Cell cell, int score) override;
    void won(int finalScore) override;
    // The column collapse that ends every press: the whole board is drawn
    // again when columns moved.
    void collapsed(bool boardMoved) override;

    // The game in play: level, board, score, moths left and the step back.
    Game m_game;
    bool mothHit = false; // a fired piece destroyed a moth: the Die sound plays, not the Tear

    // Controls.
    PlayfieldControl *Playfield = nullptr;
    MothGauge *molb = nullptr;
    QStatusBar *sbar = nullptr;
    std::array<QLabel *, StatusPanels> sbarPanels{};
    QTimer *mustimer = nullptr;

    // Menu items.
    QAction *N1 = nullptr;                          // Новая
    QAction *N4 = nullptr;                          // Зал славы
    QAction *N2 = nullptr;                          // Выход
    QAction *N9 = nullptr;                          // music switch
    std::array<QAction *, LevelCount> levelItems{}; // N00 .. N09
    QActionGroup *levelGroup = nullptr;
    QAction *N5001 = nullptr; // Шаг назад
    QAction *N13 = nullptr;   // Начать заново
    QAction *N15 = nullptr;   // Закончить игру
    QAction *N16 = nullptr;   // Все-таки продолжить
    QAction *N19 = nullptr;   // Совсем выйти
    QAction *N8 = nullptr;    // Правила игры
    QAction *N11 = nullptr;   // О программе

    // Sound channels. Each is a child of the window, which is how silence()
    // finds every one of them: a new sound needs no other line.
    Channel *Mplayer = nullptr;   // Tear
    Channel *dier = nullptr;      // Die
    Channel *musplayer = nullptr; // the music
    Channel *back = nullptr;      // step back
    SoundOutput &m_sound;

    // The music's loop (mustimer) and what the player wants of it (musicOn).
    LoopedChannel *m_musicLoop = nullptr;
    std::unique_ptr<MusicSwitch> m_music;
    bool m_tearFailureReported = false;
    bool m_dieFailureReported = false;
    WindowFrame *m_windowFrame = nullptr; // a child of the window
    SecondaryWindows m_secondary;
};

extern TForm1 *Form1;
