#include "Unit2.h"

#include "Unit1.h"
#include "Unit3.h"
#include "errorbox.h"
#include "fonts.h"
#include "handler.h"
#include "picturelabel.h"
#include "pictures.h"
#include "windowframe.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>

Tform2x *form2x = nullptr;

Tform2x::Tform2x(TForm1 &mainWindow)
    : QDialog(nullptr,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      m_mainWindow(mainWindow)
{
    form2x = this;
    setObjectName(QStringLiteral("form2x"));
    setWindowTitle(QStringLiteral("Выход из программы"));
    setAttribute(Qt::WA_QuitOnClose, false);
    m_windowFrame = new WindowFrame(this, &mainWindow);
    setFont(sansFont(11));
    setFixedSize(356, 122);

    Bevel1x = new QFrame(this);
    Bevel1x->setObjectName(QStringLiteral("Bevel1x"));
    Bevel1x->setFrameStyle(QFrame::Box | QFrame::Sunken); // etched
    Bevel1x->setGeometry(13, 8, 329, 57);

    Image1x = new PictureLabel(this);
    Image1x->setObjectName(QStringLiteral("Image1x"));
    Image1x->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1x->setPixmap(programIconPicture());
    Image1x->setGeometry(24, 17, 33, 33);
    Image1x->setAccessibleName(QStringLiteral("Значок программы"));

    StaticText1x = new QLabel(QStringLiteral("Вы действительно хотите выйти ?"), this);
    StaticText1x->setObjectName(QStringLiteral("StaticText1x"));
    StaticText1x->setFont(sansFont(16));
    StaticText1x->setGeometry(67, 24, 269, 24);

    OKBtnx = new QPushButton(QStringLiteral("Да"), this);
    OKBtnx->setObjectName(QStringLiteral("OKBtnx"));
    OKBtnx->setGeometry(93, 84, 75, 25);
    OKBtnx->setAccessibleDescription(QStringLiteral("Выйти из программы"));
    OKBtnx->setDefault(true);
    connectHandler(OKBtnx, &QPushButton::clicked, this, &Tform2x::OKBtnxClick);

    CancelBtnx = new QPushButton(QStringLiteral("Нет"), this);
    CancelBtnx->setObjectName(QStringLiteral("CancelBtnx"));
    CancelBtnx->setGeometry(189, 84, 75, 25);
    CancelBtnx->setAccessibleDescription(QStringLiteral("Остаться в игре"));
    connectHandler(CancelBtnx, &QPushButton::clicked, this, &Tform2x::CancelBtnxClick);

    OKBtnx->setFocus(); // taken when the window is first shown
}

Tform2x::~Tform2x()
{
    if (form2x == this)
        form2x = nullptr;
}

void Tform2x::setGameOverWindow(Tgover *gameOver)
{
    m_gameOver = gameOver;
}

void Tform2x::OKBtnxClick()
{
    // The two windows with sounds close their channels, so the music and
    // every sound stop before the process goes.
    try {
        m_mainWindow.silence();
        if (m_gameOver)
            m_gameOver->silence();
    } catch (const std::exception &) {
        // The player asked to leave; a channel that cannot be closed goes
        // with the process all the same.
    }
    // Nothing is saved on the way out, and no window may run another handler,
    // so the process ends here instead of going back to the event loop.
    std::fflush(nullptr);
    std::_Exit(0);
}

void Tform2x::CancelBtnxClick()
{
    hide();
    // Unconditionally: asked from the game-over window, the main window was
    // enabled all along and stays hidden.
    m_windowFrame->returnToOwner();
}

void Tform2x::reject()
{
    runEventHandler(this, &Tform2x::CancelBtnxClick);
}

void Tform2x::closeEvent(QCloseEvent *event)
{
    // No close box: the confirmation waits for "Да" or "Нет".
    event->ignore();
}
