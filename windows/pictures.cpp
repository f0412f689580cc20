#include "pictures.h"

#include <QBitmap>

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
    QPixmap pixmap = picture(QStringLiteral("gover%1.png").arg(frame));
    pixmap.setMask(pixmap.createMaskFromColor(QColor(192, 192, 192)));
    return pixmap;
}
