// Quality presets: the render settings behind a quality level 0 (fastest) .. 5 (fantastic). The game
// applies a level by index; the renderer and the environment read Current().
#pragma once

namespace eng {

struct QualitySettings {
  int level = 2;
  int shadowQuality = 1;         // 0 off, 1 hard, 2 soft
  int shadowResolution = 1024;   // shadow map size, pixels
  float shadowDistance = 40.0f;  // metres
  int textureMipOffset = 0;      // mip levels dropped from every texture (0 full size)
  int anisoLevel = 1;            // texture anisotropy
  int antiAliasing = 0;          // MSAA samples (0 off)
  int pixelLightCount = 1;       // per-pixel lights besides the sun
  int reflectionResolution = 128;  // reflection cubemap face size, pixels
  float drawDistance = 600.0f;   // camera far plane, metres
  float lodBias = 1.0f;
  bool softParticles = false;

  // The preset of a level; levels outside 0..5 are clamped.
  static QualitySettings Preset(int level);
  static int levelCount() { return 6; }
  static const QualitySettings& Current();
  static void SetQualityLevel(int level);
  // Replaces the current values (a view that renders with less, such as a mirror, and restores them).
  static void SetCurrent(const QualitySettings& q);
};

}  // namespace eng
