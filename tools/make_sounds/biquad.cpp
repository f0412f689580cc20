// Biquad coefficients after Robert Bristow-Johnson's audio EQ cookbook.
#include "biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Turns a frequency and q into normalised coefficients, then filters one sample per call; retuning
// leaves the remembered samples alone, so a sweep carries on without restarting.
void Biquad::tune(double frequency, double q)
{
    // Stays below half the rate, where alpha would fall to zero; at 22050 Hz the ceiling is
    // 9922.5.
    frequency = std::clamp(frequency, 10.0, m_rate * 0.45);
    const double w = 2.0 * std::numbers::pi * frequency / m_rate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double cosw = std::cos(w);
    double b0 = 0, b1 = 0, b2 = 0;
    switch (m_kind) {
    case Kind::LowPass:
        b0 = b2 = (1.0 - cosw) / 2.0;
        b1 = 1.0 - cosw;
        break;
    case Kind::HighPass:
        b0 = b2 = (1.0 + cosw) / 2.0;
        b1 = -(1.0 + cosw);
        break;
    case Kind::BandPass: // unit gain at the centre
        b0 = alpha;
        b1 = 0.0;
        b2 = -alpha;
        break;
    }
    const double a0 = 1.0 + alpha;
    m_b0 = b0 / a0;
    m_b1 = b1 / a0;
    m_b2 = b2 / a0;
    m_a1 = -2.0 * cosw / a0;
    m_a2 = (1.0 - alpha) / a0;
}

double Biquad::process(double input)
{
    const double output = m_b0 * input + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
    // The older value moves first, or the new input would overwrite it.
    m_x2 = m_x1;
    m_x1 = input;
    m_y2 = m_y1;
    m_y1 = output;
    return output;
}
