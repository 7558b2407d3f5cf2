// RenderPipeline: turns the scene into device calls. Per camera: clear by its flags, opaque renderers
// (by queue, then front to back), the skybox, transparent renderers, particles and lines (back to
// front), then lens flares. A frame renders every enabled camera in depth order and then the 2D
// overlays (the UI) on the window. Collection and sorting are plain CPU work, so headless tests check
// them against the null device.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/device.h"

namespace eng {

class World;
class Camera;
class Mesh;
class Material;
class RenderTexture;
class DrawList2D;

struct DrawItem {
  const Mesh* mesh = nullptr;
  int subMesh = 0;
  const Material* material = nullptr;
  Mat4 model{1.0f};
  int queue = 2000;
  float distance = 0;  // camera to the world bounds' centre
};

struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;
  int culled = 0;  // renderers outside the view frustum
  int faces = 0;   // triangles drawn by the cameras' mesh draws
  int shadowCasters = 0;  // sub-meshes drawn into shadow maps
};

class RenderPipeline {
 public:
  using OverlayFn = std::function<void(DrawList2D& list, int width, int height)>;
  // Producers of the 2D list drawn over the window after the cameras (the UI adds one).
  static int AddOverlay(OverlayFn fn);
  static void RemoveOverlay(int id);
  // Called before each enabled camera of a frame renders (planar reflections render their own views
  // for it). A hook may render cameras on request; those do not call the hooks again.
  using CameraHookFn = std::function<void(Camera& camera)>;
  static int AddCameraHook(CameraHookFn fn);
  static void RemoveCameraHook(int id);

  // Renders the frame of `world` into a window of width x height pixels.
  static void RenderFrame(World& world, int width, int height);
  static void RenderCamera(Camera& camera);
  static void RenderCubemap(Camera& camera, RenderTexture& cube, int faceMask);

  // Mesh renderers a camera with `cullingMask` at `cameraPos` sees through `viewProj`, in draw order.
  static std::vector<DrawItem> CollectMeshes(World& world, uint32_t cullingMask, const Mat4& viewProj,
                                             const Vec3& cameraPos, int* culled = nullptr);
  // Opaque queues (<= 2500) first, front to back; then the rest by queue, back to front.
  static void Sort(std::vector<DrawItem>& items);
  // The scene's lighting, fog and ambient for a view.
  static ViewState MakeViewState(const Mat4& view, const Mat4& proj, const Vec3& cameraPos);
  // Rotation of the camera that renders cube face `face` (CubemapFace order).
  static Quat CubeFaceRotation(int face);

  // What the last frame drew, with the views rendered on request since the frame before it.
  static const RenderStats& lastFrame();

  // While an opaque overlay (a loading screen) covers the whole window, the cameras that draw to the
  // window are skipped: the frame is cleared and the overlays drawn.
  static void SetScreenCovered(bool covered);
  static bool screenCovered();

 private:
  static void RenderCameraView(Camera& camera);
};

// True when the world-space box [mn, mx] is at least partly inside the frustum of `viewProj`.
bool BoxInFrustum(const Mat4& viewProj, const Vec3& mn, const Vec3& mx);

}  // namespace eng
