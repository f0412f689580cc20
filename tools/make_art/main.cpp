// make_art: writes the game's pictures into the folder given as first
// argument, and the program icon at the desktop's icon sizes into the second
// (one file per size, "16.png" to "256.png"). Everything is painted from
// code, so the same program gives the same files.
#include "aboutpicture.h"
#include "goverframes.h"
#include "programicon.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

namespace {

bool save(const QImage &image, const QDir &folder, const QString &name)
{
    const QString path = folder.filePath(name);
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "make_art: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv); // fonts for the words of the frames
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_art PICTURES_FOLDER ICONS_FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QDir iconFolder(QString::fromLocal8Bit(argv[2]));
    for (const QDir &dir : {folder, iconFolder}) {
        if (!dir.mkpath(QStringLiteral("."))) {
            std::fprintf(stderr, "make_art: cannot make %s\n", qPrintable(dir.path()));
            return 1;
        }
    }
    std::vector<QImage> frames;
    try {
        frames = goverFrames();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "make_art: %s\n", error.what());
        return 1;
    }
    bool ok = save(programIcon(), folder, QStringLiteral("icon.png"));
    for (std::size_t k = 0; k < frames.size(); ++k)
        ok &= save(frames[k].convertToFormat(QImage::Format_RGB888), folder,
                   QStringLiteral("gover%1.png").arg(k + 1));
    ok &= save(aboutPicture().convertToFormat(QImage::Format_RGB888), folder,
               QStringLiteral("about.png"));
    // The sizes of the desktop's icon theme; the window icon takes them too.
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        ok &= save(programIcon(size), iconFolder, QStringLiteral("%1.png").arg(size));
    return ok ? 0 : 1;
}
