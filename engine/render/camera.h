// Camera: a view into the world. Enabled cameras render every frame in increasing `depth`, into the
// window or their target texture; a disabled camera renders only when Render() is called. View space
// is left-handed like the world (+Z forward), and the projection maps it to GL clip space.
#pragma once

#include <functional>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace eng {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

struct Ray {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};
};

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor = Color(0.19f, 0.30f, 0.47f, 1);
  uint32_t cullingMask = 0xffffffffu;  // bit per layer
  float depth = 0;
  // Null: the window. Set, the camera draws into the texture (2D) instead.
  std::shared_ptr<RenderTexture> targetTexture;
  // Viewport in normalised window coordinates (x, y, width, height).
  Vec4 rect{0, 0, 1, 1};
  // Called just before and just after the camera renders (the sky camera changes fog and ambient).
  std::function<void()> onPreRender, onPostRender;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Renders now with the current scene state (for disabled cameras and mirrors).
  void Render();
  // Renders the faces in `faceMask` (bit i: CubemapFace i) from the camera's position into a cube
  // render texture, 90 degrees per face, ignoring the camera's rotation. False for a non-cube target.
  bool RenderToCubemap(RenderTexture& cube, int faceMask = 63);

  // Size of what the camera renders into, in pixels.
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;
  Mat4 projectionMatrix() const;
  // A projection set by hand (oblique clipping of planar reflections) replaces the one made from the
  // field of view and clip planes until it is reset.
  void SetProjectionMatrix(const Mat4& m) { customProjection_ = m; hasCustomProjection_ = true; }
  void ResetProjectionMatrix() { hasCustomProjection_ = false; }
  bool hasCustomProjection() const { return hasCustomProjection_; }
  Mat4 worldToCameraMatrix() const;
  bool RendersLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }

  // Screen points are pixels from the bottom left; z is the distance in front of the camera.
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Vec3 WorldToViewportPoint(const Vec3& world) const;
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  Ray ScreenPointToRay(const Vec3& screen) const;
  Ray ViewportPointToRay(const Vec3& viewport) const;

  // The first enabled camera tagged "MainCamera", or null.
  static Camera* main();
  // Enabled cameras, in render order (depth, then creation).
  static std::vector<Camera*> allCameras();
  // Window size the cameras without a target render to (set by the display each frame).
  static void SetScreenSize(int w, int h);

 private:
  uint64_t order_ = 0;
  Mat4 customProjection_{1.0f};
  bool hasCustomProjection_ = false;
};

// Left-handed perspective for a GL clip space (depth -1..1).
Mat4 PerspectiveLH(float fovYDegrees, float aspect, float nearZ, float farZ);

}  // namespace eng
