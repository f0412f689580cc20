#include "application.h"

#include "errorbox.h"

#include <QIcon>

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // No display name: Qt would append it to every window's title ("Правила
    // игры — Зибрунки"). The title still reaches the desktop through the main
    // window, which bears it, and the error boxes, which are given it.
    setApplicationName(QStringLiteral("zibrunki"));
    setWindowIcon(QIcon(QStringLiteral(":/images/icon.png")));
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    // Handlers are wrapped with runHandler where they are connected; this is
    // the net under everything else that runs from the event loop.
    bool handled = false;
    runHandler([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
