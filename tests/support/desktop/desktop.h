// A private desktop for the end-to-end tests: Xvfb on a free display with
// a window manager (openbox unless a test asks for another desktop's) or
// with weston, a Wayland compositor drawing into an X window, with a Russian
// keyboard, and the public tools that drive it (xdotool for input,
// ImageMagick's import for screenshots, weston-debug for what the
// compositor shows).
#pragma once

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <optional>

using namespace std::chrono_literals;

// Asks condition again and again, with a short pause, until it holds or the
// time is up. Returns whether it held.
bool waitFor(const std::function<bool()> &condition, std::chrono::milliseconds timeout);

struct ToolRun
{
    bool finished = false; // false when the tool had to be stopped at the time limit
    int exitCode = -1;
    QByteArray output;
};

// Stops a process this test started: a polite request first, then by force.
// Always by its own id.
void stopProcess(QProcess &process);

// The window managers of the desktops players run.
enum class WindowManager
{
    Openbox,
    Mutter, // GNOME's
    KWin,   // KDE's
    Xfwm4,  // Xfce's
    Weston, // a Wayland compositor: the game runs on native Wayland
};

// The manager named "openbox", "mutter", "kwin", "xfwm4" or "weston";
// nothing otherwise.
std::optional<WindowManager> windowManagerNamed(const QString &name);

// A window as a Wayland compositor shows it: its whole surface, the title
// bar that Qt draws included, in output coordinates.
struct SceneWindow
{
    QString title;
    qint64 pid = 0;
    QRect frame;
};

class Desktop
{
public:
    explicit Desktop(WindowManager manager = WindowManager::Openbox) : m_manager(manager) {}
    ~Desktop();
    Desktop(const Desktop &) = delete;
    Desktop &operator=(const Desktop &) = delete;

    // Starts the X server and the window manager (with a session bus of its
    // own where it wants one); on failure says why.
    bool start(QString *why);
    WindowManager manager() const { return m_manager; }

    QString display() const { return m_display; }
    // The test's own environment with this display (and the compositor's
    // socket); for the game and the tools.
    QProcessEnvironment environment() const;
    // The platform the game is to use here: "xcb", or "wayland" on weston.
    QString qtPlatform() const;

    // On weston: the X window the compositor draws into, which takes the
    // input for the Wayland windows; and the windows it shows, topmost
    // first (a minimised window is not shown).
    QString compositorWindow() const { return m_compositorWindow; }
    QList<SceneWindow> sceneWindows() const;

    // Runs a tool on this display and waits for it, stopping it by its id at
    // the time limit.
    ToolRun run(const QString &program, const QStringList &arguments,
                std::chrono::milliseconds timeout = 20s) const;

    // The visible windows of process pid whose title matches the regular
    // expression; X window ids as decimal texts.
    QStringList visibleWindows(qint64 pid, const QString &titlePattern) const;
    QString windowTitle(const QString &window) const;
    // The window's contents, its top-left pixel at (0, 0); null on failure.
    QImage screenshot(const QString &window) const;

    // Waits until the window manager and the program owning window have
    // handled everything sent before, and the window manager whatever that
    // program asked of it meanwhile: the point after which something that has
    // not happened (a window not shown, a close not obeyed) will not happen
    // on its own. Says false when either did not answer in time.
    bool settle(const QString &window, std::chrono::milliseconds timeout = 20s) const;

    // Raises the window to the top of its layer as a pager or task bar asks
    // a manager to (_NET_RESTACK_WINDOW), which managers that turn down an
    // application's own raise (KWin) obey; the focus stays where it is.
    bool raiseAsPager(const QString &window) const;

    // Input through the XTEST extension, as a user's would arrive.
    bool click(const QString &window, QPoint at, int button = 1) const;
    // Gives the window the keyboard focus, then presses the keys one after
    // another (xdotool names, apart by blanks: "F2", "alt+BackSpace", "Right Down").
    bool keys(const QString &window, const QString &keys) const;

private:
    bool startSessionBus(QString *why);
    bool startCompositor(QString *why);

    WindowManager m_manager;
    QTemporaryDir m_home; // the manager's home, so no user settings reach the tests
    QProcess m_xvfb;
    QProcess m_bus;
    QProcess m_windowManager;
    QString m_display;
    QString m_busAddress;
    QString m_waylandSocket;
    QString m_compositorWindow;
};
