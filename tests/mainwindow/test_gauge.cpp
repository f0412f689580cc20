// The moth gauge: clamping, the percentage and what it draws.
#include "mothgauge.h"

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
};

QTEST_MAIN(TestGauge)
#include "test_gauge.moc"
