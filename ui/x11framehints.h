// What a window's frame tells an X11 window manager beyond Qt: the whole
// Motif hint its flags give, and, for a secondary window that may be all
// there is of the game, a watch that takes back the manager's roll-up.
#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>

class FramedWindow;
class QObject;

class X11FrameHints : public QAbstractNativeEventFilter
{
public:
    // Queued work lives no longer than context, the object that holds the hints.
    X11FrameHints(FramedWindow &frame, QObject *context);

    // Before the window is mapped: after Qt has written its own hints.
    void beforeMapping();

protected:
    // A window rolled up to its title takes no keys; while it is all there
    // is of the game, that leaves the player only the strip. Qt tells no
    // window about shading, so the manager's change of the window's state
    // is caught on its way in.
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override;

private:
    FramedWindow &m_frame;
    QObject *m_context;
    std::uint32_t m_stateAtom = 0; // _NET_WM_STATE
};
