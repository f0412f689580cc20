#include "picturelabel.h"

#include <QPainter>
#include <QStyle>

#include <utility>

PictureLabel::PictureLabel(QWidget *parent) : QLabel(parent) {}

void PictureLabel::setPictureSource(std::function<QPixmap()> source)
{
    m_source = std::move(source);
}

QPixmap PictureLabel::picture()
{
    decodePicture();
    return pixmap();
}

void PictureLabel::decodePicture()
{
    if (!m_source)
        return;
    // Taken first: setPixmap may come back here through the events it sends.
    const std::function<QPixmap()> source = std::exchange(m_source, nullptr);
    setPixmap(source());
}

void PictureLabel::showEvent(QShowEvent *event)
{
    // Before the first paint, so the picture is there when it is drawn.
    decodePicture();
    QLabel::showEvent(event);
}

void PictureLabel::paintEvent(QPaintEvent *event)
{
    const QPixmap shown = picture();
    if (shown.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect place = QStyle::alignedRect(layoutDirection(), alignment(),
                                            shown.deviceIndependentSize().toSize(), contentsRect());
    painter.drawPixmap(place.topLeft(), shown);
}
