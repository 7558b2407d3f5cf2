#include "app/sky_discs.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/texture.h"
#include "environment/sky_helpers.h"

namespace app {

namespace {

// Metres from the sky's centre; the discs sit at the far plane whatever this is, it only has to stay
// inside the shortest draw distance of the quality presets.
constexpr float kSkyRadius = 100;

// A round disc, full inside `core` of its radius and fading to nothing at the rim; `shade` darkens
// a few fixed patches (the moon's seas), 0 for none.
eng::Texture2DPtr DiscTexture(const char* name, float core, float shade) {
  constexpr int n = 64;
  auto t = std::make_shared<eng::Texture2D>(n, n, eng::TextureFormat::RGBA32, true);
  t->name = name;
  t->wrapMode = eng::TextureWrapMode::Clamp;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float u = (x + 0.5f) / n * 2 - 1, v = (y + 0.5f) / n * 2 - 1;
      const float d = std::hypot(u, v);
      const float a = std::clamp((1 - d) / (1 - core), 0.0f, 1.0f);
      float c = 1;
      if (shade > 0) {
        const float seas = std::hypot(u + 0.25f, v - 0.2f) < 0.3f || std::hypot(u - 0.2f, v + 0.25f) < 0.22f ||
                           std::hypot(u - 0.3f, v - 0.3f) < 0.15f;
        c -= seas ? shade : 0;
      }
      t->SetPixel(x, y, eng::Color(c, c, c, a * a));
    }
  t->Apply();
  return t;
}

eng::GameObject* AddSkyQuad(eng::GameObject* parent, const char* name, eng::PrimitiveType shape,
                            const eng::Texture2DPtr& texture, const eng::Vec3& localPosition) {
  eng::GameObject* go = parent->world()->CreateObject(name, parent->transform());
  go->transform()->SetLocalPosition(localPosition);
  go->AddComponent<eng::MeshFilter>()->sharedMesh = eng::CreatePrimitiveMesh(shape);
  auto mat = std::make_shared<eng::Material>(std::string("Skybox/Disc"));
  mat->name = name;
  mat->SetMainTexture(texture);
  go->AddComponent<eng::MeshRenderer>()->sharedMaterials = {mat};
  return go;
}

}  // namespace

SkyDiscs AddSkyDiscs(eng::GameObject* clock, eng::GameObject* sunLight, const eng::Quat& sunRotation) {
  SkyDiscs d;
  // The light travels along its forward axis, so the sun stands behind it and the moon ahead.
  const eng::Vec3 toSun = -(sunRotation * eng::kForward) * kSkyRadius;
  d.sun = AddSkyQuad(clock, "SunDisc", eng::PrimitiveType::Quad, DiscTexture("sun_disc", 0.7f, 0), toSun);
  d.moon = AddSkyQuad(clock, "MoonDisc", eng::PrimitiveType::Quad, DiscTexture("moon_disc", 0.85f, 0.18f), -toSun);
  for (eng::GameObject* disc : {d.sun, d.moon}) {
    disc->transform()->SetLocalRotation(sunRotation);  // face the centre
    auto* size = disc->AddComponent<SizeController>();
    size->minSize = 4;
    size->maxSize = 8;
    size->centre = clock;
  }
  sunLight->transform()->SetParent(d.sun->transform(), false);
  sunLight->transform()->SetLocalPosition(eng::Vec3(0));
  sunLight->transform()->SetLocalRotation(eng::Quat(1, 0, 0, 0));
  // The glow is a plane a little behind the sun, turned by its controller to face the clock.
  d.glow = AddSkyQuad(clock, "SunGlow", eng::PrimitiveType::Plane, DiscTexture("sun_glow", 0, 0), toSun * 1.02f);
  d.glow->transform()->SetLocalScale(eng::Vec3(4));
  d.glow->GetComponent<eng::MeshRenderer>()->sharedMaterial()->SetColor(eng::Color(1, 0.55f, 0.3f, 1));
  d.glow->AddComponent<SkyGlowController>()->centre = clock;
  return d;
}

}  // namespace app
