/*
 * Synthesises the vehicle sounds from sines, filtered noise and decaying bursts. Each generator
 * hands Render or RenderLoop a function of time that is called once per sample, in order; filters,
 * phases and random numbers carry state from one call to the next, so that order matters. The
 * resulting doubles are scaled to a set peak and rounded to 16 bits. Fixed seeds make the random
 * sequences repeat on every run.
 */
#include "tools/sfxgen/sfx.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/modgen/sound.h"

namespace sfxgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = kSampleRate;

// xorshift32: the same numbers on every platform.
struct Rng {
  uint32_t s;
  // Xorshift never leaves a state of zero, so seed 0 is replaced.
  explicit Rng(uint32_t seed) : s(seed ? seed : 1) {}
  double U() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // Keeps the top 24 bits and divides by 2^24, giving values from 0 up to but not including 1.
    return (s >> 8) * (1.0 / 16777216.0);
  }
  double S() { return U() * 2 - 1; }
};

// One-pole low-pass with cutoff `hz`.
struct LowPass {
  double a, y = 0;
  // Smoothing factor per sample; a higher cutoff brings it nearer 1, so y follows the input
  // faster.
  explicit LowPass(double hz) : a(1 - std::exp(-2 * kPi * hz / kRate)) {}
  double operator()(double x) { return y += a * (x - y); }
};

// Band of noise between two cutoffs: two low-passes in a row for a soft top, minus a low-pass for the
// bottom.
struct Band {
  LowPass lo, hi1, hi2;
  Band(double low, double high) : lo(low), hi1(high), hi2(high) {}
  double operator()(double x) {
    const double h = hi2(hi1(x));
    return h - lo(h);
  }
};

// A decaying sine burst started at `start` seconds.
struct Ping {
  double start, hz, decay, amp;
};
double PingAt(const Ping& p, double t) {
  const double d = t - p.start;
  if (d < 0) return 0;
  // A 1.5 ms ramp avoids a click at the onset.
  const double attack = std::min(1.0, d / 0.0015);
  return p.amp * attack * std::exp(-p.decay * d) * std::sin(2 * kPi * p.hz * d);
}

std::vector<double> Render(double seconds, const std::function<double(double t)>& f) {
  std::vector<double> out(static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < out.size(); ++i) out[i] = f(static_cast<double>(i) / kRate);
  return out;
}

// A loop of `seconds`: rendered with an overhang that is crossfaded into the start.
std::vector<double> RenderLoop(double seconds, const std::function<double(double t)>& f) {
  const size_t n = static_cast<size_t>(seconds * kRate), fade = static_cast<size_t>(0.08 * kRate);
  std::vector<double> raw = Render(static_cast<double>(n + fade) / kRate, f);
  // Converting the length to seconds and back can truncate to one sample fewer; this restores the
  // length that the crossfade reads.
  raw.resize(n + fade, 0);
  std::vector<double> out(raw.begin(), raw.begin() + static_cast<long>(n));
  for (size_t i = 0; i < fade; ++i) {
    const double w = static_cast<double>(i) / static_cast<double>(fade);
    // At i = 0 the output is raw[n], the sample that follows the loop's last one, so the jump back
    // is continuous. By the end of the 80 ms it has moved over to raw[i].
    out[i] = raw[n + i] * (1 - w) + raw[i] * w;
  }
  return out;
}

std::vector<int16_t> Quantise(std::vector<double> x, double peak, bool fadeOut) {
  if (fadeOut) {
    const size_t fade = std::min(x.size(), static_cast<size_t>(0.01 * kRate));
    // Counts back from the end: the last sample is multiplied by 0, the ones before it by steadily
    // more.
    for (size_t i = 0; i < fade; ++i) x[x.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade);
  }
  // The small floor avoids dividing by zero when the input is silent.
  double m = 1e-9;
  for (double v : x) m = std::max(m, std::fabs(v));
  std::vector<int16_t> out(x.size());
  // Normalises to the loudest sample: with peak 0.7 it lands at about 22937, within the 16-bit
  // range.
  for (size_t i = 0; i < x.size(); ++i) out[i] = static_cast<int16_t>(std::lround(x[i] / m * peak * 32767));
  return out;
}

std::vector<double> Skid() {
  Rng rng(11);
  Band noise(600, 2500);
  double phase = 0;
  return RenderLoop(1.2, [&](double t) {
    const double hz = 840 + 30 * std::sin(2 * kPi * 5 * t) + 12 * std::sin(2 * kPi * 1.7 * t);
    // The phase is accumulated because the pitch wobbles; multiplying a changing hz by t would
    // distort the pitch more and more as t grows.
    phase += 2 * kPi * hz / kRate;
    const double tone = std::sin(phase) + 0.35 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase);
    const double am = 0.8 + 0.2 * std::sin(2 * kPi * 3 * t);
    return tone * am + 0.6 * noise(rng.S());
  });
}

