// SoftBodyMesh: a visual mesh of a body part bound to the part's frame, so the body shader rebuilds every
// vertex, normal and tangent from three frame vertices read from the published vertex texture.
//
// Init (called on the car loader's task, after the solver build) reads the mesh on the main thread,
// binds every vertex in parallel on the task (or takes the binding cached for PartName + " : " + object
// name, which lives for the whole process), and on the main thread writes the binding into the mesh's
// channels (position: corner global ids; normal: position coefficients; tangent: normal-point
// coefficients and tangent w; colour: tangent-point coefficients and 0), sets "_Cull" on the renderer's
// materials and moves the object to the world origin: the shader produces world positions.
//
// How the car loader uses it, per mesh of a body part (the frame is made once per part and spring set,
// and shared, so the part's triangles and their search tree are built once):
//
//   auto frame = SoftBodyPartFrame::FromRecords(partVertices, partEdges);  // or a wheel's springs
//   auto* m = meshObject->AddComponent<SoftBodyMesh>();
//   m->PartName = folder.Info + " : " + partName;
//   m->frame = frame;
//   ...                      // after SoftBodyShaderSpringsController::Init
//   m->Init(runOnMain);      // on the loader's task; runOnMain is the loader's blocking main-thread action
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/mesh_renderer.h"
#include "softbody/mesh_binding.h"

// Runs an action on the main thread and returns once it has run (the loader's blocking main-thread
// action); empty runs it in place (tests, tools, the main thread itself).
using SoftBodyRunOnMain = std::function<void(const std::function<void()>&)>;

class SoftBodyMesh : public eng::Component {
 public:
  using Binding = std::vector<VerticesAdditionalParameters>;

  eng::MeshFilter* MeshFilter = nullptr;        // null: the object's own
  std::vector<eng::MaterialPtr> materials;       // the renderer's shared materials, taken when the channels are written
  std::string PartName;                          // folder description + " : " + part name; empty: never cached
  std::shared_ptr<const SoftBodyPartFrame> frame;  // the part's vertices and this mesh's springs

  std::shared_ptr<const Binding> verticesAdditionalParameters;
  std::vector<eng::Vec3> vertices, normals;  // the mesh's data read at bind time (empty when cached)
  std::vector<eng::Vec4> tangents;
  bool lastInitUsedCache = false;

  // Where the body is drawn: the frame vertices (global ids) the binding uses, and how far the mesh
  // reached beyond their box at rest. Every frame while the car is loaded, the renderer's world bounds
  // become the box of those vertices' published positions grown by 1.5 times the reach plus 5 cm, so the
  // car is culled and its glass sorted where it is, not where it was loaded.
  std::vector<int32_t> cornerGlobalIDs;
  float boundsReach = 0;

  // Returns false when nothing was bound (no mesh, or no bindable frame triangle); the mesh is then left
  // as it was and a red line goes to the mod log.
  bool Init(const SoftBodyRunOnMain& runOnMain = {});

  void LateUpdate() override;
  void OnDestroy() override;
  // The renderer's world bounds from world positions by global index; false (bounds untouched) when
  // none of the corners is among them.
  bool UpdateBounds(std::span<const eng::Vec3> worldPositions);

  // For every mesh vertex: its world position rebuilt from the solver's positions (solver coordinates,
  // minus `offset`) and the mean velocity of its three corners.
  void GetCurrentVerticesParams(std::span<const eng::Vec3> solverPositions, std::span<const eng::Vec3> velocities,
                                const eng::Vec3& offset, std::vector<eng::Vec3>& currentVerticesPositions,
                                std::vector<eng::Vec3>& currentVerticesVelocities) const;

  // The frame triangles of a spring set.
  static std::vector<SoftBodyFrameTriangle> GetFullTrianglesFromSprings(const SoftBodyPartFrame& f) {
    return f.Triangles();
  }

  // "_Cull" for an object: 1 when its world transform mirrors (an odd number of negative scale factors
  // along the parent chain), else 2.
  static int CullFor(const eng::Transform& t);

  // The process-wide binding cache.
  static std::shared_ptr<const Binding> CachedBinding(const std::string& key);
  static void ClearCache();
  std::string CacheKey() const;

 private:
  // The corners' global ids and the reach (see cornerGlobalIDs), from the binding and the rest frame.
  void MeasureReach(const Binding& binding, std::vector<int32_t>& cornerIDs, float& reach) const;
  static inline std::mutex cacheMutex_;
  static inline std::map<std::string, std::shared_ptr<const Binding>> _cachedInfo;
};
