// Each sound is a sum of a few simple layers shaped by envelopes. Every
// random choice comes from a Noise with a fixed seed.
#include "effects.h"

#include "biquad.h"
#include "noise.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double Rate = EffectSampleRate;
constexpr double TwoPi = 2.0 * std::numbers::pi;

std::vector<double> silence(double seconds)
{
    return std::vector<double>(size_t(std::lround(seconds * Rate)), 0.0);
}

double timeOf(size_t index)
{
    return double(index) / Rate;
}

// Rises over attack seconds, then falls away exponentially with the time
// constant decay.
double strike(double t, double attack, double decay)
{
    if (t < 0.0)
        return 0.0;
    if (t < attack)
        return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Short linear fades at both ends, so no sound starts or stops with a click.
void fadeEnds(std::vector<double> &samples, double inSeconds, double outSeconds)
{
    const size_t in = size_t(inSeconds * Rate);
    const size_t out = size_t(outSeconds * Rate);
    for (size_t i = 0; i < in && i < samples.size(); ++i)
        samples[i] *= double(i) / double(in);
    for (size_t i = 0; i < out && i < samples.size(); ++i)
        samples[samples.size() - 1 - i] *= double(i) / double(out);
}

} // namespace

std::vector<double> tearSound()
{
    // Fibres snapping one after another, densest in the middle of the rip,
    // with the zipper-like flutter of a tear running along the cloth.
    std::vector<double> out = silence(0.38);
    Noise noise(0x7e4a);
    Biquad lowCut(Biquad::Kind::HighPass, Rate);
    lowCut.tune(700.0, 0.7);
    Biquad body(Biquad::Kind::BandPass, Rate);

    double snap = 0.0;
    double snapDecay = 0.0;
    double flutterPhase = 0.0;
    const double length = timeOf(out.size());
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        const double progress = t / length;
        const double density = 2200.0 * std::sin(std::numbers::pi * std::min(1.0, progress * 1.15));
        if (noise.unit() < density / Rate) {
            snap = noise.between(0.3, 1.0);
            snapDecay = std::exp(-1.0 / (noise.between(0.0004, 0.0025) * Rate));
        }
        const double grain = snap * noise.sample();
        snap *= snapDecay;

        flutterPhase += TwoPi * noise.between(55.0, 95.0) / Rate;
        const double flutter = 0.55 + 0.45 * std::abs(std::sin(flutterPhase));
        const double hiss = 0.28 * noise.sample();

        body.tune(2600.0 - 1200.0 * progress, 1.2);
        const double raw = lowCut.process((grain + hiss) * flutter);
        const double envelope =
            strike(t, 0.012, 0.09) * 0.35 + std::min(1.0, t / 0.02) * (1.0 - progress);
        out[i] = envelope * (0.35 * raw + body.process(raw));
    }
    fadeEnds(out, 0.002, 0.03);
    return out;
}

std::vector<double> dieSound()
{
    std::vector<double> out = silence(0.34);
    Noise noise(0xd1e);
    Biquad splatFilter(Biquad::Kind::LowPass, Rate);

    // Wet bubbles after the impact: start time, amplitude, start and end pitch.
    struct Bubble
    {
        double start, amplitude, from, to;
    };
    const Bubble bubbles[] = {
        {0.055, 0.45, 280.0, 820.0},
        {0.105, 0.35, 340.0, 980.0},
        {0.165, 0.25, 260.0, 700.0},
        {0.240, 0.15, 300.0, 900.0},
    };

    double thumpPhase = 0.0;
    double bubblePhase[std::size(bubbles)] = {};
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);

        // The squash itself: a falling low thud, driven a little into distortion.
        const double thumpPitch = 45.0 + 115.0 * std::exp(-t / 0.04);
        thumpPhase += TwoPi * thumpPitch / Rate;
        const double thump = std::tanh(2.2 * std::sin(thumpPhase)) * strike(t, 0.003, 0.07);

        // The splat: dark noise closing down quickly.
        splatFilter.tune(600.0 + 1400.0 * std::exp(-t / 0.05), 1.2);
        const double splat = 0.8 * splatFilter.process(noise.sample()) * strike(t, 0.002, 0.06);

        double squelch = 0.0;
        for (size_t b = 0; b < std::size(bubbles); ++b) {
            const double local = t - bubbles[b].start;
            if (local < 0.0)
                continue;
            const double pitch =
                bubbles[b].from + (bubbles[b].to - bubbles[b].from) * std::min(1.0, local / 0.03);
            bubblePhase[b] += TwoPi * pitch / Rate;
            squelch +=
                bubbles[b].amplitude * std::sin(bubblePhase[b]) * strike(local, 0.002, 0.018);
        }
        out[i] = thump + splat + squelch;
    }
    fadeEnds(out, 0.001, 0.04);
    return out;
}