std::vector<double> Asphalt() {
  Rng rng(23);
  LowPass rumble(140), body(420);
  double phase = 0;
  return RenderLoop(2.0, [&](double t) {
    const double n = rng.S();
    phase += 2 * kPi * (92 + 6 * std::sin(2 * kPi * 0.5 * t)) / kRate;
    return 2.2 * rumble(n) + 0.6 * body(n) + 0.12 * std::sin(phase);
  });
}

std::vector<double> Grass() {
  Rng rng(37);
  Band swish(900, 3200);
  LowPass soft(600);
  return RenderLoop(2.0, [&](double t) {
    // The swells at 0.5 and 1.5 Hz complete one and three cycles in the 2 s loop, so the level
    // matches at the joint.
    const double env = 0.6 + 0.25 * std::sin(2 * kPi * 0.5 * t) + 0.15 * std::sin(2 * kPi * 1.5 * t + 1);
    const double n = rng.S();
    return env * (swish(n) + 0.8 * soft(n));
  });
}

// Noise with short grains (clicks) at random times; grains per second, grain decay and filter band.
std::vector<double> Grainy(uint32_t seed, double perSecond, double decay, double low, double high, double bed,
                           double bedLow, double bedHigh) {
  Rng rng(seed);
  Band grainBand(low, high), bedBand(bedLow, bedHigh);
  double grain = 0;
  return RenderLoop(2.0, [&](double) {
    // The chance per sample is the rate divided by the sample rate, about perSecond grains each
    // second on average. A new grain replaces the level of the one still decaying.
    if (rng.U() < perSecond / kRate) grain = 0.5 + 0.5 * rng.U();
    grain *= std::exp(-decay / kRate);
    return grainBand(rng.S() * grain) * 3 + bed * bedBand(rng.S());
  });
}

std::vector<double> Crash() {
  Rng rng(53);
  LowPass thud(300);
  const Ping metal[] = {
      {0, 430, 7, 0.35}, {0.004, 1130, 9, 0.25}, {0.002, 1870, 11, 0.2}, {0.006, 2950, 14, 0.12}, {0.05, 690, 8, 0.15}};
  return Render(0.9, [&](double t) {
    // A thump whose pitch starts at 85 Hz and settles at 55 Hz.
    double s = 0.9 * std::exp(-9 * t) * std::sin(2 * kPi * (55 + 30 * std::exp(-20 * t)) * t);
    s += 1.4 * thud(rng.S()) * std::exp(-14 * t);
    s += 0.25 * rng.S() * std::exp(-40 * t);
    for (const Ping& p : metal) s += PingAt(p, t);
    return s * std::min(1.0, t / 0.002);
  });
}

std::vector<double> Glass() {
  Rng rng(71);
  std::vector<Ping> tinkles;
  for (int i = 0; i < 70; ++i) {
    const double u = rng.U();
    // Squaring u crowds the onsets towards the start: u = 0.5 gives 0.225 s instead of 0.45 s.
    tinkles.push_back({0.9 * u * u, 2600 + 4200 * rng.U(), 25 + 35 * rng.U(), 0.15 + 0.35 * rng.U()});
  }
  Band burst(2500, 6500);
  return Render(1.2, [&](double t) {
    double s = 1.6 * burst(rng.S()) * std::exp(-22 * t);
    for (const Ping& p : tinkles) s += PingAt(p, t);
    return s;
  });
}

}  // namespace

std::vector<Sfx> GenerateVehicleSounds() {
  std::vector<Sfx> out;
  auto add = [&](const char* name, bool loop, std::vector<double> x) {
    // Only one-shots get the fade-out; in a loop it would leave a dip at every repeat.
    out.push_back({name, loop, Quantise(std::move(x), loop ? 0.7 : 0.85, !loop)});
  };
  add("crash.wav", false, Crash());
  add("skid.wav", true, Skid());
  add("surface_grass.wav", true, Grass());
  add("surface_sand.wav", true, Grainy(41, 260, 900, 2000, 5000, 0.5, 2500, 6000));
  add("surface_dirt.wav", true, Grainy(43, 55, 350, 400, 2200, 1.2, 80, 600));
  add("surface_asphalt.wav", true, Asphalt());
  add("glass_break.wav", false, Glass());
  // The built-in engine, for cars without a sound of their own: a lower, slower-firing loop than the
  // example car's.
  out.push_back({"engine.wav", true, modgen::SynthEngineLoop(kSampleRate, 2.0, 26.0)});
  return out;
}

std::vector<uint8_t> WavBytes(const Sfx& s) { return modgen::WavMono16(s.samples, kSampleRate); }

}  // namespace sfxgen
