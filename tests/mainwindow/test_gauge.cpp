// The moth gauge: clamping, the percentage and what it draws.
#include "mothgauge.h"

#include <QPainter>
#include <QTest>

class TestGauge : public QObject
{
    Q_OBJECT
private slots:
    void percentage_data()
    {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("expectedValue");
        QTest::addColumn<int>("percentage");
        QTest::newRow("full") << 9 << 9 << 9 << 100;
        QTest::newRow("truncated") << 9 << 8 << 8 << 88;
        QTest::newRow("one left of 90") << 90 << 1 << 1 << 1;
        QTest::newRow("empty") << 9 << 0 << 0 << 0;
        QTest::newRow("value above maximum clamps") << 9 << 12 << 9 << 100;
        QTest::newRow("value below zero clamps") << 9 << -3 << 0 << 0;
        QTest::newRow("maximum equals minimum") << 0 << 5 << 0 << 0;
    }
    void percentage()
    {
        QFETCH(int, maximum);
        QFETCH(int, value);
        QFETCH(int, expectedValue);
        QFETCH(int, percentage);
        MothGauge gauge;
        gauge.setMaximum(maximum);
        gauge.setValue(value);
        QCOMPARE(gauge.value(), expectedValue);
        QCOMPARE(gauge.percentage(), percentage);
    }

    void loweringTheMaximumLowersTheValue()
    {
        MothGauge gauge;
        QCOMPARE(gauge.value(), 100); // as designed, before the first game
        gauge.setMaximum(9);
        QCOMPARE(gauge.value(), 9);
        QCOMPARE(gauge.percentage(), 100);
        gauge.setMaximum(90); // raising it leaves the value alone
        QCOMPARE(gauge.value(), 9);
    }

    void drawing()
    {
        MothGauge gauge;
        gauge.resize(450, 25);
        gauge.setMaximum(4);
        gauge.setValue(2); // 50 %
        QCOMPARE(gauge.toolTip(), QStringLiteral("Осталось прибить моли"));
        const QImage image = gauge.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(image.pixel(0, 0), qRgb(0, 0, 0));       // border
        QCOMPARE(image.pixel(449, 24), qRgb(0, 0, 0));
        QCOMPARE(image.pixel(5, 3), qRgb(0, 0, 128));     // bar on the left half
        QCOMPARE(image.pixel(440, 3), qRgb(255, 255, 255)); // ground on the right
        // The text straddles the bar's end: light yellow on navy, black on white.
        bool yellowOnNavy = false;
        bool blackOnWhite = false;
        for (int y = 1; y < 24; ++y) {
            for (int x = 180; x < 270; ++x) {
                yellowOnNavy |= image.pixel(x, y) == qRgb(255, 255, 127);
                blackOnWhite |= x > 230 && image.pixel(x, y) == qRgb(0, 0, 0);
            }
        }
        QVERIFY(yellowOnNavy);
        QVERIFY(blackOnWhite);
    }

    // Every pixel under the percentage is inverted exactly once, however the
    // bold glyphs overlap: the gauge must look like the text drawn black
    // over the white part and light yellow over the navy part.
    void textInvertedOncePerPixel_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("width");
        // The gauge's own face, or one whose bold glyphs overlap by a pixel
        // or more, as other sizes of it do ("1" and "0" at 10 pixels) and a
        // tighter face does everywhere.
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<qreal>("spacing");
        QTest::newRow("100%") << 100 << 450 << 0 << 0.0;
        QTest::newRow("50%, text across the bar's end") << 50 << 450 << 0 << 0.0;
        QTest::newRow("0%, all on white") << 0 << 450 << 0 << 0.0;
        QTest::newRow("100%, glyphs touching at 10 px") << 100 << 450 << 10 << 0.0;
        QTest::newRow("100%, overlapping glyphs") << 100 << 450 << 0 << -2.0;
        QTest::newRow("50%, overlapping across the bar's end") << 50 << 450 << 0 << -2.0;
        QTest::newRow("10%, overlapping on white") << 10 << 450 << 0 << -2.0;
        QTest::newRow("100%, narrow gauge") << 100 << 40 << 0 << -1.0;
    }
    void textInvertedOncePerPixel()
    {
        QFETCH(int, value);
        QFETCH(int, width);
        QFETCH(int, pixelSize);
        QFETCH(qreal, spacing);
        MothGauge gauge;
        QFont face = gauge.font();
        if (pixelSize)
            face.setPixelSize(pixelSize);
        face.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
        gauge.setFont(face);
        gauge.resize(width, 25);
        gauge.setMaximum(100);
        gauge.setValue(value);
        const QImage image = gauge.grab().toImage().convertToFormat(QImage::Format_RGB32);

        QImage expected(gauge.size(), QImage::Format_RGB32);
        expected.fill(Qt::black);
        const QRect inner = gauge.rect().adjusted(1, 1, -1, -1);
        const QRect bar(inner.topLeft(), QSize(inner.width() * value / 100, inner.height()));
        const QRect ground(bar.topRight() + QPoint(1, 0), inner.bottomRight());
        QPainter painter(&expected);
        painter.fillRect(inner, Qt::white);
        painter.fillRect(bar, QColor(0, 0, 128));
        painter.setFont(gauge.font());
        const QString text = QString::number(value) + QLatin1Char('%');
        painter.setClipRect(ground);
        painter.setPen(Qt::black);
        painter.drawText(gauge.rect(), Qt::AlignCenter, text);
        painter.setClipRect(bar);
        painter.setPen(QColor(255, 255, 127));
        painter.drawText(gauge.rect(), Qt::AlignCenter, text);
        painter.end();

        QCOMPARE(image.size(), expected.size());
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != expected.pixel(x, y)) {
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected %4")
                                         .arg(x).arg(y)
                                         .arg(image.pixel(x, y), 8, 16, QLatin1Char('0'))
                                         .arg(expected.pixel(x, y), 8, 16, QLatin1Char('0'))));
                }
            }
        }
        // The comparison means something only if text was drawn at all.
        QVERIFY(expected != [&] {
            QImage bare(gauge.size(), QImage::Format_RGB32);
            bare.fill(Qt::black);
            QPainter p(&bare);
            p.fillRect(inner, Qt::white);
            p.fillRect(bar, QColor(0, 0, 128));
            return bare;
        }());
    }
};

QTEST_MAIN(TestGauge)
#include "test_gauge.moc"
