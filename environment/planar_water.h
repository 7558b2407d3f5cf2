// PlanarWater: a flat water surface that mirrors the world above it and, in refractive mode, shows the
// world below it. Before each camera that sees the water renders, the effect renders that camera's
// view mirrored in the water plane into a reflection texture (and, refractive, the plain view into a
// refraction texture), each with an oblique near plane that cuts the scene at the water plane plus
// `clipPlaneOffset`. The water's material ("Water/Planar") blends the two by a Fresnel term and ripples
// them with a scrolling normal map.
//
// The mirrored view is drawn by an ordinary camera turned so its image is the reflection flipped left
// to right (a camera transform cannot mirror); the shader reads the reflection texture with u flipped.
// The water's own layer is never drawn into its views. Layers 0 give views of the sky alone.
//
// "Water/Basic" is the cheap water of the lowest setting: the same ripples and sky tint, no views.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace eng {
class Camera;
class GameObject;
}  // namespace eng

class PlanarWater : public eng::Component {
 public:
  enum class WaterMode { Simple = 0, Refractive = 1 };
  static constexpr int kWaterLayer = 4;

  WaterMode waterMode = WaterMode::Refractive;
  int textureSize = 256;          // edge of the reflection and refraction textures, pixels
  float clipPlaneOffset = 0.07f;  // metres above the water plane at which the views are cut
  uint32_t reflectLayers = 0xffffffffu;
  uint32_t refractLayers = 0xffffffffu;

  // The two water materials of a scene: "Water/Basic" for the low setting, "Water/Planar" for the others.
  static eng::MaterialPtr CreateLowMaterial();
  static eng::MaterialPtr CreateHighMaterial();
  // Registers the water shaders (done on first use of the component or the materials).
  static void RegisterShaders();

  PlanarWater() = default;
  // A copy takes the settings, never the views of the original.
  PlanarWater(const PlanarWater& o)
      : eng::Component(o), waterMode(o.waterMode), textureSize(o.textureSize), clipPlaneOffset(o.clipPlaneOffset),
        reflectLayers(o.reflectLayers), refractLayers(o.refractLayers) {}

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  // Switches the mode; going simple frees the refraction view, which that mode never draws.
  void SetWaterMode(WaterMode mode);
  // Renders the views `camera` needs for this frame (called before the camera renders).
  void RenderFor(eng::Camera& camera);

  // Pose of the reflection camera for a viewer at `position` looking along `rotation`, for the plane
  // through `planePoint` with unit normal `planeNormal`.
  static void MirroredPose(const eng::Vec3& position, const eng::Quat& rotation, const eng::Vec3& planePoint,
                           const eng::Vec3& planeNormal, eng::Vec3& outPosition, eng::Quat& outRotation);
  // `projection` with its near plane replaced by `viewPlane` (view space, the kept side positive).
  static eng::Mat4 ObliqueProjection(const eng::Mat4& projection, const eng::Vec4& viewPlane);
  // A world-space plane (normal, d) in the view space of `worldToView`.
  static eng::Vec4 PlaneToView(const eng::Mat4& worldToView, const eng::Vec3& normal, const eng::Vec3& point);

  const std::shared_ptr<eng::RenderTexture>& reflectionTexture() const { return reflection_; }
  const std::shared_ptr<eng::RenderTexture>& refractionTexture() const { return refraction_; }
  eng::Camera* reflectionCamera() const;
  eng::Camera* refractionCamera() const;

 private:
  eng::Camera* EnsureCamera(eng::Handle<eng::GameObject>& holder, const char* name);
  void EnsureTextures();
  void FreeViews();

  int hook_ = 0;
  eng::Handle<eng::GameObject> reflectionHolder_, refractionHolder_;
  std::shared_ptr<eng::RenderTexture> reflection_, refraction_;
  int builtSize_ = 0;
  float waveTime_ = 0;
};
