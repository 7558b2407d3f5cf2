/*
 * Draws the mirror by calling its disabled camera by hand. LateUpdate chooses: before a car is
 * loaded one render is allowed, afterwards VisibleThisFrame decides each frame, and RenderMirror
 * draws under temporary quality settings.
 */
#include "player/zarkala.h"

#include "engine/core/game_object.h"
#include "engine/core/quality_settings.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/device.h"
#include "player/cam_car.h"
#include "softbody/soft_body_shader_springs_controller.h"
#include "ui/menuoptions.h"

namespace {

bool CarLoaded() {
  // A null flag counts as not loaded.
  const std::atomic<bool>* flag = SoftBodyShaderSpringsController::carLoaded;
  return flag && flag->load();
}

}  // namespace

void zarkala::Start() {
  thiscam = gameObject()->GetComponent<eng::Camera>();
  if (!thiscam) return;
  thiscam->SetEnabled(false);  // renders on request only
  if (menuoptions::mirrors == 0) FillGrey();
}

void zarkala::FillGrey() {
  if (!thiscam || !thiscam->targetTexture) return;
  eng::RenderPass pass;
  pass.target = thiscam->targetTexture.get();
  pass.width = pass.target->width();
  pass.height = pass.target->height();
  pass.clear = eng::Color(0.5f, 0.5f, 0.5f, 1);
  eng::RenderDevice* dev = eng::RenderDevice::Current();
  dev->BeginPass(pass);
  dev->EndPass();
}

bool zarkala::VisibleThisFrame() const {
  if (!CamCar::Instance || CamCar::Instance->CameraMode() != CamCar::kCabinMode) return false;
  const eng::Camera* main = eng::Camera::main();
  if (!main) return false;
  const eng::Vec3 p = main->WorldToViewportPoint(transform()->position());
  // Viewport coordinates run from 0 to 1 across the view; z <= 0 is not in front of the camera,
  // though x and y may still be in range. Only the mirror's origin is tested.
  if (p.x < 0 || p.x > 1 || p.y < 0 || p.y > 1 || p.z <= 0) return false;
  // Integer division: with renderFrameNumber 1, frame 3 gives 1 and fails, frame 4 gives 2 and
  // passes.
  return eng::Time::frameCount / 2 > renderFrameNumber;
}

void zarkala::LateUpdate() {
  if (!thiscam || menuoptions::mirrors != 1) return;
  if (!CarLoaded()) {
    if (_isFirstRender) RenderMirror();
    return;
  }
  if (VisibleThisFrame()) RenderMirror();
}

void zarkala::RenderMirror() {
  // The settings are shared, so the saved copy must be put back right after the render, or later
  // views would lose shadows and detail too.
  const eng::QualitySettings saved = eng::QualitySettings::Current();
  shadowQuality = saved.shadowQuality;
  lodBias = saved.lodBias;
  eng::QualitySettings coarse = saved;
  coarse.shadowQuality = 0;
  coarse.lodBias = 0.5f;
  eng::QualitySettings::SetCurrent(coarse);
  thiscam->Render();
  eng::QualitySettings::SetCurrent(saved);
  _isFirstRender = false;
  ++renders;
}
