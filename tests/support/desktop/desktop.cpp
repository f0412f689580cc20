#include "desktop.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>

#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>

bool waitFor(const std::function<bool()> &condition, std::chrono::milliseconds timeout)
{
    QElapsedTimer clock;
    clock.start();
    while (true) {
        if (condition())
            return true;
        if (clock.elapsed() > timeout.count())
            return false;
        QThread::msleep(50);
    }
}

void stopProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate(); // SIGTERM to this process's id
    if (!process.waitForFinished(3000)) {
        process.kill(); // SIGKILL, again by id
        process.waitForFinished(3000);
    }
}

std::optional<WindowManager> windowManagerNamed(const QString &name)
{
    if (name == QLatin1String("openbox"))
        return WindowManager::Openbox;
    if (name == QLatin1String("mutter"))
        return WindowManager::Mutter;
    if (name == QLatin1String("kwin"))
        return WindowManager::KWin;
    if (name == QLatin1String("xfwm4"))
        return WindowManager::Xfwm4;
    if (name == QLatin1String("weston"))
        return WindowManager::Weston;
    return std::nullopt;
}

Desktop::~Desktop()
{
    stopProcess(m_windowManager);
    stopProcess(m_bus);
    stopProcess(m_xvfb);
}

// mutter, KWin and xfwm4 want a D-Bus session bus; a private one, started
// here and stopped by its id, so nothing of the machine's session is reached.
bool Desktop::startSessionBus(QString *why)
{
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--session"), QStringLiteral("--nofork"),
                 QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!m_bus.waitForStarted(10000)) {
        *why = QStringLiteral("dbus-daemon did not start: ") + m_bus.errorString();
        return false;
    }
    QByteArray address;
    waitFor(
        [&] {
            m_bus.waitForReadyRead(100);
            address += m_bus.readAllStandardOutput();
            return address.contains('\n') || m_bus.state() == QProcess::NotRunning;
        },
        20s);
    if (!address.contains('\n')) {
        *why = QStringLiteral("dbus-daemon named no address");
        return false;
    }
    m_busAddress = QString::fromLatin1(address.trimmed());
    return true;
}

