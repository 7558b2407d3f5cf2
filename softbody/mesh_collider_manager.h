// The scene's world-collision tree, shared by every car and every car slot. A car load asks for it
// (InitFromScene); it is built from the scene's SoftBodyMeshColliders when they differ from those of the
// last build and reused otherwise, so a map's triangles are read and sorted once per map load rather
// than once per car load. Colliders are told apart by their liveness tokens, which the manager keeps
// alive: a collider made later can never pass for a destroyed one.
//
// Meshes out of range are reported per collider in the mod log: triangles beyond the tree's
// kMaxCoordinate are refused in red; a mesh reaching beyond kPlayableRange gets an orange line.
#pragma once

#include <memory>
#include <vector>

#include "softbody/collision_tree.h"

class SoftBodyMeshColliderManager2 {
 public:
  static inline SoftBodyCollisionTree tree;
  // Past 100 km a float corner moves in steps of about 1 cm, the size of one step's push-out.
  static constexpr float kPlayableRange = 1e5f;

  // Builds the tree from the colliders' triangles, in collider order (their Init already done).
  static void Init(const std::vector<SoftBodyMeshCollider*>& colliders);
  // The solver build's step: unless the tree was built from exactly the active colliders of the current
  // world, Init each of them and build the tree from them.
  static void InitFromScene();
  static const SoftBodyCollisionTree::Node* _mainTrianglesGroup() {
    return tree.nodes().empty() ? nullptr : &tree.nodes()[0];
  }

 private:
  static inline std::vector<std::shared_ptr<bool>> builtFrom_;
};
