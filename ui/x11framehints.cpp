#include "x11framehints.h"

#include "framedwindow.h"
#include "x11frame.h"

#include <QCoreApplication>
#include <QWidget>

X11FrameHints::X11FrameHints(FramedWindow &frame, QObject *context)
    : m_frame(frame), m_context(context)
{
    // Only a secondary window can be all there is of the game; only the
    // manager of an X display rolls windows up.
    if (frame.owner() && X11Frame::available())
        QCoreApplication::instance()->installNativeEventFilter(this);
}

void X11FrameHints::beforeMapping()
{
    X11Frame::writeMotifHints(m_frame.window(), !m_frame.fixedSize());
    if (m_frame.owner() && m_stateAtom == 0)
        m_stateAtom = X11Frame::stateAtom();
}

bool X11FrameHints::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (!m_frame.mustStayOnScreen() ||
        !X11Frame::isPropertyChange(eventType, message, m_frame.window(), m_stateAtom))
        return false;
    FramedWindow *frame = &m_frame;
    QMetaObject::invokeMethod(
        m_context,
        [frame] {
            if (frame->mustStayOnScreen() && X11Frame::isShaded(frame->window()))
                frame->bringToFront();
        },
        Qt::QueuedConnection);
    return false;
}
