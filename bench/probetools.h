// What the outside measurements of a program share: a view of its windows on
// the X display, and its processor time and memory read from /proc.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <chrono>
#include <cstdint>
#include <vector>

// Xlib's own types, named here so that its macros stay out of Qt's headers.
struct _XDisplay; // NOLINT(bugprone-reserved-identifier): Xlib chose the name
using Display = _XDisplay;
using Window = unsigned long;

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point from, Clock::time_point to);
double median(std::vector<double> values);
[[noreturn]] void fail(const char *what);
// Qt and GTK both put a whole frame on the screen at once, and an unpainted
// window is one flat fill: a grab with two colours shows a painted window.
bool showsMoreThanOneColour(const QImage &shot);

// The X side: finds a program's windows and reads their pixels.
class Desktop;

class XView
{
public:
    explicit XView(const QString &display);
    ~XView();
    XView(const XView &) = delete;
    XView &operator=(const XView &) = delete;

    // The viewable window of pid titled "Зибрунки", among the clients the
    // window manager lists.
    Window mainWindow(qint64 pid) const;
    // Any viewable top-level window of pid that the window manager lists.
    Window anyWindow(qint64 pid) const;
    // The viewable window of pid with this title.
    Window windowTitled(qint64 pid, const QString &wanted) const;
    // The pictures a window gives the desktop for its icon (_NET_WM_ICON).
    std::vector<long> icon(Window window) const;
    QImage grab(Window window, QRect area = {}) const;
    // A left press at a point of the window, as the mouse would give it.
    void pressAt(Window window, QPoint at, bool down) const;
    // A key press and release, to whichever window has the keyboard focus.
    void tapKey(const char *keyName) const;

private:
    template <typename T> std::vector<T> cardinals(Window window, const char *property) const;
    QString title(Window window) const;
    bool viewable(Window window) const;

    Display *m_display;
};

// Processor time of a process (all threads) or of one thread, in ns.
std::int64_t cpuNs(qint64 pid, qint64 thread = 0);
// utime + stime from /proc/PID/stat, in clock ticks.
long cpuTicks(qint64 pid);
long residentKb(qint64 pid);

// Switches the game's music off through its menu by keyboard (Опции ›
// Музыка › Выключить) and waits for the status bar to say so.
void switchMusicOff(const Desktop &desktop, const XView &screen, Window mainWindow);
