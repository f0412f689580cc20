#include "fonts.h"

#include <QStringList>

namespace {

constexpr QStringView LiberationSans = u"Liberation Sans";
constexpr QStringView LiberationSerif = u"Liberation Serif";
constexpr QStringView Andika = u"Andika";
constexpr QStringView DejaVuSans = u"DejaVu Sans";
constexpr QStringView DejaVuSerif = u"DejaVu Serif";

QFont makeFont(QStringView family, QStringView fallback, int pixelHeight, bool bold)
{
    QFont font;
    font.setFamilies(QStringList{family.toString(), fallback.toString()});
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

} // namespace

QFont sansFont(int pixelHeight, bool bold)
{
    return makeFont(LiberationSans, DejaVuSans, pixelHeight, bold);
}

QFont statusFont(int pixelHeight)
{
    // DejaVu Sans looks closer, but it is wider and cuts "Музыка - включ" off
    // in its 90-pixel panel; the narrower face keeps every panel text whole.
    return makeFont(LiberationSans, DejaVuSans, pixelHeight, false);
}

QFont comicFont(int pixelHeight, bool bold)
{
    // Every text in this face is Russian. Andika keeps the casual, hand-drawn
    // school letters of the classic comic face, has the whole Cyrillic
    // alphabet and a real bold; Comic Neue, the closer Latin look-alike, has
    // no Cyrillic at all, so its texts fell back to another face mid-line.
    return makeFont(Andika, DejaVuSans, pixelHeight, bold);
}

QFont serifFont(int pixelHeight, bool bold)
{
    return makeFont(LiberationSerif, DejaVuSerif, pixelHeight, bold);
}

QStringList gameFontFamilies()
{
    QStringList families;
    for (QStringView family : {LiberationSans, LiberationSerif, Andika, DejaVuSans, DejaVuSerif})
        families << family.toString();
    return families;
}
