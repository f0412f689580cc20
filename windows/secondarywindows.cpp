// The main window while a secondary window is open: it waits disabled for
// that window, brings it back to the front when the player turns to the main
// window, and asks for the exit when it is closed.
#include "Unit1.h"

#include "Unit2.h"
#include "Unit4.h"
#include "Unit6.h"
#include "Unit7.h"
#include "handler.h"
#include "windowframe.h"

#include <QCloseEvent>

void TForm1::setSecondaryWindows(const SecondaryWindows &windows)
{
    m_secondary = windows;
}

// The window the disabled main window waits for: at most one is open, since
// each disables the main window (or opens from the game-over window).
WindowFrame *TForm1::openSecondaryWindow() const
{
    const auto frameOf = [](const auto *window) -> WindowFrame * {
        return window ? &window->windowFrame() : nullptr;
    };
    for (WindowFrame *frame :
         {frameOf(m_secondary.form2x), frameOf(m_secondary.topten), frameOf(m_secondary.rules),
          frameOf(m_secondary.aboutbox1)})
        if (frame && frame->window()->isVisible())
            return frame;
    return nullptr;
}

// A click on the disabled main window, its activation or a request to close
// it: the window it waits for may have been minimised or pushed behind, so
// it comes back to the front. Should none be open, nothing could ever enable
// the main window again, so it is enabled here.
void TForm1::answerWhileDisabled()
{
    if (WindowFrame *secondary = openSecondaryWindow())
        secondary->bringToFront();
    else
        setEnabled(true);
}

bool TForm1::event(QEvent *event)
{
    // Minimised while a secondary window was open, the main window comes
    // back when that window is answered: some managers (xfwm4) leave the
    // secondary window on the desktop alone, and the player who answered it
    // is back in the game.
    if (event->type() == QEvent::EnabledChange && isEnabled() && isVisible() && isMinimized())
        QMetaObject::invokeMethod(
            this, [this] { m_windowFrame->bringToFront(); }, Qt::QueuedConnection);
    // A press on any control of the disabled window is ignored by that
    // control and passed up to the window.
    if (!isEnabled() &&
        (event->type() == QEvent::WindowActivate || event->type() == QEvent::MouseButtonPress))
        QMetaObject::invokeMethod(
            this, [this] { runEventHandler(this, &TForm1::answerWhileDisabled); },
            Qt::QueuedConnection);
    return QMainWindow::event(event);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    runEventHandler(event, this, &TForm1::FormCloseQuery);
}

// The main window never closes: closing it asks for the exit.
void TForm1::FormCloseQuery(bool &CanClose)
{
    CanClose = false;
    // Disabled, the window waits for the secondary window in front of it;
    // asking to quit from here would let "Нет" enable it under that window.
    // That window is brought back to the front instead (an exit confirmation
    // asked again from the taskbar: its one "Нет" still answers both).
    if (!isEnabled()) {
        answerWhileDisabled();
        return;
    }
    setEnabled(false);
    m_secondary.form2x->windowFrame().showWindow();
}