std::vector<double> backSound()
{
    // Tape running backwards: a breath of noise sweeping up in pitch and
    // swelling towards a sudden stop, over a faint rising warble.
    std::vector<double> out = silence(0.5);
    Noise noise(0xbac);
    Biquad sweep(Biquad::Kind::BandPass, Rate);
    double warblePhase = 0.0;
    const double length = timeOf(out.size());
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        const double progress = t / length;
        const double centre = 350.0 * std::pow(5200.0 / 350.0, progress);
        sweep.tune(centre, 2.2);
        const double swoosh = sweep.process(noise.sample());

        const double warblePitch =
            180.0 * std::pow(7.0, progress) * (1.0 + 0.03 * std::sin(TwoPi * 9.0 * t));
        warblePhase += TwoPi * warblePitch / Rate;
        const double warble = 0.12 * std::sin(warblePhase) + 0.05 * std::sin(2.0 * warblePhase);

        const double swell =
            progress < 0.8 ? std::pow(progress / 0.8, 1.6) : (1.0 - progress) / 0.2;
        out[i] = swell * (1.6 * swoosh + warble);
    }
    fadeEnds(out, 0.005, 0.01);
    return out;
}

std::vector<double> ambaSound()
{
    // Everything repeats exactly every Loop seconds: the drone's pitches are
    // whole multiples of 1/Loop Hz and the bell's ring wraps around, so the
    // end joins the start without a seam. The wind is made a little longer
    // and its tail crossfaded over its head.
    constexpr double Loop = 4.0;
    constexpr double Overlap = 0.5;
    constexpr double AmbaRate = AmbaSampleRate;
    std::vector<double> out(size_t(std::lround(Loop * AmbaRate)), 0.0);
    const size_t loopFrames = out.size();

    // A minor, low: A1 with a slowly beating twin, E2 and C3.
    struct Tone
    {
        double pitch, amplitude;
    };
    const Tone drone[] = {{55.0, 1.0}, {55.25, 0.8}, {82.5, 0.55}, {130.75, 0.3}};
    // A distant bell, struck once a loop, with its inharmonic partials.
    const double bellPitch = 98.0;
    const Tone bell[] = {{1.0, 0.5}, {2.0, 0.25}, {2.76, 0.2}, {5.4, 0.08}};
    const double bellStrike = 0.6;

    for (size_t i = 0; i < loopFrames; ++i) {
        const double t = double(i) / AmbaRate;
        double sample = 0.0;
        for (const Tone &tone : drone) {
            for (int harmonic = 1; harmonic <= 6; ++harmonic) {
                sample += tone.amplitude / std::pow(harmonic, 1.8) *
                          std::sin(TwoPi * tone.pitch * harmonic * t + harmonic * 0.7);
            }
        }
        sample *= 0.75 + 0.25 * std::cos(TwoPi * t / Loop);

        for (int previous = 0; previous < 3; ++previous) {
            const double sinceStrike = t - bellStrike + previous * Loop;
            if (sinceStrike < 0.0)
                continue;
            for (const Tone &partial : bell) {
                sample += 1.2 * partial.amplitude *
                          std::sin(TwoPi * bellPitch * partial.pitch * sinceStrike) *
                          strike(sinceStrike, 0.004, 1.4 / partial.pitch);
            }
        }
        out[i] = sample;
    }

    Noise noise(0xa3ba);
    Biquad wind(Biquad::Kind::BandPass, AmbaRate);
    std::vector<double> gusts(loopFrames + size_t(Overlap * AmbaRate));
    // White noise spreads over twice the band at twice the effects' rate:
    // the filtered wind keeps its loudness with the square root of that.
    const double windGain = 1.4 * std::sqrt(AmbaRate / Rate);
    for (size_t i = 0; i < gusts.size(); ++i) {
        const double t = double(i) / AmbaRate;
        wind.tune(320.0 + 180.0 * std::sin(TwoPi * t / Loop), 3.0);
        gusts[i] = windGain * wind.process(noise.sample()) *
                   (0.6 + 0.4 * std::sin(TwoPi * t / Loop + 1.0));
    }
    const size_t overlapFrames = gusts.size() - loopFrames;
    for (size_t i = 0; i < overlapFrames; ++i) {
        const double fade = double(i) / double(overlapFrames);
        gusts[i] = gusts[i] * std::sin(fade * std::numbers::pi / 2) +
                   gusts[loopFrames + i] * std::cos(fade * std::numbers::pi / 2);
    }
    for (size_t i = 0; i < loopFrames; ++i)
        out[i] += gusts[i];
    return out;
}
