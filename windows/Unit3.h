// The game-over window gover: an animated moth, the game-over sound and the
// way back into a new game or out of the program.
#pragma once

#include "pictures.h"

#include <QWidget>

#include <array>

class Channel;
class LoopedChannel;
class PictureLabel;
class QCloseEvent;
class QFrame;
class QLabel;
class QPushButton;
class QShowEvent;
class QTimer;
class SoundOutput;
class TForm1;
class Tform2x;
class TimerBeat;
class WindowFrame;

class Tgover : public QWidget
{
    Q_OBJECT
public:
    // Throws ChannelError when "snd/amba.wav" cannot be opened.
    // Its channel plays through sound, which outlives the window. It stands
    // in for the main window, which it silences and gives a new game, and
    // asks the exit confirmation; both outlive it.
    Tgover(SoundOutput &sound, TForm1 &mainWindow, Tform2x &exitConfirmation);
    ~Tgover() override;

    // How the window stands on the desktop; whoever shows it or brings it
    // back goes through its frame.
    WindowFrame &windowFrame() const { return *m_windowFrame; }

    // Closes the game-over sound's channel.
    void silence();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override; // the close query

private:
    // Event handlers, named after their control and event.
    void Button1Click();
    void Button2Click();
    void FormCloseQuery(bool &CanClose);
    void FormShow();
    void Timer1Timer();
    void Timer2Timer();
    void FormCreate();
    void buildLayout();
    void showFrameOfTheBeat();

    // Controls.
    QLabel *StaticText1 = nullptr;
    QPushButton *Button1 = nullptr; // Начать заново
    QPushButton *Button2 = nullptr; // Выйти
    QLabel *Panel1 = nullptr;
    QFrame *Bevel1 = nullptr;
    QTimer *Timer1 = nullptr;                         // the game-over sound loop
    std::array<PictureLabel *, GoverFrames> Images{}; // Image1 .. Image7, the frames
    QTimer *Timer2 = nullptr;                         // the frame animation

    LoopedChannel *m_soundLoop = nullptr; // Timer1 and ambaplayer
    TimerBeat *m_frameBeat = nullptr;

    Channel *ambaplayer = nullptr;
    WindowFrame *m_windowFrame = nullptr; // a child of the window
    TForm1 &m_mainWindow;
    Tform2x &m_exitConfirmation;
};

extern Tgover *gover;
