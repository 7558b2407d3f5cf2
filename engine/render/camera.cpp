/*
 * Keeps a list of enabled cameras and does the projection arithmetic between world, viewport and
 * screen. Enabling a camera lists it with a sequence number, and disabling or destroying it takes
 * it out; main and allCameras pick from that list. Pixel sizes come from the target texture or the
 * shared screen size, and they feed the aspect ratio, which in turn shapes the projection and the
 * picking rays. The drawing itself is handed to RenderPipeline.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/render_pipeline.h"

namespace eng {

namespace {
struct Registry {
  std::vector<Camera*> cameras;
  uint64_t next = 1;
  int screenW = 1280, screenH = 720;
};
Registry& R() {
  static Registry r;
  return r;
}
// The list holds raw pointers, so a camera must leave it before it is freed. Removing one that is
// not listed does nothing, which lets OnDisable and OnDestroy both call this.
void Unlist(Camera* c) {
  auto& v = R().cameras;
  v.erase(std::remove(v.begin(), v.end(), c), v.end());
}
}  // namespace

Mat4 PerspectiveLH(float fovYDegrees, float aspect, float n, float f) {
  const float t = 1.0f / std::tan(fovYDegrees * kDeg2Rad * 0.5f);
  Mat4 m(0.0f);
  m[0][0] = t / aspect;
  m[1][1] = t;
  // Indices are column, then row. Clip w is the view z, so z = n gives -n / n = -1 and z = f gives
  // f / f = 1. n and f must differ.
  m[2][2] = (f + n) / (f - n);
  m[2][3] = 1.0f;
  m[3][2] = -2.0f * f * n / (f - n);
  return m;
}

void Camera::OnEnable() {
  if (std::find(R().cameras.begin(), R().cameras.end(), this) == R().cameras.end()) {
    // Each new listing takes a fresh number, so a camera disabled and enabled again goes after
    // others of equal depth.
    order_ = R().next++;
    R().cameras.push_back(this);
  }
}
void Camera::OnDisable() { Unlist(this); }
void Camera::OnDestroy() { Unlist(this); }

void Camera::Render() { RenderPipeline::RenderCamera(*this); }

bool Camera::RenderToCubemap(RenderTexture& cube, int faceMask) {
  if (!cube.isCube()) return false;
  RenderPipeline::RenderCubemap(*this, cube, faceMask);
  return true;
}

int Camera::pixelWidth() const {
  const int w = targetTexture ? targetTexture->width() : R().screenW;
  // Rounds to the nearest pixel: half of 1281 is 640.5, which becomes 641. The minimum of 1 keeps
  // aspect() from dividing by zero.
  return std::max(1, static_cast<int>(w * rect.z + 0.5f));
}
int Camera::pixelHeight() const {
  const int h = targetTexture ? targetTexture->height() : R().screenH;
  return std::max(1, static_cast<int>(h * rect.w + 0.5f));
}
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

Mat4 Camera::projectionMatrix() const {
  if (hasCustomProjection_) return customProjection_;
  return PerspectiveLH(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Mat4 Camera::worldToCameraMatrix() const {
  const Transform* t = transform();
  // Built with unit scale, so the object's own scale does not distort the view.
  return glm::inverse(TRS(t->position(), t->rotation(), Vec3(1)));
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  const Vec4 view = worldToCameraMatrix() * Vec4(world, 1);
  const Vec4 clip = projectionMatrix() * view;
  const float w = std::abs(clip.w) > 1e-20f ? clip.w : 1e-20f;
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const Vec3 v = WorldToViewportPoint(world);
  return {v.x * pixelWidth(), v.y * pixelHeight(), v.z};
}

Ray Camera::ViewportPointToRay(const Vec3& vp) const {
  const float ty = std::tan(fieldOfView * kDeg2Rad * 0.5f);
  const Vec3 dirView = glm::normalize(Vec3((vp.x * 2 - 1) * ty * aspect(), (vp.y * 2 - 1) * ty, 1.0f));
  const Transform* t = transform();
  return {t->position(), t->rotation() * dirView};
}

Ray Camera::ScreenPointToRay(const Vec3& s) const {
  return ViewportPointToRay({s.x / pixelWidth(), s.y / pixelHeight(), s.z});
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& s) const {
  const float ty = std::tan(fieldOfView * kDeg2Rad * 0.5f);
  // The sideways offsets grow with s.z, so it is depth along the view axis, not length along the
  // ray.
  const Vec3 view((s.x / pixelWidth() * 2 - 1) * ty * aspect() * s.z, (s.y / pixelHeight() * 2 - 1) * ty * s.z, s.z);
  return transform()->TransformPoint(view);
}

Camera* Camera::main() {
  Camera* best = nullptr;
  for (Camera* c : R().cameras)
    if (c->isActiveAndEnabled() && c->CompareTag("MainCamera")) {
      if (!best || c->order_ < best->order_) best = c;
    }
  return best;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> v;
  for (Camera* c : R().cameras)
    if (c->isActiveAndEnabled()) v.push_back(c);
  std::stable_sort(v.begin(), v.end(), [](const Camera* a, const Camera* b) {
    return a->depth != b->depth ? a->depth < b->depth : a->order_ < b->order_;
  });
  return v;
}

void Camera::SetScreenSize(int w, int h) {
  R().screenW = std::max(1, w);
  R().screenH = std::max(1, h);
}

}  // namespace eng
