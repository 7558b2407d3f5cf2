/*
 * Turns a mesh into world-space triangles through a chain in which Init finds the mesh and its
 * matrix, InitFromMesh moves the points to world space, and InitFromTriangles filters and stores
 * the result.
 */
#include "softbody/soft_body_mesh_collider.h"

#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"

void SoftBodyMeshCollider::Init() {
  // Cleared before the mesh check, so a collider without a mesh ends up empty and keeps nothing
  // from an earlier Init.
  Vertices.clear();
  Triangles.clear();
  auto* filter = gameObject()->GetComponent<eng::MeshFilter>();
  if (!filter || !filter->sharedMesh) return;
  InitFromMesh(*filter->sharedMesh, transform()->localToWorldMatrix());
}

void SoftBodyMeshCollider::InitFromMesh(const eng::Mesh& mesh, const eng::Mat4& localToWorld) {
  std::vector<eng::Vec3> world;
  world.reserve(mesh.vertices().size());
  for (const auto& v : mesh.vertices()) world.push_back(eng::TransformPoint(localToWorld, v));
  InitFromTriangles(world, mesh.triangles());
}

void SoftBodyMeshCollider::InitFromTriangles(const std::vector<eng::Vec3>& worldVertices,
                                             const std::vector<uint32_t>& indices) {
  Vertices = worldVertices;
  Triangles.clear();
  const int surface = SurfaceType >= 0 && SurfaceType <= 3 ? SurfaceType : 3;
  const size_t nv = Vertices.size();
  Triangles.reserve(indices.size() / 3);
  // Testing i + 2 drops an incomplete last triple: 7 indices give at most two triangles, fewer
  // than 3 give none.
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= nv || b >= nv || c >= nv) continue;
    const eng::Vec3 &p1 = Vertices[a], &p2 = Vertices[b], &p3 = Vertices[c];
    if (!eng::IsFinite(p1) || !eng::IsFinite(p2) || !eng::IsFinite(p3)) continue;
    Triangles.push_back({p1, p2, p3, (p1 + p2 + p3) / 3.0f, surface});
  }
}
