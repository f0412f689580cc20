#include "mothgauge.h"

#include "fonts.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {

// Screen readers see the gauge as a progress bar whose value is the number
// of moths left, named with the count in words ("Осталось моли: 7 из 9").
class MothGaugeAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit MothGaugeAccessible(MothGauge *gauge)
        : QAccessibleWidget(gauge, QAccessible::ProgressBar)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return gauge()->spokenText();
        return QAccessibleWidget::text(kind);
    }

    QVariant currentValue() const override { return gauge()->value(); }
    // The gauge only shows what the game counts; no one else may set it.
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override { return gauge()->maximum(); }
    QVariant minimumValue() const override { return gauge()->minimum(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    MothGauge *gauge() const { return static_cast<MothGauge *>(widget()); }
};

QAccessibleInterface *gaugeAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("MothGauge") && object && object->isWidgetType())
        return new MothGaugeAccessible(static_cast<MothGauge *>(object));
    return nullptr;
}

} // namespace

MothGauge::MothGauge(QWidget *parent) : QWidget(parent)
{
    setToolTip(QStringLiteral("Осталось прибить моли"));
    QFont textFont = sansFont(11, true);
    textFont.setStyleStrategy(QFont::NoAntialias); // inverted edges would smear
    setFont(textFont);
    setAttribute(Qt::WA_OpaquePaintEvent);
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(gaugeAccessible);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
}

void MothGauge::setMaximum(int maximum)
{
    const int oldValue = m_value;
    const int oldMaximum = m_maximum;
    const int oldPercentage = percentage();
    m_maximum = std::max(maximum, minimum());
    m_value = std::min(m_value, m_maximum);
    changed(oldValue, oldMaximum, oldPercentage);
}

void MothGauge::setValue(int value)
{
    const int oldValue = m_value;
    const int oldPercentage = percentage();
    m_value = std::clamp(value, minimum(), m_maximum);
    changed(oldValue, m_maximum, oldPercentage);
}

int MothGauge::percentage() const
{
    if (m_maximum == minimum())
        return 0;
    return int((qint64(m_value) - minimum()) * 100 / (qint64(m_maximum) - minimum()));
}

QString MothGauge::spokenText() const
{
    return QStringLiteral("Осталось моли: %1 из %2").arg(m_value).arg(m_maximum);
}

void MothGauge::changed(int oldValue, int oldMaximum, int oldPercentage)
{
    if (percentage() != oldPercentage)
        repaint();
    // Screen readers hear every moth, not only the whole percentages.
    if (m_value != oldValue) {
        QAccessibleValueChangeEvent event(this, m_value);
        QAccessible::updateAccessibility(&event);
    }
    if (m_value != oldValue || m_maximum != oldMaximum) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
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
    painter.end();

    // The percentage's coverage is drawn once into a mask of its own, so
    // where two bold glyphs overlap by a pixel the pixel is still inverted
    // only once: inverting glyph by glyph would flip the overlap back and
    // leave holes in "100%". Inverting turns white into black and navy into
    // light yellow.
    QImage text(image.size(), QImage::Format_ARGB32_Premultiplied);
    text.setDevicePixelRatio(ratio);
    text.fill(Qt::transparent);
    QPainter textPainter(&text);
    textPainter.setPen(Qt::white);
    textPainter.setFont(font());
    textPainter.drawText(rect(), Qt::AlignCenter, QString::asprintf("%d%%", percentage()));
    textPainter.end();
    for (int y = 0; y < image.height(); ++y) {
        const auto *covered = reinterpret_cast<const QRgb *>(text.constScanLine(y));
        auto *pixel = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(covered[x]) != 0)
                pixel[x] ^= 0x00ffffffU;
        }
    }

    QPainter(this).drawImage(0, 0, image);
}
