#include "picturelabel.h"

#include <QPainter>
#include <QStyle>

PictureLabel::PictureLabel(QWidget *parent) : QLabel(parent) {}

void PictureLabel::paintEvent(QPaintEvent *event)
{
    const QPixmap picture = pixmap();
    if (picture.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect place = QStyle::alignedRect(
        layoutDirection(), alignment(), picture.deviceIndependentSize().toSize(), contentsRect());
    painter.drawPixmap(place.topLeft(), picture);
}
