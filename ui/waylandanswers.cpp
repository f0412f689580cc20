#include "waylandanswers.h"

#include "framedwindow.h"

#include <QGuiApplication>
#include <QWidget>

namespace {

bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

// A compositor may maximise a window on its own, at a key of its own or from
// its task bar, and Qt applies the compositor's size within the window's
// limits in the same step in which it learns of the new state: a fixed-size
// window would answer "maximised" with its fixed size, and the compositor
// cuts the game off for that protocol error. So on Wayland a fixed-size
// window sets no upper limit at all; it keeps its size because it gives
// every other size back (resized) and takes back every maximise
// (WindowFrame), not because the compositor is told a limit.
void WaylandAnswers::beforeMapping()
{
    if (!onWayland())
        return;
    QWindow *handle = m_frame.window()->windowHandle();
    if (!handle || m_watchedHandle == handle)
        return;
    m_watchedHandle = handle;
    if (m_frame.fixedSize())
        handle->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    QObject::connect(handle, &QWindow::windowStateChanged, m_context,
                     [this](Qt::WindowState state) { stateChanged(state); });
}

void WaylandAnswers::resized()
{
    QWidget *window = m_frame.window();
    if (!onWayland() || !m_frame.fixedSize() ||
        (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) ||
        window->size() == window->minimumSize())
        return;
    QMetaObject::invokeMethod(
        m_context,
        [window] {
            if (!(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
                window->resize(window->minimumSize());
        },
        Qt::QueuedConnection);
}

void WaylandAnswers::stateChanged(Qt::WindowState state)
{
    if (m_askingForNormal || state != Qt::WindowMinimized)
        return;
    m_minimised = true;
    if (m_frame.mustStayOnScreen())
        QMetaObject::invokeMethod(
            m_context, [this] { bringBack(); }, Qt::QueuedConnection);
}

// A Wayland compositor minimises on the client's word and has no word for
// bringing the window back: the window is taken down and shown afresh,
// which a compositor maps like any new window.
bool WaylandAnswers::bringBack()
{
    if (!m_minimised)
        return false;
    m_minimised = false;
    m_remapping = true;
    m_frame.window()->hide();
    m_frame.window()->show();
    m_remapping = false;
    return true;
}

void WaylandAnswers::askForNormal(Qt::WindowStates states)
{
    m_askingForNormal = true;
    m_frame.window()->setWindowState(states);
    m_askingForNormal = false;
}
