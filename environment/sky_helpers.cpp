/*
 * Measures how far a sky object stands from straight overhead, seen from the dome's centre, and
 * from that angle sets a disc's scale or a glow's opacity every frame. The angle maths sits in
 * static functions without state, and the Update methods apply it to the transform or material.
 * The camera part works apart from this: it swaps global render settings just before its camera
 * draws and puts them back right after.
 */
#include "environment/sky_helpers.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"

float AngleFromZenith(const eng::Vec3& p) {
  const float len = glm::length(p);
  if (len <= 0) return 0;
  // Rounding can push the ratio slightly past 1, where acos would return NaN.
  return std::acos(std::clamp(p.y / len, -1.0f, 1.0f)) * eng::kRad2Deg;
}

namespace {
eng::Vec3 FromCentre(const eng::Transform* t, const eng::Handle<eng::GameObject>& centre) {
  return t->position() - (centre ? centre->transform()->position() : eng::Vec3(0));
}
}  // namespace

float SizeController::SizeAt(float a, float mn, float mx) {
  if (a < 45) return mn;
  if (a > 90) return mx;
  // Linear between 45 and 90 degrees: with sizes 10 and 20, an angle of 60 gives 10 + 15 / 45 * 10
  // = 13.3.
  return mn + (a - 45) / 45 * (mx - mn);
}

void SizeController::Update() {
  const eng::Vec3 p = FromCentre(transform(), centre);
  const float a = p == eng::Vec3(0) ? 0.0f : AngleFromZenith(p);
  transform()->SetLocalScale(eng::Vec3(SizeAt(a, minSize, maxSize)));
}

float SkyGlowController::AlphaAt(float a, float d) {
  if (d == 0) return 0;
  // 90 - a is the height above the horizon. With d = 30 and a = 75 the height is 15, so r is 0.5
  // and the alpha 0.125; at or below the horizon it stays at 0.25.
  const float r = (d - (90 - a)) / d;
  return r >= 0 ? 0.25f * std::clamp(r, 0.0f, 1.0f) : 0.0f;
}

void SkyGlowController::Update() {
  eng::Transform* t = transform();
  const float a = AngleFromZenith(FromCentre(t, centre));
  if (eng::Transform* parent = t->parent()) t->LookAt(parent->position(), eng::kUp);
  t->Rotate(eng::Vec3(90, 0, 0));
  auto* r = gameObject()->GetComponent<eng::MeshRenderer>();
  if (r && r->sharedMaterial())
    r->sharedMaterial()->SetColor("_TintColor", eng::Color(0.5f, 0.5f, 0.5f, AlphaAt(a, degreeAboveHorizon)));
}

void SkyCameraController::Start() {
  auto* cam = gameObject()->GetComponent<eng::Camera>();
  if (!cam) return;
  cam->onPreRender = [this] {
    // Saved afresh on each render, so a change made to the settings between frames survives.
    fog_ = eng::RenderSettings::fog;
    ambient_ = eng::RenderSettings::ambientLight;
    eng::RenderSettings::fog = false;
    eng::RenderSettings::ambientLight = eng::Color(1, 1, 1, 1);
  };
  cam->onPostRender = [this] {
    eng::RenderSettings::fog = fog_;
    eng::RenderSettings::ambientLight = ambient_;
  };
}

void SkyCameraController::OnDestroy() {
  // Both callbacks capture this, so they must not outlive the component.
  if (auto* cam = gameObject()->GetComponent<eng::Camera>()) cam->onPreRender = cam->onPostRender = nullptr;
}
