#include "pictures.h"

#include <QImage>

#include <algorithm>

// The pictures live in a static library, whose resource object the linker
// would drop unless something names it; registering here also runs before
// the application loads its window icon.
static int registerPictures()
{
    Q_INIT_RESOURCE(images);
    return 0;
}
[[maybe_unused]] static const int picturesRegistered = registerPictures();

namespace {

QPixmap picture(const QString &name)
{
    return QPixmap(QStringLiteral(":/images/") + name);
}

} // namespace

QPixmap programIconPicture()
{
    return picture(QStringLiteral("icon.png"));
}

QPixmap aboutPicture()
{
    return picture(QStringLiteral("about.png"));
}

QPixmap goverFramePicture(int frame)
{
    // Silver is the frames' transparent colour. One pass that clears its
    // pixels' alpha costs little; a mask made from the colour took as long as
    // decoding the picture, seven times over at start-up.
    QImage image = QImage(QStringLiteral(":/images/gover%1.png").arg(frame))
                       .convertToFormat(QImage::Format_ARGB32);
    const QRgb silver = qRgb(192, 192, 192);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        std::replace(line, line + image.width(), silver, QRgb(0));
    }
    return QPixmap::fromImage(std::move(image));
}
