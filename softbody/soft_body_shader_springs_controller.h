// SoftBodyShaderSpringsController: the car-level driver. It owns the shared input lists that the car
// loader fills (static, emptied at the start of every load), builds the solver from them once per load,
// runs the solver every frame while the car is loaded, publishes the vertex positions to an array and
// to a square RGBA32F texture read by the body shader, and moves the camera target, the reflection probe
// and the engine-sound object to their vertices.
//
// Special vertex ids are stored as the frame file writes them; the driver only uses ids that index the
// vertex list (others switch their feature off with one red line in the mod log at build time).
#pragma once

#include <atomic>
#include <span>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/render/texture.h"
#include "softbody/soft_body_records.h"
#include "softbody/world_collisions.h"
#include "softbody/soft_body_solver.h"

class SoftBodyPBDController;

// The engine's outputs the driver reads once per frame, before stepping.
struct SoftBodyDriveOutputs {
  float mottorq = 0;  // drive torque
  float brktorq = 0;  // brake
  float sptorq = 0;   // handbrake
  float strangl = 0;  // steering angle, degrees
};

class SoftBodyShaderSpringsController : public eng::Component {
 public:
  // A published world position (x, y, z).
  using Vertex = eng::Vec3;

  static inline SoftBodyShaderSpringsController* Instance = nullptr;

  // Shared input lists, in global index order.
  static inline SoftBodyVertexList SoftBodyVerticesStatic;
  static inline SoftBodySpringList SoftBodySpringsStatic;
  static inline std::vector<std::shared_ptr<BreakEdgesGroup>> BreakEdgesGroupsList;
  // (X, Y): group X breaks when group Y breaks. One entry per X.
  static inline std::vector<std::pair<BreakEdgesGroup*, BreakEdgesGroup*>> BreakGroupByBreakGroupsList;
  static inline std::vector<std::shared_ptr<GlassBreakGroup>> GlassBreakGroupsList;
  static inline std::vector<SoftBodyGlassPane*> DeformGlassList;
  // The car's wheels as the solver sees them (the loader adds one per generated wheel).
  static inline std::vector<std::shared_ptr<SoftBodyWheelDef>> SoftBodyWheelsStatic;

  static inline int cameraTargetVertexID = -1;
  static inline int reflectionsVertexID = -1;
  static inline int orientationCenterVertexID = -1;
  static inline int orientationFrontVertexID = -1;
  static inline int orientationUpVertexID = -1;
  static inline int engineSoundVertexID = -1;
  static inline eng::Transform* cameraTarget = nullptr;
  // The loader's object; its matrices place the rest shape (null: identity).
  static inline eng::Transform* carRoot = nullptr;

  static inline std::shared_ptr<eng::Texture2D> GlobalVerticesTexture;
  static inline int GlobalVerticesTextureSize = 0;
  static inline float GlobalVerticesTextureSizeDivide = 0;

  // Empties every shared list and resets the special ids (start of a car load).
  static void ClearShared();
  // Smallest power of two, at least 2, whose square holds `vertexCount` pixels.
  static int TextureSideFor(int vertexCount);

  // Instance fields.
  // The car's world-collision vertex groups, handed over by the loader before Init.
  std::vector<SoftBodyVerticesGroupCollider> verticesGroupColliders;
  SoftBodyVertexList SoftBodyVertices;
  SoftBodySpringList SoftBodySprings;
  std::vector<Vertex> verticesArray;
  const SoftBodyDriveOutputs* engine = nullptr;
  eng::Transform* reflectionObject = nullptr;
  eng::Transform* engineSoundObject = nullptr;
  SoftBodyPBDController* pbd = nullptr;  // Awake takes the scene's

  // The car loader's "loaded" flag; the driver runs only while it is set (null: never).
  static inline const std::atomic<bool>* carLoaded = nullptr;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  // Builds the solver from the shared lists. Engine work (texture, scene searches, the car root's
  // matrix) goes through `runOnMain`, which must run the action on the main thread and return when it
  // has run; empty runs it in place (tests, tools, the main thread itself).
  void Init(const std::function<void(const std::function<void()>&)>& runOnMain = {});
  // Per frame while the car is loaded.
  void doShaderStuffPBD();

  eng::Vec3 GetVelocityOfOrientationCenterVertex() const;
  eng::Vec3 GetOrientationVectorFromCenterToFront() const;

  // Called by the solver: the array, and the texture once per frame.
  void PublishPositions(const std::vector<SoftBodyVec3>& solverPositions, const eng::Vec3& offset);
  void PublishArray(const std::vector<SoftBodyVec3>& solverPositions, const eng::Vec3& offset);

  // The published world positions of the loaded car by global index (empty before the first frame).
  static std::span<const eng::Vec3> PublishedWorldPositions();

  // The special ids as the driver uses them: -1 where the stored id is outside the vertex list.
  int UsableID(int id) const { return id >= 0 && id < static_cast<int>(verticesArray.size()) ? id : -1; }

 private:
  void CreateTexture();
  void CheckSpecialIDs();
  eng::Vec3 Published(int id) const {
    const Vertex& v = verticesArray[id];
    return {v.x, v.y, v.z};
  }
};
