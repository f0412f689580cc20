// What a window's frame tells an X11 window manager beyond Qt: the whole
// Motif hint its flags give, and, for a secondary window that may be all
// there is of the game, a watch that takes back the manager's roll-up.
#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>

class WindowFrame;

class X11FrameHints : public QAbstractNativeEventFilter
{
public:
    explicit X11FrameHints(WindowFrame &frame);

    // Before the window is mapped: after Qt has written its own hints.
    void beforeMapping();

protected:
    // A window rolled up to its title takes no keys; while it is all there
    // is of the game, that leaves the player only the strip. Qt tells no
    // window about shading, so the manager's change of the window's state
    // is caught on its way in.
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override;

private:
    WindowFrame &m_frame;
    std::uint32_t m_stateAtom = 0; // _NET_WM_STATE
};
