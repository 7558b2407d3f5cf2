#include "ui/dial_scale.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxIntervals = 8;

// The smallest 1-2-3-4-5-6-8 step (times a power of ten) that spans `value` in at most kMaxIntervals.
float NiceStep(float value) {
  static const float kMantissas[] = {1, 2, 3, 4, 5, 6, 8};
  for (float decade = 1;; decade *= 10)
    for (float m : kMantissas)
      if (std::ceil(value / (m * decade)) <= kMaxIntervals) return m * decade;
}

DialScale Evenly(float step, int intervals, float unit) {
  DialScale s;
  s.max = step * static_cast<float>(intervals);
  for (int i = 0; i <= intervals; ++i) s.numbers.push_back(std::to_string(static_cast<long>(std::lround(step * i / unit))));
  return s;
}

}  // namespace

DialScale SpeedometerScale(float topSpeedKmh) {
  // A car mod's gearing can promise anything; keep the dial in a range a car drives at.
  const float top = topSpeedKmh > 0 && std::isfinite(topSpeedKmh) ? std::clamp(topSpeedKmh, 20.0f, 1000.0f) : 240;
  const float step = NiceStep(top);
  return Evenly(step, static_cast<int>(std::ceil(top / step)), 1);
}

DialScale TachometerScale(float revLimitRpm, float redlineRpm) {
  const float limit = revLimitRpm > 0 && std::isfinite(revLimitRpm) ? std::clamp(revLimitRpm, 1000.0f, 30000.0f) : 8000;
  const float red = redlineRpm > 0 && redlineRpm < limit ? redlineRpm : limit;
  int thousands = static_cast<int>(std::ceil(limit / 1000 - 1e-4f));
  if (red > thousands * 1000.0f - 250) ++thousands;  // room for a red zone past a round limit
  const int perTick = (thousands + kMaxIntervals - 1) / kMaxIntervals;  // thousands per major tick
  DialScale s = Evenly(1000.0f * perTick, (thousands + perTick - 1) / perTick, 1000);
  s.redFraction = std::clamp((s.max - red) / s.max, 0.0f, 1.0f);
  return s;
}
