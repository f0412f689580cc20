#include "goverframes.h"

#include "moth.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <stdexcept>

namespace {

constexpr QSize FrameSize(320, 286);
const QColor RedEyes(255, 0, 0);
const QColor PaleEyes(255, 255, 128);

// The words fill columns 16 to 310 and rows 171 to 256, their shadow included.
constexpr QRectF WordsBox(16, 171, 295, 86);
constexpr QPointF ShadowOffset(3, 3);

QPainterPath wordsPath()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(100);
    QPainterPath path;
    path.addText(0, 0, font, QStringLiteral("ВСЁ !"));
    // Stretch the letters to the box, less the room their shadow takes.
    const QRectF from = path.boundingRect();
    const QRectF to(WordsBox.topLeft() + QPointF(1, 1),
                    WordsBox.size() - QSizeF(ShadowOffset.x() + 2, ShadowOffset.y() + 2));
    QTransform fit;
    fit.translate(to.left(), to.top());
    fit.scale(to.width() / from.width(), to.height() / from.height());
    fit.translate(-from.left(), -from.top());
    return fit.map(path);
}

// Chrome: bright greys above a dark horizon line, with a pink glint in the
// sky half and a blue one in the ground half.
QLinearGradient metal(const QRectF &box)
{
    QLinearGradient gradient(box.topLeft(), box.bottomLeft());
    gradient.setColorAt(0.00, QColor(250, 250, 252));
    gradient.setColorAt(0.16, QColor(206, 206, 214));
    gradient.setColorAt(0.32, QColor(238, 184, 204));
    gradient.setColorAt(0.47, QColor(255, 255, 255));
    gradient.setColorAt(0.50, QColor(82, 82, 96));
    gradient.setColorAt(0.60, QColor(128, 128, 146));
    gradient.setColorAt(0.76, QColor(160, 184, 236));
    gradient.setColorAt(0.90, QColor(224, 226, 236));
    gradient.setColorAt(1.00, QColor(112, 112, 124));
    return gradient;
}

void paintWords(QPainter &painter)
{
    const QPainterPath words = wordsPath();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(64, 64, 72));
    painter.drawPath(words.translated(ShadowOffset));
    painter.setBrush(metal(words.boundingRect()));
    painter.setPen(QPen(QColor(48, 48, 56), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(words);
    painter.restore();
}

QImage frame(int pose)
{
    QImage image(FrameSize, QImage::Format_RGB32);
    image.fill(FrameSilver);
    QPainter painter(&image);
    paintWords(painter);
    const bool flash = pose == 2 || pose == 5; // frames 3 and 6
    paintMoth(painter, pose, flash ? PaleEyes : RedEyes);
    return image;
}

// Whether the two pictures agree on every pixel outside the box.
bool sameOutside(const QImage &a, const QImage &b, const QRect &box)
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!box.contains(x, y) && a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

} // namespace

std::vector<QImage> goverFrames()
{
    // Each frame is the first one with the box of legs and eyes taken from
    // its own painting, so outside the box all seven agree to the pixel.
    std::vector<QImage> frames;
    const QImage first = frame(0);
    const QRect box = legsAndEyesBox();
    for (int pose = 0; pose < MothPoses; ++pose) {
        QImage image = first;
        const QImage own = frame(pose);
        // A leg reaching out of the box would be cut off at its edge.
        if (!sameOutside(own, first, box))
            throw std::logic_error("the legs or eyes of a pose leave their box");
        QPainter painter(&image);
        painter.drawImage(box.topLeft(), own, box);
        painter.end();
        frames.push_back(image);
    }
    return frames;
}
