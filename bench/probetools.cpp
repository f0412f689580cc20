// Reading a program from outside: its windows through Xlib, its processor
// time and memory through /proc.
#include "probetools.h"

#include "desktop.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// The functions here watch another process by asking again and again. The X side picks windows
// from the window manager's client list by owner, title and map state and copies their pixels into
// a QImage, while the /proc side turns text files into numbers. switchMusicOff joins input and
// watching: it sends keys through Desktop, then compares grabs until the status bar changes. A
// window or process that is not there reads as 0, an empty list or a null image, so a caller can
// keep polling, whereas fail ends the program. Input events are flushed without waiting for their
// effect.
double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

bool showsMoreThanOneColour(const QImage &shot)
{
    if (shot.isNull())
        return false;
    const QRgb first = shot.pixel(0, 0);
    for (int y = 0; y < shot.height(); ++y) {
        // Reading the row as QRgb needs 32 bits a pixel, which the Format_RGB32 images from grab
        // have.
        const auto *line = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
        if (std::any_of(line, line + shot.width(), [&](QRgb pixel) { return pixel != first; }))
            return true;
    }
    return false;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // Four values 4, 1, 3, 2 sort to 1, 2, 3, 4 and give (2 + 3) / 2 = 2.5; an empty list gives 0.
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void fail(const char *what)
{
    std::fprintf(stderr, "probe: %s\n", what);
    std::exit(1);
}

namespace {

// A window that goes away between two requests must not end the probe.
int ignoreXError(Display *, XErrorEvent *)
{
    // Xlib's default handler would exit the process; after this one returns, the failed request
    // reports failure to its caller instead.
    return 0;
}

} // namespace

XView::XView(const QString &display) : m_display(XOpenDisplay(display.toLatin1().constData()))
{
    if (!m_display)
        fail("cannot open the X display");
    // The handler applies to the whole process, not to this connection alone.
    XSetErrorHandler(ignoreXError);
}

XView::~XView()
{
    XCloseDisplay(m_display);
}

bool XView::viewable(Window window) const
{
    XWindowAttributes attributes;
    // IsViewable also requires every ancestor to be mapped, so a window inside an unmapped frame
    // does not count.
    return XGetWindowAttributes(m_display, window, &attributes) &&
           attributes.map_state == IsViewable;
}

Window XView::mainWindow(qint64 pid) const
{
    for (Window window : cardinals<Window>(DefaultRootWindow(m_display), "_NET_CLIENT_LIST")) {
        const std::vector<long> owner = cardinals<long>(window, "_NET_WM_PID");
        // The size is tested first because a window without _NET_WM_PID yields an empty list, and
        // owner[0] would then read past its end.
        if (owner.size() == 1 && owner[0] == pid && title(window) == "Зибрунки" && viewable(window))
            return window;
    }
    return 0;
}

Window XView::windowTitled(qint64 pid, const QString &wanted) const
{
    for (Window window : cardinals<Window>(DefaultRootWindow(m_display), "_NET_CLIENT_LIST")) {
        const std::vector<long> owner = cardinals<long>(window, "_NET_WM_PID");
        if (owner.size() == 1 && owner[0] == pid && title(window) == wanted && viewable(window))
            return window;
    }
    return 0;
}

std::vector<long> XView::icon(Window window) const
{
    return cardinals<long>(window, "_NET_WM_ICON");
}

Window XView::anyWindow(qint64 pid) const
{
    for (Window window : cardinals<Window>(DefaultRootWindow(m_display), "_NET_CLIENT_LIST")) {
        const std::vector<long> owner = cardinals<long>(window, "_NET_WM_PID");
        if (owner.size() == 1 && owner[0] == pid && viewable(window))
            return window;
    }
    return 0;
}

QImage XView::grab(Window window, QRect area) const
{
    // A null area, the default argument, stands for the whole window at its present size.
    if (area.isNull()) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_display, window, &attributes))
            return {};
        area = QRect(0, 0, attributes.width, attributes.height);
    }
    // The server refuses a rectangle that reaches outside the window, or a window that is not
    // viewable; the result is then a null image.
    XImage *image = XGetImage(m_display, window, area.x(), area.y(), unsigned(area.width()),
                              unsigned(area.height()), AllPlanes, ZPixmap);
    if (!image)
        return {};
    QImage copy(area.size(), QImage::Format_RGB32);
    // Pixel values are taken as 0xRRGGBB. The top byte is set because showsMoreThanOneColour
    // compares raw words with pixel(), which reports RGB32 pixels as opaque.
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            copy.setPixel(x, y, QRgb(XGetPixel(image, x, y)) | 0xff000000u);
    XDestroyImage(image);
    return copy;
}

