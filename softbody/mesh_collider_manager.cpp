/*
 * Keeps one shared collision tree in step with the scene's colliders. InitFromScene compares the
 * colliders it finds with the tokens saved at the last build and returns early on a match;
 * otherwise it initialises each collider and calls Init, which reports out-of-range meshes,
 * gathers the triangle lists, records the tokens and rebuilds. The tree and the tokens are static
 * state and must be replaced together.
 */
#include "softbody/mesh_collider_manager.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "mods/mod_log.h"

namespace {

std::string MeshName(const SoftBodyMeshCollider& c) { return c.gameObject() ? c.gameObject()->name() : std::string(); }

// Refused triangles in red, a reach past the playable range in orange.
void ReportRange(const SoftBodyMeshCollider& c) {
  size_t refused = 0;
  float reach = 0;
  for (const auto& t : c.Triangles) {
    if (!SoftBodyCollisionTree::IsCollidable(t)) {
      // Refused triangles are left out of reach, so they do not also trigger the orange line.
      ++refused;
      continue;
    }
    for (const eng::Vec3* p : {&t.VertexID1, &t.VertexID2, &t.VertexID3})
      reach = std::fmax(reach, std::fmax(std::abs(p->x), std::fmax(std::abs(p->y), std::abs(p->z))));
  }
  if (refused > 0)
    ModLog::Red("World collision mesh '" + MeshName(c) + "': " + std::to_string(refused) +
                " triangles lie beyond 1000000000 m from the origin and do not collide");
  if (reach > SoftBodyMeshColliderManager2::kPlayableRange)
    ModLog::Log("World collision mesh '" + MeshName(c) + "' reaches " + std::to_string(static_cast<long long>(reach)) +
                    " m from the origin, beyond the playable 100000 m: its contacts are coarse",
                "orange");
}

}  // namespace

void SoftBodyMeshColliderManager2::Init(const std::vector<SoftBodyMeshCollider*>& colliders) {
  std::vector<std::span<const SoftBodyCollisionTree::Triangle>> lists;
  builtFrom_.clear();
  for (const auto* c : colliders) {
    if (!c) continue;
    ReportRange(*c);
    lists.push_back(c->Triangles);
    builtFrom_.push_back(c->AliveToken());
  }
  const auto t0 = std::chrono::steady_clock::now();
  tree.Build(lists);
  char line[160];
  std::snprintf(line, sizeof line, "World collisions: %zu triangles, tree of %zu nodes (%.1f MB) built in %.1f ms",
                tree.triangles().size(), tree.nodes().size(), tree.bytes() / 1e6,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  eng::Log::Info(line);
}

void SoftBodyMeshColliderManager2::InitFromScene() {
  std::vector<SoftBodyMeshCollider*> colliders;
  if (eng::World::Current()) colliders = eng::FindObjectsOfType<SoftBodyMeshCollider>();
  bool same = tree.built() && colliders.size() == builtFrom_.size();
  // Tokens are compared position by position: the same colliders found in another order (A, B,
  // then B, A) count as a change, while edited triangles under unchanged tokens do not.
  for (size_t i = 0; same && i < colliders.size(); ++i) same = colliders[i]->AliveToken() == builtFrom_[i];
  if (same) return;
  // Each collider is initialised first because Init reads its Triangles.
  for (auto* c : colliders) c->Init();
  Init(colliders);
}
