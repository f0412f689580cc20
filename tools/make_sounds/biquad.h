// A second-order filter (the audio cookbook's biquads), retunable sample by
// sample for sweeps.
#pragma once

class Biquad
{
public:
    enum class Kind
    {
        LowPass,
        HighPass,
        BandPass
    };

    Biquad(Kind kind, double sampleRate) : m_kind(kind), m_rate(sampleRate) {}

    void tune(double frequency, double q);
    double process(double input);

private:
    Kind m_kind;
    double m_rate;
    double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};
