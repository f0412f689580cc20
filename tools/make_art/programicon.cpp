#include "programicon.h"

#include <algorithm>
#include <cmath>

namespace {

// Four of the sixteen classic colours; the icon uses no others.
constexpr QRgb Black = qRgb(0, 0, 0);
constexpr QRgb Green = qRgb(0, 128, 0);
constexpr QRgb Red = qRgb(255, 0, 0);
constexpr QRgb Yellow = qRgb(255, 255, 0);
constexpr QRgb Blue = qRgb(0, 0, 255);

} // namespace

QImage programIcon(int size)
{
    // From distances to the centre on the 32-pixel grid, so every pixel is
    // one of the palette colours and the picture is symmetric by construction.
    constexpr double Grid = 32;
    constexpr double Centre = 15.5;
    // The outer frame is one grid pixel; it keeps at least one real pixel
    // at the small sizes, where sampling alone could step over it.
    const int frame = std::max(1, size / int(Grid));
    QImage icon(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double gx = (x + 0.5) * Grid / size - 0.5;
            const double gy = (y + 0.5) * Grid / size - 0.5;
            const double dx = std::abs(gx - Centre);
            const double dy = std::abs(gy - Centre);
            QRgb colour = Green;
            if (dx * dx + dy * dy <= 3 * 3)
                colour = Blue;
            else if (dx <= 5.5 && dy <= 5.5)
                colour = (dx > 4.5 || dy > 4.5) ? Black : Yellow;
            else if (dx + dy <= 13)
                colour = Red;
            else if (dx + dy <= 15)
                colour = Black;
            // The frame lies over everything else at the icon's edge.
            if (x < frame || y < frame || x >= size - frame || y >= size - frame)
                colour = Black;
            icon.setPixel(x, y, colour);
        }
    }
    return icon;
}
