/*
 * Reduces a skybox material to one colour. Each face texture is sampled sparsely on the CPU and
 * its mean is cached, the means of a face set are averaged, and the day and night results are
 * mixed before tinting. The static cache has no lock.
 */
#include "engine/render/sky_light.h"

#include <algorithm>
#include <unordered_map>

#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace eng {

namespace {

struct Average {
  // Texture versions start at 1 and count up, so this start value makes the first lookup compute.
  uint64_t version = ~0ull;
  Vec3 colour{0, 0, 0};
};

// Every 8th pixel of every 8th row is plenty for an average and keeps a 1024-pixel face cheap.
Vec3 FaceAverage(const Texture& t) {
  static std::unordered_map<uint64_t, Average> cache;
  Average& a = cache[t.id()];
  if (a.version == t.version()) return a.colour;
  a.version = t.version();
  a.colour = Vec3(0.5f);  // GPU-only textures: mid grey, like an unknown sky
  if (t.kind() != TextureKind::Tex2D) return a.colour;
  const auto& t2 = static_cast<const Texture2D&>(t);
  // Float textures keep this array empty and so stay at the grey set above.
  const auto& px = t2.pixels32();
  if (px.empty()) return a.colour;
  Vec3 sum(0);
  int n = 0;
  for (int y = 0; y < t2.height(); y += 8)
    for (int x = 0; x < t2.width(); x += 8) {
      const Color32& c = px[static_cast<size_t>(y) * t2.width() + x];
      sum += Vec3(c.r, c.g, c.b);
      ++n;
    }
  // A 1024 by 1024 face gives 128 * 128 = 16384 samples. Channels are bytes, hence the 255.
  a.colour = n ? sum / (255.0f * n) : Vec3(0);
  return a.colour;
}

Vec3 FacesAverage(const Material& m, const char* const names[5]) {
  Vec3 sum(0);
  int n = 0;
  for (int i = 0; i < 5; ++i)
    if (TexturePtr t = m.GetTexture(names[i])) {
      sum += FaceAverage(*t);
      ++n;
    }
  // Divides by the textures found, so an empty slot doesn't darken the mean.
  return n ? sum / static_cast<float>(n) : Vec3(0);
}

}  // namespace

Vec3 SkyLight(const Material* skybox) {
  if (!skybox) return Vec3(0);
  static const char* const kDay[5] = {"_FrontTex", "_BackTex", "_LeftTex", "_RightTex", "_UpTex"};
  static const char* const kNight[5] = {"_FrontTex2", "_BackTex2", "_LeftTex2", "_RightTex2", "_UpTex2"};
  Vec3 c = FacesAverage(*skybox, kDay);
  if (skybox->HasProperty("_Blend")) {
    const float blend = std::clamp(skybox->GetFloat("_Blend"), 0.0f, 1.0f);
    if (blend > 0) c = glm::mix(c, FacesAverage(*skybox, kNight), blend);
  }
  const Color tint = skybox->GetColor("_Tint");
  // With the factor of two, a tint of 0.5 leaves the average unchanged.
  return c * Vec3(tint.r, tint.g, tint.b) * 2.0f;
}

}  // namespace eng
