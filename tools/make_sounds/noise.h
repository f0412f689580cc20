// A seeded white-noise source whose output is the same on every run and
// every machine, so the generated sounds can be committed and reproduced.
#pragma once

#include <cstdint>

class Noise
{
public:
    explicit Noise(std::uint64_t seed) : m_state(seed ? seed : 1) {}

    // Uniform in [0, 1).
    double unit()
    {
        // xorshift64*: tiny, fast and fully specified, unlike the standard
        // library's distributions.
        m_state ^= m_state >> 12;
        m_state ^= m_state << 25;
        m_state ^= m_state >> 27;
        const std::uint64_t value = m_state * 0x2545F4914F6CDD1DULL;
        return double(value >> 11) * (1.0 / 9007199254740992.0);
    }
    // Uniform in [-1, 1).
    double sample() { return unit() * 2.0 - 1.0; }
    double between(double low, double high) { return low + (high - low) * unit(); }

private:
    std::uint64_t m_state;
};
