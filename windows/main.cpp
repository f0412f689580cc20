// Start-up: the program folder, the application, the six windows, the loop.
#include "Unit1.h"
#include "application.h"
#include "channel.h"
#include "errorbox.h"
#include "gamewindows.h"
#include "programfolder.h"
#include "windowplacement.h"

#include <QMessageBox>

#include <cstdio>
#include <memory>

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
    Channel::prepareDevice();

    Application app(argc, argv);
    if (!folderError.empty())
        return failStartUp(QString::fromStdString(folderError));

    std::unique_ptr<GameWindows> windows;
    try {
        windows = std::make_unique<GameWindows>();
    } catch (const std::exception &error) {
        return failStartUp(QString::fromUtf8(error.what()));
    }

    showWindow(Form1);
    return app.exec();
}
