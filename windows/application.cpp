#include "application.h"

#include "errorbox.h"

#include <QIcon>

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("zibrunki"));
    setApplicationDisplayName(applicationTitle());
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