bool Desktop::start(QString *why)
{
    // -displayfd lets the server pick a free display and say which once it
    // accepts connections, so parallel tests never collide or race.
    // -noreset keeps what is set before the first lasting client comes (the
    // keyboard layout): by default the server starts afresh whenever its
    // last client leaves.
    m_xvfb.setStandardErrorFile(QProcess::nullDevice());
    m_xvfb.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                  QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                  QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_xvfb.waitForStarted(10000)) {
        *why = QStringLiteral("Xvfb did not start: ") + m_xvfb.errorString();
        return false;
    }
    QByteArray number;
    const bool announced = waitFor(
        [&] {
            m_xvfb.waitForReadyRead(100);
            number += m_xvfb.readAllStandardOutput();
            return number.contains('\n') || m_xvfb.state() == QProcess::NotRunning;
        },
        20s);
    if (!announced || !number.contains('\n')) {
        *why = QStringLiteral("Xvfb named no display");
        return false;
    }
    m_display = u':' + QString::fromLatin1(number.trimmed());

    if (m_manager == WindowManager::Weston)
        return startCompositor(why);
    if (m_manager != WindowManager::Openbox && !startSessionBus(why))
        return false;

    QString program;
    QStringList arguments;
    switch (m_manager) {
    case WindowManager::Openbox:
        program = QStringLiteral("openbox");
        arguments = {QStringLiteral("--sm-disable")};
        break;
    case WindowManager::Mutter:
        program = QStringLiteral("mutter");
        arguments = {QStringLiteral("--x11"), QStringLiteral("--replace"),
                     QStringLiteral("--sm-disable")};
        break;
    case WindowManager::KWin:
        program = QStringLiteral("kwin_x11");
        arguments = {QStringLiteral("--replace")};
        break;
    case WindowManager::Xfwm4:
        program = QStringLiteral("xfwm4");
        arguments = {QStringLiteral("--replace"), QStringLiteral("--compositor=off")};
        break;
    case WindowManager::Weston:
        break;
    }
    QProcessEnvironment managerEnvironment = environment();
    managerEnvironment.insert(QStringLiteral("HOME"), m_home.path());
    managerEnvironment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath("config"));
    managerEnvironment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath("cache"));
    managerEnvironment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath("data"));
    // KWin is a Qt program itself: on the X display, not the tests' offscreen
    // platform, and without compositing, which a virtual server cannot do.
    managerEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    managerEnvironment.insert(QStringLiteral("KWIN_COMPOSE"), QStringLiteral("N"));
    const QString runtime = m_home.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    managerEnvironment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    if (!m_busAddress.isEmpty())
        managerEnvironment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    m_windowManager.setProcessEnvironment(managerEnvironment);
    m_windowManager.setStandardOutputFile(QProcess::nullDevice());
    m_windowManager.setStandardErrorFile(QProcess::nullDevice());
    m_windowManager.start(program, arguments);
    if (!m_windowManager.waitForStarted(10000)) {
        *why = program + QStringLiteral(" did not start: ") + m_windowManager.errorString();
        return false;
    }
    // A window manager announces itself on the root window once it manages.
    const bool managing = waitFor(
        [&] {
            const ToolRun check =
                run(QStringLiteral("xprop"),
                    {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            return check.exitCode == 0 && check.output.contains("window id");
        },
        60s);
    if (!managing) {
        *why = program + QStringLiteral(" did not take over display ") + m_display;
        return false;
    }
    return true;
}

// weston's desktop shell on a plain background, with nothing that moves,
// locks or blanks the screen by itself.
bool Desktop::startCompositor(QString *why)
{
    const QString runtime = m_home.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile config(m_home.filePath(QStringLiteral("weston.ini")));
    if (!config.open(QIODevice::WriteOnly) ||
        config.write("[core]\nshell=desktop-shell.so\nidle-time=0\n"
                     "[shell]\npanel-position=none\nbackground-color=0xff203040\n"
                     "locking=false\nanimation=none\nclose-animation=none\n"
                     "startup-animation=none\nfocus-animation=none\n") < 0) {
        *why = QStringLiteral("cannot write weston.ini");
        return false;
    }
    config.close();
    m_waylandSocket = runtime + QStringLiteral("/wayland-zib");

    // A Russian player's keyboard, so that names are typed in Cyrillic as
    // they would be. weston takes the layout off the X server once, when it
    // starts, and never follows xdotool's passing remaps of spare keys; with
    // the layout on the server, xdotool finds each letter on its own key.
    if (run(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QStringLiteral("ru")})
            .exitCode != 0) {
        *why = QStringLiteral("setxkbmap could not set the Russian layout");
        return false;
    }

    QProcessEnvironment compositorEnvironment = QProcessEnvironment::systemEnvironment();
    compositorEnvironment.insert(QStringLiteral("DISPLAY"), m_display);
    compositorEnvironment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    compositorEnvironment.insert(QStringLiteral("HOME"), m_home.path());
    compositorEnvironment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    m_windowManager.setProcessEnvironment(compositorEnvironment);
    m_windowManager.setStandardOutputFile(QProcess::nullDevice());
    m_windowManager.setStandardErrorFile(m_home.filePath(QStringLiteral("weston.log")));
    // --debug offers the scene graph that sceneWindows reads.
    m_windowManager.start(QStringLiteral("weston"),
                          {QStringLiteral("--backend=x11-backend.so"),
                           QStringLiteral("--width=1280"), QStringLiteral("--height=1024"),
                           QStringLiteral("--use-pixman"), QStringLiteral("--socket=wayland-zib"),
                           QStringLiteral("--debug"),
                           QStringLiteral("--config=") + config.fileName()});
    if (!m_windowManager.waitForStarted(10000)) {
        *why = QStringLiteral("weston did not start: ") + m_windowManager.errorString();
        return false;
    }
    // Ready once its output is in the scene graph and its X window is up.
    const bool ready = waitFor(
        [&] {
            if (m_windowManager.state() == QProcess::NotRunning)
                return true;
            const ToolRun scene =
                run(QStringLiteral("weston-debug"), {QStringLiteral("scene-graph")});
            if (!scene.output.contains("Output 0"))
                return false;
            const QStringList windows =
                QString::fromUtf8(run(QStringLiteral("xdotool"),
                                      {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                       QStringLiteral("--class"), QStringLiteral("^Weston")})
                                      .output)
                    .split(u'\n', Qt::SkipEmptyParts);
            if (windows.size() != 1)
                return false;
            m_compositorWindow = windows.front();
            return true;
        },
        60s);
    if (!ready || m_compositorWindow.isEmpty()) {
        *why = QStringLiteral("weston did not come up on display ") + m_display;
        return false;
    }
    // The X keyboard focus, for the keys to reach weston, given once and for
    // good before any Wayland window is up: at every new X focus weston takes
    // the keyboard from its active window to give it back, and now and then
    // gives it back to nobody.
    if (run(QStringLiteral("xdotool"),
            {QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_compositorWindow})
            .exitCode != 0) {
        *why = QStringLiteral("weston's window took no keyboard focus");
        return false;
    }
    return true;
}

