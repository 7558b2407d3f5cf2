// RenderCubemapReflection: the level's one reflection probe. It renders its surroundings into a shared
// cube render texture from its own position (which the car driver moves to the car's reflection
// vertex) and hands the texture to every registered RenderCubemapReflectionObject. The `reflect`
// setting picks the cost: qualities 0 and 1 render the sky alone and then almost never again; 2 to 4
// render one face per frame, so a full update is spread over six frames.
//
// The probe counts what it renders (`renders`, `facesRendered`, `lastFaceMask`): on the null device
// nothing is drawn, so the update rules are checked through these counts headless.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace eng {
class Camera;
class GameObject;
}  // namespace eng

class RenderCubemapReflectionObject;

// One row of the quality table.
struct ReflectionQuality {
  int cubemapSize;
  float farClip;
  bool oneFacePerFrame;
  float time;    // seconds between full updates when not one face per frame
  bool skyOnly;  // the probe camera renders no layer, only the sky
};
// The row of a `reflect` setting; null for a value outside 0..4 (nothing is applied then).
const ReflectionQuality* ReflectionQualityFor(int setting);

class RenderCubemapReflection : public eng::Component {
 public:
  static constexpr int kAllFaces = 63;
  static inline RenderCubemapReflection* Instance = nullptr;

  int cubemapSize = 128;
  float nearClip = 0.01f, farClip = 500;
  bool oneFacePerFrame = false;
  uint32_t sceneLayerMask = 0xffffffffu;  // scene: the layers qualities 2 to 4 reflect
  uint32_t layerMask = 0xffffffffu;       // what the probe camera renders (set by the quality)
  float time = 0.01f;
  float timer = 0;
  int qualit = -1;  // the setting last applied
  int faceToRender = 0, faceMask = 0;
  bool _isWasFirstUpdate = false;

  // The shared reflection texture and the receivers it is handed to.
  static inline std::shared_ptr<eng::RenderTexture> rtex;
  static inline std::vector<RenderCubemapReflectionObject*> listOfRenderCubemapReflectionObjects;

  // Scene links: the map loader has finished loading; the car loader has finished loading a car.
  // Unset means the loader does not exist, and the probe waits.
  std::function<bool()> mapLoaded, carLoaded;

  // What the probe has rendered since it was created.
  int renders = 0;        // render requests (each one or more faces)
  int facesRendered = 0;  // faces over all requests
  int lastFaceMask = 0;

  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Passes the shared texture to every registered object (the car loader calls it after a load).
  static void UpdateCubemapOnAllObjects();
  // Applies the row of `setting` (no change for a value outside the table).
  void ApplyQuality(int setting);
  // Renders the faces of `mask` (bit i: cube face i), creating the camera and the texture as needed.
  void RenderFaces(int mask);
  eng::Camera* probeCamera() const;

 private:
  void FreeCameraAndTexture();
  void Count(int mask);

  eng::Handle<eng::GameObject> cam_;
};

// A reflective renderer: its materials that have a "_Cube" texture take the probe's texture.
class RenderCubemapReflectionObject : public eng::Component {
 public:
  std::vector<eng::MaterialPtr> materialsWithReflections;

  // Collects the renderer's "_Cube" materials and registers the object.
  void Init();
  void UpdateCubemap(const std::shared_ptr<eng::RenderTexture>& texture);
  void OnDestroy() override;
};
