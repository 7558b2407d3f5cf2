/*
 * Keeps one active probe that renders its surroundings into a shared cube texture and passes that
 * texture to receivers. LateUpdate waits for the map, applies a changed quality setting, renders
 * all faces once, and after a car has loaded goes on by frame or by timer. Receivers enter a
 * static list through Init and leave it in OnDestroy; UpdateCubemapOnAllObjects hands them the
 * current texture when called.
 */
#include "environment/render_cubemap_reflection.h"

#include <algorithm>
#include <bit>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "ui/menuoptions.h"

namespace {

// The 10000 seconds of the sky rows come to more than two and a half hours between updates. The
// small times of the other rows are not used while they render by frame, as LateUpdate then never
// reads the timer.
constexpr ReflectionQuality kQualities[] = {
    {64, 50, false, 10000, true},    {128, 100, false, 10000, true}, {128, 75, true, 0.001f, false},
    {256, 110, true, 0.001f, false}, {512, 150, true, 0.001f, false},
};

}  // namespace

const ReflectionQuality* ReflectionQualityFor(int setting) {
  if (setting < 0 || setting >= static_cast<int>(std::size(kQualities))) return nullptr;
  return &kQualities[setting];
}

// ---- probe ----

void RenderCubemapReflection::Awake() {
  // A second probe destroys its own object and leaves Instance alone. The Instance checks in
  // OnDisable and OnDestroy then keep it from freeing the static texture of the first.
  if (Instance && Instance != this) {
    gameObject()->world()->Destroy(gameObject());
    return;
  }
  Instance = this;
}

void RenderCubemapReflection::OnDisable() {
  if (Instance == this) FreeCameraAndTexture();
}

void RenderCubemapReflection::OnDestroy() {
  if (Instance != this) return;
  FreeCameraAndTexture();
  Instance = nullptr;
}

void RenderCubemapReflection::FreeCameraAndTexture() {
  if (eng::GameObject* go = cam_.get())
    if (go->world()) go->world()->Destroy(go);
  cam_.reset();
  rtex.reset();
}

eng::Camera* RenderCubemapReflection::probeCamera() const {
  eng::GameObject* go = cam_.get();
  return go ? go->GetComponent<eng::Camera>() : nullptr;
}

void RenderCubemapReflection::ApplyQuality(int setting) {
  const ReflectionQuality* q = ReflectionQualityFor(setting);
  if (!q) return;
  cubemapSize = q->cubemapSize;
  farClip = q->farClip;
  oneFacePerFrame = q->oneFacePerFrame;
  time = q->time;
  layerMask = q->skyOnly ? 0u : sceneLayerMask;
  // Recreated with the new values by the next render.
  FreeCameraAndTexture();
  // Zero is not yet below zero, so the timed branch first subtracts a frame's time and renders on
  // a later update.
  timer = 0;
}

void RenderCubemapReflection::LateUpdate() {
  if (Instance != this || !mapLoaded || !mapLoaded()) return;
  if (menuoptions::reflect != qualit) {
    qualit = menuoptions::reflect;
    ApplyQuality(qualit);
  }
  // The first full render waits for the map but not for a car, so a texture exists by the time a
  // car is loaded.
  if (!_isWasFirstUpdate) {
    RenderFaces(kAllFaces);
    _isWasFirstUpdate = true;
  }
  if (!carLoaded || !carLoaded()) return;
  if (oneFacePerFrame) {
    // Frame 8 gives face 2 and mask 4; any six consecutive frames cover all the faces.
    faceToRender = static_cast<int>(eng::Time::frameCount % 6);
    faceMask = 1 << faceToRender;
    RenderFaces(faceMask);
  } else if (timer < 0) {
    RenderFaces(kAllFaces);
    timer = time;
  } else {
    timer -= eng::Time::deltaTime;
  }
}

void RenderCubemapReflection::RenderFaces(int mask) {
  eng::Camera* cam = probeCamera();
  if (!cam) {
    eng::GameObject* go = gameObject()->world()->CreateObject("CubemapCamera");
    cam = go->AddComponent<eng::Camera>();
    cam->SetEnabled(false);  // renders on request only
    cam->cullingMask = layerMask;
    cam->nearClipPlane = nearClip;
    cam->farClipPlane = farClip;
    // The identity rotation keeps the cube faces aligned with the world axes, however the probe's
    // object is turned.
    go->transform()->SetPositionAndRotation(transform()->position(), eng::Quat(1, 0, 0, 0));
    cam_ = eng::Handle<eng::GameObject>(go);
  }
  // The probe may have moved since the camera was made, so its position is copied before each
  // render.
  cam->transform()->SetPosition(transform()->position());
  if (!rtex) {
    rtex = std::make_shared<eng::RenderTexture>(cubemapSize, cubemapSize, true, true);
    rtex->name = "ReflectionCubemap";
    // A new texture starts with every face; the requested ones are among them.
    mask = kAllFaces;
  }
  cam->RenderToCubemap(*rtex, mask);
  // Counts the mask as widened above: a request for one face that had to create the texture counts
  // as six.
  Count(mask);
}

void RenderCubemapReflection::Count(int mask) {
  ++renders;
  facesRendered += std::popcount(static_cast<unsigned>(mask & kAllFaces));
  lastFaceMask = mask;
}

void RenderCubemapReflection::UpdateCubemapOnAllObjects() {
  for (RenderCubemapReflectionObject* o : listOfRenderCubemapReflectionObjects) o->UpdateCubemap(rtex);
}

// ---- receiver ----

void RenderCubemapReflectionObject::Init() {
  // Init can run again after the renderer's materials change: the list is rebuilt, and the search
  // below prevents a second registration.
  materialsWithReflections.clear();
  if (auto* r = gameObject()->GetComponent<eng::Renderer>())
    for (const eng::MaterialPtr& m : r->sharedMaterials)
      if (m && m->HasProperty("_Cube")) materialsWithReflections.push_back(m);
  auto& list = RenderCubemapReflection::listOfRenderCubemapReflectionObjects;
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void RenderCubemapReflectionObject::UpdateCubemap(const std::shared_ptr<eng::RenderTexture>& texture) {
  // Without a probe texture the materials keep what they have (the global sky cube map).
  if (!texture) return;
  for (const eng::MaterialPtr& m : materialsWithReflections) m->SetTexture("_Cube", texture);
}

// The shared list holds raw pointers, so a receiver has to leave it before it is gone, or the next
// hand-out would call into a dead object.
void RenderCubemapReflectionObject::OnDestroy() {
  auto& list = RenderCubemapReflection::listOfRenderCubemapReflectionObjects;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}
