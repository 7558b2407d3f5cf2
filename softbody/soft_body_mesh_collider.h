// SoftBodyMeshCollider: a static world mesh the soft-body car collides with, as world-space triangles
// with a surface type. The map loader adds it to world mesh objects; the first car load on a map runs
// Init on every collider in the scene and builds the collision tree from all of them
// (mesh_collider_manager.h). The triangles are not updated afterwards: a mesh that moves later is not
// followed.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/mesh.h"

class SoftBodyMeshCollider : public eng::Component {
 public:
  struct Triangle {
    eng::Vec3 VertexID1, VertexID2, VertexID3;  // world-space corners in the mesh's index order
    eng::Vec3 CenterPosition;                   // their mean
    int SurfaceType = 3;
  };

  // 0 grass, 1 sand, 2 dirt, 3 asphalt; indexes the surface frictions {0.6, 0.7, 0.8, 1.0}. A value
  // outside 0..3 is taken as 3 when the triangles are made.
  int SurfaceType = 3;
  std::vector<eng::Vec3> Vertices;  // world space
  std::vector<Triangle> Triangles;

  // Reads the mesh of the object's MeshFilter through its world matrix. Nothing without a mesh.
  void Init();
  // The same from a given mesh and matrix. Index triples that reach outside the vertex list and triangles
  // with a non-finite corner are skipped: mod meshes are untrusted.
  void InitFromMesh(const eng::Mesh& mesh, const eng::Mat4& localToWorld);
  // The same from world-space points and an index list.
  void InitFromTriangles(const std::vector<eng::Vec3>& worldVertices, const std::vector<uint32_t>& indices);
};
