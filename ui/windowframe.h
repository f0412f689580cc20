// How a window of the game stands on the desktop: the frame its Qt window
// flags give, told to the window manager in full; its place kept between
// showings; a fixed size that no maximise or fullscreen request stretches;
// and, for a secondary window, the main window it belongs to. Each window
// holds its frame and hands it to whoever shows or brings back the window.
#pragma once

#include "framedwindow.h"
#include "waylandanswers.h"
#include "windowplacement.h"
#include "x11framehints.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <optional>

class QWidget;

class WindowFrame : public QObject, public FramedWindow
{
public:
    // What a secondary window's way back does to the main window beyond
    // giving it the player's input again.
    enum class WayBack
    {
        EnableOwner,              // it stays where it stands among the windows
        EnableOwnerAndBringToFront, // and comes to the front, active
    };

    // Keeps window framed as its window flags say from now on: a title bar,
    // the system menu, the minimise box and the close box each exactly when
    // its flag is set, and never a maximise box, since every window has a
    // fixed size. A secondary window names the main window as owner: it is
    // transient for it, so the window manager (or a Wayland compositor)
    // keeps it above the owner and minimises it with it. The frame is a
    // child of the window.
    explicit WindowFrame(QWidget *window, QWidget *owner = nullptr);
    ~WindowFrame() override;
    WindowFrame(const WindowFrame &) = delete;
    WindowFrame &operator=(const WindowFrame &) = delete;

    QWidget *window() const override { return m_window; }
    QWidget *owner() const override { return m_owner; }
    bool fixedSize() const override;
    // A secondary window whose owner is hidden (the game-over window, the
    // exit confirmation it asks for) is all there is of the game on the
    // screen; minimised, it would leave the player nothing to click.
    bool mustStayOnScreen() const override;

    // Where the window stood, as the game saw it, when the game last hid it.
    std::optional<QRect> lastPlace() const { return m_place.last(); }

    // Shows the window: visible, in front, centred on the screen the first
    // time it is shown and left where the player put it afterwards.
    void showWindow();
    // Makes the window visible, un-minimised, un-shaded, in front and active.
    void bringToFront() override;
    // The way back from a secondary window to the window it belongs to,
    // which waited disabled while it was open: the owner takes the player's
    // input again and, where the window's way back says so and the owner is
    // on the screen, comes to the front. An owner hidden behind the
    // game-over window stays hidden.
    void returnToOwner(WayBack wayBack = WayBack::EnableOwner);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void beforeMapping();
    void refuseState();
    void takeBack(Qt::WindowStates refused);

    QWidget *m_window;
    QPointer<QWidget> m_owner;
    WindowPlace m_place;
    X11FrameHints m_x11;
    WaylandAnswers m_wayland;
};
