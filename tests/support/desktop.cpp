/*
 * Runs a private X display with openbox on it and drives windows there through command-line tools.
 * The start method brings up the server, reads its display number, then starts openbox and waits
 * until it manages the display. That number, kept in m_display, reaches each tool through
 * environment() and run(), so start must succeed before windows are searched, captured or sent
 * input. Tool failures come back as empty results or false, and the destructor stops both
 * processes.
 */
#include "desktop.h"

#include <QElapsedTimer>
#include <QThread>

// The condition is tested before the clock, so even a zero timeout gives it one try. A slow
// condition is not interrupted and can overrun the limit.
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

// openbox is a client of the X server, so it goes first, while its display still exists. After a
// failed start this also cleans up whatever was already running.
Desktop::~Desktop()
{
    stopProcess(m_openbox);
    stopProcess(m_xvfb);
}

bool Desktop::start(QString *why)
{
    // -displayfd lets the server pick a free display and say which once it
    // accepts connections, so parallel tests never collide or race.
    m_xvfb.setStandardErrorFile(QProcess::nullDevice());
    m_xvfb.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                  QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp")});
    if (!m_xvfb.waitForStarted(10000)) {
        *why = QStringLiteral("Xvfb did not start: ") + m_xvfb.errorString();
        return false;
    }
    // The number may arrive in pieces, so it is collected until the newline: "1" then "2\n" must
    // give 12, not 1.
    QByteArray number;
    const bool announced = waitFor(
        [&] {
            // No event loop runs here; this call is what takes in the server's output and notices
            // its exit.
            m_xvfb.waitForReadyRead(100);
            number += m_xvfb.readAllStandardOutput();
            return number.contains('\n') || m_xvfb.state() == QProcess::NotRunning;
        },
        20s);
    // The wait also ends when the server exits, so its success alone does not prove that a whole
    // number came.
    if (!announced || !number.contains('\n')) {
        *why = QStringLiteral("Xvfb named no display");
        return false;
    }
    m_display = u':' + QString::fromLatin1(number.trimmed());

    // Must follow the setting of m_display, which environment() copies into DISPLAY.
    QProcessEnvironment openboxEnvironment = environment();
    openboxEnvironment.insert(QStringLiteral("HOME"), m_home.path());
    // Set besides HOME, because values inherited from the tester's session would take precedence
    // over it.
    openboxEnvironment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath("config"));
    openboxEnvironment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath("cache"));
    m_openbox.setProcessEnvironment(openboxEnvironment);
    m_openbox.setStandardOutputFile(QProcess::nullDevice());
    m_openbox.setStandardErrorFile(QProcess::nullDevice());
    m_openbox.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!m_openbox.waitForStarted(10000)) {
        *why = QStringLiteral("openbox did not start: ") + m_openbox.errorString();
        return false;
    }
    // A window manager announces itself on the root window once it manages.
    const bool managing = waitFor(
        [&] {
            const ToolRun check =
                run(QStringLiteral("xprop"),
                    {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            // xprop also exits with 0 when the property is absent, so the text has to be checked
            // too.
            return check.exitCode == 0 && check.output.contains("window id");
        },
        20s);
    if (!managing) {
        *why = QStringLiteral("openbox did not take over display ") + m_display;
        return false;
    }
    return true;
}

QProcessEnvironment Desktop::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    // Programs that support both systems could otherwise open on the tester's Wayland session.
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return environment;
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
    // An exit code means nothing after a crash; -1 makes callers that test for 0 see a failure.
    result.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    result.output = tool.readAllStandardOutput();
    return result;
}

QStringList Desktop::visibleWindows(qint64 pid, const QString &titlePattern) const
{
    // With --all a window must match both the process id and the title; either would do without
    // it.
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
    // One fixed pixel format, whatever kind of PNG arrives, lets pixels be compared directly.
    // Undecodable data stays a null image.
    return QImage::fromData(grab.output, "PNG").convertToFormat(QImage::Format_RGB32);
}

bool Desktop::click(const QString &window, QPoint at, int button) const
{
    // Moving and clicking in one xdotool call keeps their order. Success means the input was sent,
    // not that the program has handled it.
    const ToolRun input =
        run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"),
                                        window, QString::number(at.x()), QString::number(at.y()),
                                        QStringLiteral("click"), QString::number(button)});
    return input.exitCode == 0;
}

bool Desktop::keys(const QString &window, const QString &keys) const
{
    // The key command below names no window and types into whichever has the focus, so --sync
    // waits for the activation first.
    const ToolRun focus = run(QStringLiteral("xdotool"),
                              {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    if (focus.exitCode != 0)
        return false;
    // "alt+BackSpace" stays one argument, a chord, while "Right Down" becomes two keys pressed in
    // turn.
    const ToolRun press = run(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} +
                                                             keys.split(u' ', Qt::SkipEmptyParts));
    return press.exitCode == 0;
}
