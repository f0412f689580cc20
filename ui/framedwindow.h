// What the platform parts of a window's frame (the X11 hints, the Wayland
// answers) ask of the frame they serve. They are told this much and no
// more, so that they need not know the frame that holds them.
#pragma once

class QWidget;

class FramedWindow
{
public:
    virtual QWidget *window() const = 0;
    // The main window a secondary window belongs to; none for the main window.
    virtual QWidget *owner() const = 0;
    virtual bool fixedSize() const = 0;
    // Whether the window is all there is of the game on the screen, so that
    // it must not be minimised or rolled up.
    virtual bool mustStayOnScreen() const = 0;
    virtual void bringToFront() = 0;

protected:
    FramedWindow() = default;
    ~FramedWindow() = default;
    FramedWindow(const FramedWindow &) = default;
    FramedWindow &operator=(const FramedWindow &) = default;
};