QProcessEnvironment Desktop::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    if (m_waylandSocket.isEmpty())
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    else
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), m_waylandSocket);
    return environment;
}

QString Desktop::qtPlatform() const
{
    return m_manager == WindowManager::Weston ? QStringLiteral("wayland") : QStringLiteral("xcb");
}

QList<SceneWindow> Desktop::sceneWindows() const
{
    // A view of a top-level window reads, in weston's scene graph:
    //   View 0 (role xdg_toplevel, PID 4711, surface ID 15, top-level window
    //   'Title' of app.id, 0x...):
    //           position: (325, 282) -> (1131, 773)
    // Views are listed layer by layer, the topmost layer and view first.
    const QString scene = QString::fromUtf8(
        run(QStringLiteral("weston-debug"), {QStringLiteral("scene-graph")}).output);
    static const QRegularExpression view(
        QStringLiteral("role xdg_toplevel, PID (\\d+),[^\n]*top-level window '([^\n]*)' of[^\n]*\n"
                       "\\s*position: \\((-?\\d+), (-?\\d+)\\) -> \\((-?\\d+), (-?\\d+)\\)"));
    QList<SceneWindow> windows;
    for (const QRegularExpressionMatch &match : view.globalMatch(scene)) {
        const QPoint topLeft(match.captured(3).toInt(), match.captured(4).toInt());
        const QPoint end(match.captured(5).toInt(), match.captured(6).toInt());
        windows.append({match.captured(2), match.captured(1).toLongLong(),
                        QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y()))});
    }
    return windows;
}

ToolRun Desktop::run(const QString &program, const QStringList &arguments,
                     std::chrono::milliseconds timeout) const
{
    QProcess tool;
    tool.setProcessEnvironment(environment());
    tool.setStandardErrorFile(QProcess::nullDevice());
    tool.start(program, arguments);
    ToolRun result;
    if (!tool.waitForStarted(10000))
        return result;
    result.finished = tool.waitForFinished(int(timeout.count()));
    if (!result.finished) {
        stopProcess(tool);
        return result;
    }
    result.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    result.output = tool.readAllStandardOutput();
    return result;
}

QStringList Desktop::visibleWindows(qint64 pid, const QString &titlePattern) const
{
    const ToolRun search = run(QStringLiteral("xdotool"),
                               {QStringLiteral("search"), QStringLiteral("--all"),
                                QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                QString::number(pid), QStringLiteral("--name"), titlePattern});
    // xdotool answers 1 when nothing matches.
    return QString::fromUtf8(search.output).split(u'\n', Qt::SkipEmptyParts);
}

QString Desktop::windowTitle(const QString &window) const
{
    const ToolRun name = run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window});
    return QString::fromUtf8(name.output).trimmed();
}

QImage Desktop::screenshot(const QString &window) const
{
    const ToolRun grab =
        run(QStringLiteral("import"), {QStringLiteral("-silent"), QStringLiteral("-window"), window,
                                       QStringLiteral("png:-")});
    if (grab.exitCode != 0)
        return {};
    return QImage::fromData(grab.output, "PNG").convertToFormat(QImage::Format_RGB32);
}

