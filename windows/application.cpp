#include "application.h"

#include <QIcon>

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // No display name: Qt would append it to every window's title ("Правила
    // игры — Зибрунки"). The title still reaches the desktop through the main
    // window, which bears it, and the error boxes, which are given it.
    setApplicationName(QStringLiteral("zibrunki"));
    // The desktop shows the window under the launcher's name and icon.
    setDesktopFileName(QStringLiteral("io.github.zibrunki.Zibrunki"));
    // The 32-pixel picture, and the same drawing at the sizes a title bar,
    // a task bar or a double-scale screen ask for, so none is scaled blurry.
    QIcon icon(QStringLiteral(":/images/icon.png"));
    for (int size : {16, 24, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/images/icon%1.png").arg(size));
    setWindowIcon(icon);
    // The program ends only through "Да". With the main window hidden behind
    // the game-over window, closing an error box would otherwise count as
    // closing the last window and ask every window to close.
    setQuitOnLastWindowClosed(false);
}
