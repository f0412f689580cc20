// Where a window of the game stands when it is shown: centred on the screen
// the first time, and afterwards exactly where the game last hid it.
#pragma once

#include <QRect>

#include <optional>

class QWidget;

class WindowPlace
{
public:
    explicit WindowPlace(QWidget *window) : m_window(window) {}

    // Takes the window's place as the game hides it. Some managers hand a
    // withdrawn window back at its frame's corner, so the place is taken
    // while it is still true.
    void remember();
    // Where the window stood, as the game saw it, when the game last hid it.
    std::optional<QRect> last() const { return m_last; }
    // Puts a window that is not on the screen where it is to show: its last
    // place, or the centre of the screen. A window already open (perhaps
    // moved, perhaps minimised) stays where it is.
    void placeForShowing();

private:
    QWidget *m_window;
    std::optional<QRect> m_last;
};
