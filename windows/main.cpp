// Start-up: the program folder, the application, the six windows, the loop.
#include "Unit1.h"
#include "application.h"
#include "displayguard.h"
#include "errorbox.h"
#include "fontconfiguration.h"
#include "fonts.h"
#include "gamewindows.h"
#include "programfolder.h"
#include "soundoutput.h"
#include "windowframe.h"

#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

int failStartUp(const QString &message)
{
    const QString text = withFullStop(message);
    std::fprintf(stderr, "zibrunki: %s\n", qPrintable(text));
    QMessageBox::critical(nullptr, applicationTitle(), text);
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    // Before anything else, so every relative path resolves beside the program.
    const std::string folderError = enterProgramFolder(argc > 0 ? argv[0] : nullptr);
    // The device opens now, beside the start-up; the font waits (see below).
    SoundOutput sound(SoundOutput::MusicLoading::WhenAsked);

    // Where each window stands and which stays on top belong to the game's
    // design, and native Wayland lets a program say neither; so on a Wayland
    // desktop the game goes through XWayland unless the player chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    // Qt reads every installed font at the first one a window asks for; on a
    // big desktop that is most of the start-up. The game's own and the
    // desktop's faces are all it draws with, so they are all it is shown.
    holdOnlyFonts(gameFontFamilies());

    std::optional<Application> application;
    {
        const DisplayGuard noDisplayEndsStartUp;
        application.emplace(argc, argv);
    }
    Application &app = *application;
    // The platform theme may name faces of its own for menus and boxes.
    keepThemeFonts({QApplication::font(), QApplication::font("QMenu"),
                    QApplication::font("QMenuBar"), QApplication::font("QMessageBoxLabel"),
                    QApplication::font("QTipLabel")});
    if (!folderError.empty())
        return failStartUp(QString::fromStdString(folderError));

    std::unique_ptr<GameWindows> windows;
    try {
        windows = std::make_unique<GameWindows>(sound);
    } catch (const std::exception &error) {
        return failStartUp(QString::fromUtf8(error.what()));
    }

    windows->mainWindow().windowFrame().showWindow();
    // The music has started in the main window's creation and sounds once
    // its font is loaded. The loading starts at the event loop's first turn,
    // whether or not the window is ever painted (started minimised, or on
    // another workspace), and only takes a core the start-up leaves free.
    QTimer::singleShot(0, [&sound] { sound.loadMusic(); });
    return app.exec();
}
