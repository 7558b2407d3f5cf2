/*
 * Keeps one global set of quality settings, starting at preset 2. Presets are copied out of a
 * fixed table, so changing the current settings leaves the table as it is.
 */
#include "engine/core/quality_settings.h"

#include <algorithm>

namespace eng {

namespace {
QualitySettings g_current = QualitySettings::Preset(2);
}

QualitySettings QualitySettings::Preset(int level) {
  // Out-of-range levels use the nearest preset: -1 gives 0 and 9 gives 5.
  level = std::clamp(level, 0, 5);
  //                    shadows  res  dist  mip aniso  aa lights refl  draw   lod  soft
  static const QualitySettings table[6] = {
      {0, 0, 256, 0.0f, 2, 1, 0, 0, 32, 250.0f, 0.3f, false},
      {1, 0, 512, 0.0f, 1, 1, 0, 0, 64, 400.0f, 0.5f, false},
      {2, 1, 1024, 40.0f, 0, 1, 0, 1, 128, 600.0f, 1.0f, false},
      {3, 2, 2048, 70.0f, 0, 2, 2, 2, 256, 800.0f, 1.5f, true},
      {4, 2, 2048, 150.0f, 0, 4, 4, 3, 256, 1000.0f, 2.0f, true},
      {5, 2, 4096, 150.0f, 0, 8, 8, 4, 512, 1500.0f, 2.0f, true},
  };
  return table[level];
}

// Returns a reference to the global itself, so a caller holding it sees later Set calls.
const QualitySettings& QualitySettings::Current() { return g_current; }
void QualitySettings::SetQualityLevel(int level) { g_current = Preset(level); }
void QualitySettings::SetCurrent(const QualitySettings& q) { g_current = q; }

}  // namespace eng