void XView::pressAt(Window window, QPoint at, bool down) const
{
    int rootX = 0, rootY = 0;
    Window child = 0;
    // XTest moves the pointer in root coordinates, so the point is translated first. The motion
    // must precede the button event, which acts wherever the pointer is.
    XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), at.x(), at.y(), &rootX,
                          &rootY, &child);
    XTestFakeMotionEvent(m_display, -1, rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(m_display, 1, down ? True : False, CurrentTime);
    XFlush(m_display);
}

void XView::tapKey(const char *keyName) const
{
    const KeyCode key = XKeysymToKeycode(m_display, XStringToKeysym(keyName));
    XTestFakeKeyEvent(m_display, key, True, CurrentTime);
    XTestFakeKeyEvent(m_display, key, False, CurrentTime);
    XFlush(m_display);
}

template <typename T> std::vector<T> XView::cardinals(Window window, const char *property) const
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    std::vector<T> values;
    // The length limit counts 32-bit units, so at most 1,048,576 values are read.
    if (XGetWindowProperty(m_display, window, XInternAtom(m_display, property, False), 0, 1 << 20,
                           False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32) {
        // Xlib hands over format 32 data as an array of C longs, even where a long has 64 bits;
        // stepping through it in 32-bit units would split the values.
        const auto *longs = reinterpret_cast<const unsigned long *>(data);
        for (unsigned long i = 0; i < count; ++i)
            values.push_back(T(longs[i]));
    }
    if (data)
        XFree(data);
    return values;
}

QString XView::title(Window window) const
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    QString text;
    // Here the limit of 1024 units means 4096 bytes, and count is in bytes because UTF8_STRING
    // data has format 8. A property of another type leaves the title empty.
    if (XGetWindowProperty(m_display, window, XInternAtom(m_display, "_NET_WM_NAME", False), 0,
                           1024, False, XInternAtom(m_display, "UTF8_STRING", False), &type,
                           &format, &count, &after, &data) == Success &&
        data)
        text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(count));
    if (data)
        XFree(data);
    return text;
}

std::int64_t cpuNs(qint64 pid, qint64 thread)
{
    // schedstat counts nanoseconds on the processor, finer than the ticks of
    // /proc/PID/stat, which matters for sounds of a third of a second.
    auto read = [](const QString &path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::int64_t(0);
        // The first field of schedstat is the time spent running; the later ones are not used.
        return std::int64_t(file.readAll().split(' ').value(0).toLongLong());
    };
    if (thread)
        return read(QStringLiteral("/proc/%1/task/%2/schedstat").arg(pid).arg(thread));
    // The sum covers the threads alive now, and one that ends between the listing and its reading
    // adds 0.
    std::int64_t sum = 0;
    for (const QString &task : QDir(QStringLiteral("/proc/%1/task").arg(pid))
                                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        sum += read(QStringLiteral("/proc/%1/task/%2/schedstat").arg(pid).arg(task));
    return sum;
}

long cpuTicks(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // The command name may itself contain spaces and parentheses, so the split starts after the
    // last closing one. Index 0 is then field 3, which puts fields 14 and 15 at indexes 11 and 12.
    const QByteArray stat = file.readAll();
    // The fields after the parenthesised command name; utime and stime are
    // fields 14 and 15 of the whole line.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.value(11).toLong() + fields.value(12).toLong();
}

long residentKb(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

void switchMusicOff(const Desktop &desktop, const XView &screen, Window mainWindow)
{
    const QString window = QString::number(mainWindow);
    const QImage before = screen.grab(mainWindow);
    const int bar = before.height() - 22;
    // This strip, the bottom 22 rows, has to be taken before the first key, since the wait below
    // looks for a difference from it.
    const QImage barBefore = before.copy(0, bar, before.width(), 22);
    // Each menu needs a moment to open before the next key reaches it.
    for (const char *keys : {"alt", "Right Down", "Right", "Return"}) {
        if (!desktop.keys(window, QString::fromLatin1(keys)))
            fail("cannot reach the music switch");
        QThread::msleep(300);
    }
    // The status bar's music panel says the switch has acted.
    for (int poll = 0; poll < 5000; ++poll) {
        const QImage after = screen.grab(mainWindow);
        // Any changed pixel in the strip ends the wait; the panel's text is not read.
        if (after.copy(0, bar, after.width(), 22) != barBefore)
            return;
        QThread::msleep(1);
    }
    fail("the music switch did not act");
}
