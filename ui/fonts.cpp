#include "fonts.h"

#include <QStringList>

namespace {

QFont makeFont(const QString &family, const QString &fallback, int pixelHeight, bool bold)
{
    QFont font;
    font.setFamilies(QStringList{family, fallback});
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

} // namespace

QFont sansFont(int pixelHeight, bool bold)
{
    return makeFont(QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"), pixelHeight,
                    bold);
}

QFont statusFont(int pixelHeight)
{
    // DejaVu Sans looks closer, but it is wider and cuts "Музыка - включ" off
    // in its 90-pixel panel; the narrower face keeps every panel text whole.
    return makeFont(QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"), pixelHeight,
                    false);
}

QFont comicFont(int pixelHeight, bool bold)
{
    // Every text in this face is Russian. Andika keeps the casual, hand-drawn
    // school letters of the classic comic face, has the whole Cyrillic
    // alphabet and a real bold; Comic Neue, the closer Latin look-alike, has
    // no Cyrillic at all, so its texts fell back to another face mid-line.
    return makeFont(QStringLiteral("Andika"), QStringLiteral("DejaVu Sans"), pixelHeight, bold);
}

QFont serifFont(int pixelHeight, bool bold)
{
    return makeFont(QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif"), pixelHeight,
                    bold);
}
