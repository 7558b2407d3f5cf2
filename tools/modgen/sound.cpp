#include "tools/modgen/sound.h"

#include <algorithm>
#include <cmath>

#include "tools/modgen/canvas.h"

namespace modgen {

namespace {
void Put16(std::vector<uint8_t>& o, uint32_t v) {
  o.push_back(v & 0xff);
  o.push_back((v >> 8) & 0xff);
}
void Put32(std::vector<uint8_t>& o, uint32_t v) {
  Put16(o, v & 0xffff);
  Put16(o, v >> 16);
}
void Tag(std::vector<uint8_t>& o, const char* t) {
  for (int i = 0; i < 4; ++i) o.push_back(static_cast<uint8_t>(t[i]));
}
}  // namespace

std::vector<uint8_t> WavMono16(const std::vector<int16_t>& samples, int sampleRate) {
  std::vector<uint8_t> o;
  o.reserve(44 + samples.size() * 2);
  uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  Tag(o, "RIFF");
  Put32(o, 36 + dataBytes);
  Tag(o, "WAVE");
  Tag(o, "fmt ");
  Put32(o, 16);
  Put16(o, 1);  // PCM
  Put16(o, 1);  // mono
  Put32(o, static_cast<uint32_t>(sampleRate));
  Put32(o, static_cast<uint32_t>(sampleRate * 2));
  Put16(o, 2);
  Put16(o, 16);
  Tag(o, "data");
  Put32(o, dataBytes);
  for (int16_t s : samples) Put16(o, static_cast<uint16_t>(s));
  return o;
}

std::vector<int16_t> SynthEngineLoop(int sampleRate, double seconds, double firingHz) {
  const double kPi = 3.14159265358979323846;
  const int n = static_cast<int>(std::lround(sampleRate * seconds));
  const double loop = double(n) / sampleRate;
  // An even number of firing cycles over the loop, so the half-order rumble closes the loop too.
  const double f0 = std::max(2.0, 2 * std::round(firingHz * loop / 2)) / loop;
  std::vector<double> s(n, 0.0);

  // Harmonic body of the exhaust note: odd-heavy, falling off with order.
  const double amp[] = {1.0, 0.55, 0.42, 0.22, 0.18, 0.10, 0.08, 0.05, 0.04, 0.03};
  for (int h = 1; h <= 10; ++h) {
    double phase = (Hash(static_cast<uint32_t>(h), 7, 3) & 0xffff) / 65536.0 * 2 * kPi;
    double f = f0 * h;
    for (int i = 0; i < n; ++i) s[i] += amp[h - 1] * std::sin(2 * kPi * f * i / sampleRate + phase);
  }
  // Half-order rumble (uneven firing), one cycle per two firings.
  for (int i = 0; i < n; ++i) s[i] += 0.25 * std::sin(2 * kPi * f0 * 0.5 * i / sampleRate);

  // Intake and mechanical noise: a noise table as long as the loop, low-passed circularly, pulsed
  // at the firing rate.
  std::vector<double> noise(n);
  for (int i = 0; i < n; ++i) noise[i] = (Hash(static_cast<uint32_t>(i), 11, 5) & 0xffff) / 32768.0 - 1.0;
  for (int pass = 0; pass < 3; ++pass) {
    std::vector<double> f(n);
    double acc = 0;
    const int w = 6;
    for (int k = -w; k <= w; ++k) acc += noise[(k + n) % n];
    for (int i = 0; i < n; ++i) {
      f[i] = acc / (2 * w + 1);
      acc += noise[(i + w + 1) % n] - noise[(i - w + n) % n];
    }
    noise.swap(f);
  }
  for (int i = 0; i < n; ++i) {
    double pulse = 0.5 + 0.5 * std::cos(2 * kPi * f0 * i / sampleRate);
    s[i] += 1.8 * noise[i] * (0.3 + 0.7 * pulse * pulse);
  }

  double peak = 0;
  for (double v : s) peak = std::max(peak, std::abs(v));
  std::vector<int16_t> out(n);
  const double gain = peak > 0 ? 0.7 * 32767 / peak : 0;
  for (int i = 0; i < n; ++i) out[i] = static_cast<int16_t>(std::lround(s[i] * gain));
  return out;
}

}  // namespace modgen
