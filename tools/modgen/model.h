// A model as the generator builds it before it is written as COLLADA: materials, and a tree of
// nodes, each with an optional triangle mesh split into sub-meshes by material. Triangles are kept
// with outward normals and counter-clockwise corners seen from outside (file axes), which the reader
// turns into front faces.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "tools/modgen/geom.h"

namespace modgen {

struct Material {
  std::string name;                  // id and name in the file
  glm::dvec4 color{1, 1, 1, 1};      // alpha below 1 gives a transparent shader
  std::string texture;               // image file in the mod folder, or empty
};

struct Corner {
  V3 p;
  V3 n;
  V2 uv;
};

struct SubMesh {
  std::string material;
  std::vector<Corner> corners;  // three per triangle
};

struct Node {
  std::string name;
  FileMatrix matrix = IdentityMatrix();
  std::deque<SubMesh> subs;  // empty: a marker (empty object)
  std::vector<Node> children;

  // The sub-mesh of a material, created on first use; the reference stays valid as more are added.
  SubMesh& Sub(const std::string& material);
  size_t TriangleCount() const;  // this node and below
};

struct Model {
  std::vector<Material> materials;
  std::vector<Node> nodes;

  void AddMaterial(const Material& m);
  bool HasMaterial(const std::string& name) const;
  size_t TriangleCount() const;
};

// Mesh building. Each helper orients its triangles by the given outward direction.
void AddTriangle(SubMesh& s, const Corner& a, const Corner& b, const Corner& c);
// A flat triangle facing `outward` (normal from the corners, flipped to agree).
void AddFlatTriangle(SubMesh& s, V3 a, V3 b, V3 c, const V3& outward, V2 ua = {0, 0}, V2 ub = {1, 0},
                     V2 uc = {0, 1});
// A flat quad a-b-c-d (in order around it) facing `outward`, uv over the unit square.
void AddQuad(SubMesh& s, const V3& a, const V3& b, const V3& c, const V3& d, const V3& outward,
             V2 uv0 = {0, 0}, V2 uv1 = {1, 1});
// An axis-aligned box with outward faces; uv scaled by `uvScale` per metre (0: unit square per face).
void AddBox(SubMesh& s, const V3& lo, const V3& hi, double uvScale = 0, bool withBottom = true);
// The four vertical sides of that box alone.
void AddWalls(SubMesh& s, const V3& lo, const V3& hi, double uvScale = 0);

// Turns a whole model by the proper rotation `r` about the file origin. A node at the identity stays
// there: its corners and normals are turned, and its children by the same rule. Any other node has its
// matrix turned and keeps what lies in its own axes, so an object that turns about its own axis (a
// steering wheel, a needle) or looks along it (a marker) does so in the turned model too.
void TurnModel(Model& m, const M3& r);

}  // namespace modgen
