#include "Unit3.h"

#include "Unit1.h"
#include "Unit2.h"
#include "channel.h"
#include "enterkey.h"
#include "errorbox.h"
#include "fonts.h"
#include "handler.h"
#include "loopedchannel.h"
#include "picturelabel.h"
#include "pictures.h"
#include "timerbeat.h"
#include "windowframe.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

Tgover *gover = nullptr;

namespace {

const QColor Silver(192, 192, 192);

} // namespace

Tgover::Tgover(SoundOutput &sound, TForm1 &mainWindow, Tform2x &exitConfirmation)
    : QWidget(nullptr,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      m_mainWindow(mainWindow), m_exitConfirmation(exitConfirmation)
{
    gover = this;
    setObjectName(QStringLiteral("gover"));
    setWindowTitle(QStringLiteral("Игра окончена"));
    setAttribute(Qt::WA_QuitOnClose, false);
    m_windowFrame = new WindowFrame(this, &mainWindow);
    setFont(sansFont(11));
    setFixedSize(427, 382);
    QPalette silver = palette();
    silver.setColor(QPalette::Window, Silver);
    setPalette(silver);
    setAutoFillBackground(true);

    buildLayout();
    ambaplayer = new Channel(QStringLiteral("snd/amba.wav"), sound, true, Panel1); // throws: start-up ends
    ambaplayer->setObjectName(QStringLiteral("ambaplayer"));

    m_soundLoop = new LoopedChannel(this, ambaplayer, "Timer1", std::chrono::milliseconds(55),
                                    [this] { Timer1Timer(); });
    Timer1 = m_soundLoop->timer();
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(100);
    connectHandler(Timer2, &QTimer::timeout, this, &Tgover::Timer2Timer);
    m_frameBeat = new TimerBeat(Timer2);

    runEventHandler(this, &Tgover::FormCreate);
}

Tgover::~Tgover()
{
    if (gover == this)
        gover = nullptr;
}

void Tgover::buildLayout()
{
    StaticText1 = new QLabel(QStringLiteral("Вы проиграли"), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setFont(serifFont(19, true));
    StaticText1->setGeometry(148, 296, 130, 26);

    Button1 = new QPushButton(QStringLiteral("Начать заново"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(105, 344, 97, 25);
    Button1->setAccessibleDescription(QStringLiteral("Новая игра на том же уровне"));
    connectHandler(Button1, &QPushButton::clicked, this, &Tgover::Button1Click);

    Button2 = new QPushButton(QStringLiteral("Выйти"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(225, 344, 97, 25);
    Button2->setAccessibleDescription(QStringLiteral("Спросить, выйти ли из программы"));
    connectHandler(Button2, &QPushButton::clicked, this, &Tgover::Button2Click);
    pressWithEnter(Button1);
    pressWithEnter(Button2);

    Panel1 = new QLabel(QStringLiteral(" "), this); // a panel whose caption is a blank
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setGeometry(0, 0, 425, 329);
    for (int k = 0; k < GoverFrames; ++k) {
        auto *image = new PictureLabel(Panel1);
        image->setObjectName(QStringLiteral("Image%1").arg(k + 1));
        // Decoded when the window first shows it: most games never end in
        // a loss, and the frames were a sixth of the start-up.
        image->setPictureSource([k] { return goverFramePicture(k + 1); });
        image->setGeometry(56, 8, 320, 286);
        image->setVisible(k == 0);
        image->setAccessibleName(QStringLiteral("Моль над словами «ВСЁ !»"));
        Images[k] = image;
    }
    StaticText1->raise(); // over the lower part of the panel, below the frames

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Bevel1->setGeometry(0, 336, 425, 41);
    Bevel1->lower();
}

void Tgover::FormCreate()
{
    // Panel1 needs nothing to be double-buffered: Qt paints every widget
    // into the window's backing store first, so swapping frames never
    // flickers. What is left of the creation is to start both loops, which
    // keep their beat shown or hidden until the program ends; while the
    // window is hidden they sleep instead of ticking (see hideEvent).
    m_soundLoop->start();
    m_frameBeat->start();
    if (isHidden()) {
        m_frameBeat->sleep();
        m_soundLoop->restIfIdle();
    }
}

// The frames cycle on while the window is hidden, where nobody sees them:
// the frame a showing starts at is the one the cycle has reached, counted
// from the window's creation in steps of the animation's beat.
void Tgover::showFrameOfTheBeat()
{
    const auto current = int(m_frameBeat->beatsSinceStart() % GoverFrames);
    for (int k = 0; k < GoverFrames; ++k)
        Images[k]->setVisible(k == current);
}

void Tgover::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A minimised window still counts as shown: its sound goes on.
    if (event->spontaneous())
        return;
    m_frameBeat->sleep();
    // Ticks that would change nothing do not wake the program: a sound
    // standing still short of its end gives the loop nothing to do until it
    // plays again, which wakes the loop on its beat.
    m_soundLoop->restIfIdle();
}

void Tgover::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the desktop (a restore), not from
    // the game showing the window.
    if (event->spontaneous())
        return;
    if (m_frameBeat->asleep()) {
        showFrameOfTheBeat();
        m_frameBeat->wake();
    }
    runEventHandler(this, &Tgover::FormShow);
}

void Tgover::FormShow()
{
    m_mainWindow.stopMusic();
    ambaplayer->Play();
}

void Tgover::silence()
{
    ambaplayer->Close();
}

void Tgover::Timer1Timer()
{
    // Play at the end rewinds first, so the sound loops.
    if (ambaplayer->Position() == ambaplayer->Length())
        ambaplayer->Play();
}

void Tgover::Timer2Timer()
{
    // isHidden, not isVisible: a frame counts by its own state, which the
    // hidden window keeps.
    int current = 0;
    for (int k = GoverFrames - 1; k >= 0; --k) {
        if (!Images[k]->isHidden()) {
            current = k;
            break;
        }
    }
    Images[current]->hide();
    Images[(current + 1) % GoverFrames]->show();
}

void Tgover::Button1Click()
{
    ambaplayer->Stop(); // keeps its position: the next loss resumes it
    hide();
    m_mainWindow.windowFrame().showWindow();
    m_mainWindow.restart();
}

void Tgover::Button2Click()
{
    m_exitConfirmation.windowFrame().showWindow();
}

void Tgover::FormCloseQuery(bool &CanClose)
{
    CanClose = false;
    Button2Click();
}

void Tgover::closeEvent(QCloseEvent *event)
{
    runEventHandler(event, this, &Tgover::FormCloseQuery);
}
