#include "mothgauge.h"

#include "fonts.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

MothGauge::MothGauge(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("molb"));
    setToolTip(QStringLiteral("Осталось прибить моли"));
    QFont textFont = sansFont(11, true);
    textFont.setStyleStrategy(QFont::NoAntialias); // inverted edges would smear
    setFont(textFont);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MothGauge::setMaximum(int maximum)
{
    const int oldPercentage = percentage();
    m_maximum = std::max(maximum, minimum());
    m_value = std::min(m_value, m_maximum);
    changed(oldPercentage);
}

void MothGauge::setValue(int value)
{
    const int oldPercentage = percentage();
    m_value = std::clamp(value, minimum(), m_maximum);
    changed(oldPercentage);
}

int MothGauge::percentage() const
{
    if (m_maximum == minimum())
        return 0;
    return int((qint64(m_value) - minimum()) * 100 / (qint64(m_maximum) - minimum()));
}

void MothGauge::changed(int oldPercentage)
{
    if (percentage() != oldPercentage)
        repaint();
}

void MothGauge::paintEvent(QPaintEvent *)
{
    // Painted in an image first: the inverting text needs a raster target.
    // The image has the screen's own pixel density, so on a scaled screen the
    // text is drawn at its full sharpness instead of being blown up.
    const qreal ratio = devicePixelRatio();
    QImage image((QSizeF(size()) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    QPainter painter(&image);
    painter.fillRect(inner, Qt::white);
    const int barWidth = inner.width() * percentage() / 100;
    painter.fillRect(QRect(inner.topLeft(), QSize(barWidth, inner.height())), QColor(0, 0, 128));

    // XOR with white turns white into black and navy into light yellow.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(Qt::white);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, QString::asprintf("%d%%", percentage()));
    painter.end();

    QPainter(this).drawImage(0, 0, image);
}
