#include "programicon.h"

#include <cmath>

namespace {

// Four of the sixteen classic colours; the icon uses no others.
constexpr QRgb Black = qRgb(0, 0, 0);
constexpr QRgb Green = qRgb(0, 128, 0);
constexpr QRgb Red = qRgb(255, 0, 0);
constexpr QRgb Yellow = qRgb(255, 255, 0);
constexpr QRgb Blue = qRgb(0, 0, 255);

} // namespace

QImage programIcon()
{
    // Pixel by pixel from distances to the centre, so every pixel is one of
    // the palette colours and the picture is symmetric by construction.
    constexpr double Centre = 15.5;
    QImage icon(32, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const double dx = std::abs(x - Centre);
            const double dy = std::abs(y - Centre);
            QRgb colour = Green;
            if (x == 0 || y == 0 || x == 31 || y == 31)
                colour = Black;
            else if (dx * dx + dy * dy <= 3 * 3)
                colour = Blue;
            else if (dx <= 5.5 && dy <= 5.5)
                colour = (dx > 4.5 || dy > 4.5) ? Black : Yellow;
            else if (dx + dy <= 13)
                colour = Red;
            else if (dx + dy <= 15)
                colour = Black;
            icon.setPixel(x, y, colour);
        }
    }
    return icon;
}
