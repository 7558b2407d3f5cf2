// RenderDevice: the backend behind the renderer's resources (GL ES 3.0 or null). Resources keep their
// CPU-side data and a version number; the device uploads on demand when it sees a newer version and
// frees its objects when a resource goes away. The null device keeps nothing on a GPU and draws
// nothing, so the same scene code runs headless.
//
// Drawing goes pass by pass: BeginPass picks the target and clears, SetView sets the per-camera
// values every draw sees, DrawMesh draws one sub-mesh with a material, Draw2D draws the UI list.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/render/shadow_map.h"

namespace eng {

class Mesh;
class Material;
class RenderTexture;
class DrawList2D;

struct RenderPass {
  RenderTexture* target = nullptr;  // null: the frame shown in the window
  int cubeFace = -1;                // face of a cube target (CubemapFace order), -1 for 2D targets
  int x = 0, y = 0;                 // viewport origin in the target, pixels from the bottom left
  int width = 0, height = 0;        // viewport size in pixels
  bool clearColor = true;
  bool clearDepth = true;
  Color clear = Color::Black();
  // Renders upside down; cube faces are stored top row first, so their passes flip.
  bool flipY = false;
};

// Per-camera values: matrices and the scene's lighting, fog and ambient.
struct ViewState {
  Mat4 view{1.0f};
  Mat4 proj{1.0f};
  Vec3 cameraPosition{0, 0, 0};
  Vec3 ambient{0.2f, 0.2f, 0.2f};
  Vec3 sunDirection{0, 1, 0};  // unit vector towards the light
  Vec3 sunColor{0, 0, 0};      // colour times intensity; zero without a sun
  bool fog = false;
  Color fogColor = Color(0.5f, 0.5f, 0.5f, 1);
  float fogStart = 0, fogEnd = 300;
  float fogDensity = 0;        // above 0: exponential-squared fog instead of the linear one
  Vec3 skyLight{0, 0, 0};      // light from the sky dome on an upward face (fades to half at the horizon)
  // Spot lights: position and range, direction and cosine of the half cone, colour times intensity.
  static constexpr int kMaxSpots = 8;
  int spotCount = 0;
  Vec4 spotPosRange[kMaxSpots];
  Vec4 spotDirCos[kMaxSpots];
  Vec3 spotColor[kMaxSpots];
  ShadowMode shadowMode = ShadowMode::Off;
  Mat4 shadowViewProj{1.0f};   // world to the shadow map's clip space
  int shadowResolution = 0;
};

class RenderDevice {
 public:
  virtual ~RenderDevice() = default;
  virtual bool isNull() const = 0;
  // A resource with this id was destroyed; free its GPU objects (main thread).
  virtual void ReleaseTexture(uint64_t id) = 0;
  virtual void ReleaseMesh(uint64_t id) = 0;

  virtual void BeginPass(const RenderPass&) {}
  virtual void SetView(const ViewState&) {}
  virtual void DrawMesh(const Mesh&, int /*subMesh*/, const Material&, const Mat4& /*model*/) {}
  // Depth-only drawing into the device's sun shadow map; the next views sample it.
  virtual void BeginShadowPass(const ShadowView&) {}
  virtual void DrawShadowCaster(const Mesh&, int /*subMesh*/, const Material&, const Mat4& /*model*/) {}
  virtual void EndShadowPass() {}
  virtual void Draw2D(const DrawList2D&, int /*width*/, int /*height*/) {}
  virtual void EndPass() {}
  // Pixels of a render texture (bottom row first) into its `readback`; false on the null device.
  virtual bool ReadPixels(RenderTexture&) { return false; }

  static RenderDevice* Current();  // never null: a null device until a backend installs itself
  static void Install(RenderDevice* d);  // null restores the null device
};

// Unique ids for resources (never reused in a process).
uint64_t NextResourceId();

}  // namespace eng
