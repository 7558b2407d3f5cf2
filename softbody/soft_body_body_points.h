// SoftBodyBodyPoints: scene objects that ride on a body part (lamps, mirrors, camera points, detached
// rigid parts). Each point is bound once per load to its nearest frame triangle, with its forward and up
// directions; every frame, while the car is loaded, it is placed from the published world positions of
// its three corners and turned to look along the rebuilt forward with the rebuilt up.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "softbody/mesh_binding.h"
#include "softbody/soft_body_mesh.h"

class SoftBodyBodyPoints : public eng::Component {
 public:
  std::vector<eng::Transform*> Points;             // filled by the loader
  std::shared_ptr<const SoftBodyPartFrame> frame;  // the part's vertices and edges

  // Per point, in the model root's local space (this object's transform).
  std::vector<eng::Vec3> vertices, normals, ups;
  std::vector<CustomVerticesAdditionalParameters> verticesAdditionalParameters;

  // The published world positions (by global index) while the car is loaded; empty otherwise. Set by the
  // solver's driver; Update does nothing while it is unset or empty. Body meshes take their draw bounds
  // from it too (SoftBodyMesh::LateUpdate).
  static inline std::span<const eng::Vec3> (*PublishedPositions)() = nullptr;

  // Binds every point; nothing when Points is empty. False when the frame has no bindable triangle.
  bool Init(const SoftBodyRunOnMain& runOnMain = {});
  void Update() override;
  // Places every point from world positions by global index.
  void UpdatePoints(std::span<const eng::Vec3> worldPositions);
};
