// How a window of the game answers a Wayland compositor: a fixed-size window
// that the compositor maximises, whether on its own (a key of its own) or at
// Qt's title-bar button, must show exactly the size the compositor asks for
// until it is given back its own; a minimised window has to be taken down and
// shown afresh to come back, since Wayland has no word for un-minimising.
#pragma once

#include <QPointer>
#include <QWindow>

class QEvent;
class FramedWindow;

class WaylandAnswers
{
public:
    // Queued work and connections live no longer than context, the object
    // that holds the answers.
    WaylandAnswers(FramedWindow &frame, QObject *context) : m_frame(frame), m_context(context) {}

    // When the window is about to be mapped.
    void beforeMapping();
    // The window's size changed: a fixed-size window in its normal state
    // goes back to its own size.
    void resized();

    // Brings a window the compositor minimised back, by mapping it afresh;
    // false when it was not minimised on Wayland.
    bool bringBack();
    // While the window is taken down and shown again: its own show and
    // hide handlers are spared, since nothing was opened anew.
    bool remapping() const { return m_remapping; }

    // The window asks for its normal state itself: the compositor's answer,
    // not the request, gives it its size back.
    void askForNormal(Qt::WindowStates states);

private:
    void stateChanged(Qt::WindowState state);

    FramedWindow &m_frame;
    QObject *m_context;
    QPointer<QWindow> m_watchedHandle;
    bool m_minimised = false;
    bool m_remapping = false;
    bool m_askingForNormal = false;
};