bool Desktop::raiseAsPager(const QString &window) const
{
    Display *x = XOpenDisplay(m_display.toLocal8Bit().constData());
    if (x == nullptr)
        return false;
    const auto closeDisplay = qScopeGuard([x] { XCloseDisplay(x); });
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window.toULong();
    event.xclient.message_type = XInternAtom(x, "_NET_RESTACK_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // from a pager
    event.xclient.data.l[1] = 0; // no sibling: the top of the window's layer
    event.xclient.data.l[2] = Above;
    const Status sent = XSendEvent(x, DefaultRootWindow(x), False,
                                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(x, False);
    return sent != 0;
}

bool Desktop::click(const QString &window, QPoint at, int button) const
{
    const ToolRun input =
        run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"),
                                        window, QString::number(at.x()), QString::number(at.y()),
                                        QStringLiteral("click"), QString::number(button)});
    return input.exitCode == 0;
}

bool Desktop::keys(const QString &window, const QString &keys) const
{
    const ToolRun focus = run(QStringLiteral("xdotool"),
                              {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    if (focus.exitCode != 0)
        return false;
    const ToolRun press = run(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} +
                                                             keys.split(u' ', Qt::SkipEmptyParts));
    return press.exitCode == 0;
}

namespace {

// Reads events until one satisfies wanted; false at the deadline.
bool awaitEvent(Display *x, const std::function<bool(const XEvent &)> &wanted,
                const QDeadlineTimer &deadline)
{
    while (true) {
        while (XPending(x) > 0) {
            XEvent event;
            XNextEvent(x, &event);
            if (wanted(event))
                return true;
        }
        if (deadline.hasExpired())
            return false;
        pollfd connection{ConnectionNumber(x), POLLIN, 0};
        poll(&connection, 1, int(std::clamp<qint64>(deadline.remainingTime(), 0, 100)));
    }
}

} // namespace

bool Desktop::settle(const QString &window, std::chrono::milliseconds timeout) const
{
    Display *x = XOpenDisplay(m_display.toLocal8Bit().constData());
    if (x == nullptr)
        return false;
    const auto closeDisplay = qScopeGuard([x] { XCloseDisplay(x); });
    const QDeadlineTimer deadline(timeout);
    const Window root = DefaultRootWindow(x);
    const Window program = window.toULong();
    const Atom protocols = XInternAtom(x, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(x, "_NET_WM_PING", False);

    // A window of our own, never shown: a window manager on the display
    // handles every request to resize it, in turn with the input it got
    // before. The program's answers to pings arrive on the root window.
    const Window probe = XCreateSimpleWindow(x, root, 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(x, probe, StructureNotifyMask);
    XSelectInput(x, root, StructureNotifyMask);

    unsigned width = 1;
    const auto windowManagerCaughtUp = [&] {
        ++width; // a size it does not have yet, so that the change is reported
        XResizeWindow(x, probe, width, 1);
        XFlush(x);
        return awaitEvent(
            x,
            [&](const XEvent &event) {
                return event.type == ConfigureNotify && event.xconfigure.window == probe &&
                       unsigned(event.xconfigure.width) == width;
            },
            deadline);
    };
    // Qt answers a window manager's ping as soon as its event loop reads it,
    // so by then it has read everything the server passed it before.
    long stamp = 0;
    const auto programCaughtUp = [&] {
        XEvent request{};
        request.xclient.type = ClientMessage;
        request.xclient.window = program;
        request.xclient.message_type = protocols;
        request.xclient.format = 32;
        request.xclient.data.l[0] = long(ping);
        request.xclient.data.l[1] = ++stamp;
        request.xclient.data.l[2] = long(program);
        XSendEvent(x, program, False, NoEventMask, &request);
        XFlush(x);
        return awaitEvent(
            x,
            [&](const XEvent &event) {
                return event.type == ClientMessage && event.xclient.window == root &&
                       event.xclient.message_type == protocols &&
                       Atom(event.xclient.data.l[0]) == ping && event.xclient.data.l[1] == stamp;
            },
            deadline);
    };

    // Input first passes the window manager, which may pass it on (a close
    // request for Alt+F4); the program's second answer comes after it has
    // handled what it read with the first (a window it shows in turn); and
    // showing that window goes through the window manager once more.
    return windowManagerCaughtUp() && programCaughtUp() && programCaughtUp() &&
           windowManagerCaughtUp();
}
