// The moth gauge: a bar showing the share of moths still to be destroyed,
// with the percentage drawn so that it inverts the colours under it.
#pragma once

#include <QWidget>

class MothGauge : public QWidget
{
    Q_OBJECT
public:
    explicit MothGauge(QWidget *parent = nullptr);

    int minimum() const { return 0; }
    int maximum() const { return m_maximum; }
    int value() const { return m_value; }

    // Lowering the maximum below the value lowers the value with it.
    void setMaximum(int maximum);
    // A value outside 0..maximum is clamped into it. The gauge repaints at
    // once when the whole percentage it shows changes, so a drop is seen even
    // while a blocking sound keeps the event loop from running.
    void setValue(int value);

    // (value - minimum) * 100 / (maximum - minimum), truncated; 0 when the
    // range is empty.
    int percentage() const;

    // What a screen reader says for the gauge: "Осталось моли: 7 из 9".
    QString spokenText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void changed(int oldValue, int oldMaximum, int oldPercentage);

    int m_maximum = 100;
    int m_value = 100; // as the window is designed; the first game lowers it
};
