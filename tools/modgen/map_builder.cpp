/*
 * Assembles a map model from simple shapes and writes the parameters of a flat map. Each shape
 * method looks up its node by name, takes the sub-mesh of its material and appends quads already
 * in map axes, leaving the node's matrix alone; Marker instead sets a node's matrix and adds no
 * mesh. The free functions supply the rotations for spawn and sun markers.
 */
#include "tools/modgen/map_builder.h"

#include <cmath>

#include "tools/modgen/xml.h"

namespace modgen {

// Searches the top level only. The nodes sit in a vector, so creating another node can invalidate
// a reference returned earlier: finish with one node before asking for the next.
Node& MapBuilder::NodeNamed(const std::string& name) {
  for (auto& n : model_.nodes)
    if (n.name == name) return n;
  model_.nodes.push_back(Node{});
  model_.nodes.back().name = name;
  return model_.nodes.back();
}

void MapBuilder::Ground(const std::string& node, const std::string& material, double x0, double y0, double x1,
                        double y1, double z, double uvMetres, bool uvAlongY) {
  SubMesh& s = NodeNamed(node).Sub(material);
  // Texture coordinates come from the map position, so neighbouring rectangles with the same scale
  // continue one pattern. uvMetres must not be 0.
  V2 uv0(x0 / uvMetres, y0 / uvMetres), uv1(x1 / uvMetres, y1 / uvMetres);
  if (uvAlongY) {
    // u across the strip (x), v along it (y), u from 0 to 1 across.
    uv0 = {0, y0 / uvMetres};
    uv1 = {1, y1 / uvMetres};
  }
  AddQuad(s, {x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}, {0, 0, 1}, uv0, uv1);
}

void MapBuilder::Box(const std::string& node, const std::string& material, const V3& lo, const V3& hi,
                     double uvMetres) {
  // A uvMetres of 0 or less passes scale 0, which stretches the texture once over each face.
  AddBox(NodeNamed(node).Sub(material), lo, hi, uvMetres > 0 ? 1.0 / uvMetres : 0, false);
}

void MapBuilder::Building(const V3& lo, const V3& hi) {
  // The facade repeats every 12 m both ways, so a wall 24 m long and 12 m high gets u from 0 to 2
  // and v from 0 to 1.
  AddWalls(NodeNamed("Buildings").Sub("facade"), lo, hi, 1.0 / 12);
  Ground("Roofs", "roof", lo.x, lo.y, hi.x, hi.y, hi.z, 8);
}

void MapBuilder::RaisedRim(const std::string& node, const std::string& material, double x0, double y0, double x1,
                           double y1, double h) {
  SubMesh& s = NodeNamed(node).Sub(material);
  // The texture repeats every 2 m along the wall and once over its height: a 10 m side gets u from
  // 0 to 5. The outward directions below are fixed, so x0 < x1 and y0 < y1 are needed for the
  // faces to look outwards.
  auto wall = [&](V3 a, V3 b, V3 out) {
    double len = glm::length(b - a);
    AddQuad(s, a, b, b + V3(0, 0, h), a + V3(0, 0, h), out, {0, 0}, {len / 2, 1});
  };
  wall({x0, y0, 0}, {x1, y0, 0}, {0, -1, 0});
  wall({x1, y0, 0}, {x1, y1, 0}, {1, 0, 0});
  wall({x1, y1, 0}, {x0, y1, 0}, {0, 1, 0});
  wall({x0, y1, 0}, {x0, y0, 0}, {-1, 0, 0});
}

void MapBuilder::Marker(const std::string& name, const V3& p, const M3& rotation) {
  NodeNamed(name).matrix = FileMatrixFromRotation(rotation, p);
}

void MapBuilder::Crossed(const std::string& node, const std::string& material, double x, double y, double z,
                         double w, double h) {
  SubMesh& s = NodeNamed(node).Sub(material);
  double r = w / 2;
  // Each plane twice (both faces), so the tree shows from every side with back faces culled.
  for (int k = 0; k < 2; ++k) {
    V3 a = k ? V3(x - r, y, z) : V3(x, y - r, z), b = k ? V3(x + r, y, z) : V3(x, y + r, z);
    V3 n = k ? V3(0, -1, 0) : V3(1, 0, 0);
    AddQuad(s, a, b, b + V3(0, 0, h), a + V3(0, 0, h), n, {0, 0}, {1, 1});
    // Starting from b puts u = 0 on the viewer's left again, so the picture is not mirrored from
    // behind.
    AddQuad(s, b, a, a + V3(0, 0, h), b + V3(0, 0, h), -n, {0, 0}, {1, 1});
  }
}

namespace {
constexpr double kDeg = 3.14159265358979323846 / 180.0;
}

M3 SpawnMarkerRotation(double headingDeg) {
  // Turning -y to the heading's direction (sin h, cos h) is a turn of 180° - h about z.
  const double a = (180 - headingDeg) * kDeg, c = std::cos(a), s = std::sin(a);
  // The marker's -y becomes (s, -c): heading 90 gives a = 90° and (1, 0), east; heading 180 gives
  // the identity.
  return M3(V3(c, s, 0), V3(-s, c, 0), V3(0, 0, 1));
}

M3 SunMarkerRotation(double azimuthDeg, double elevationDeg) {
  const double az = azimuthDeg * kDeg, el = elevationDeg * kDeg;
  const V3 light(std::cos(el) * std::sin(az), std::cos(el) * std::cos(az), -std::sin(el));
  // z against the light, x level, y completing a right-handed frame (towards the sky).
  const V3 z = -light, x = glm::normalize(glm::cross(V3(0, 0, 1), z)), y = glm::cross(z, x);
  return M3(x, y, z);
}

std::string FlatMapParameters(const std::string& title, const std::vector<std::string>& materials) {
  XmlElement root("parameters");
  root.Add("title").Text(title);
  auto& st = root.Add("material_surface_types");
  for (const auto& mat : materials) st.Add("material_surface_type").Attr("material", mat).Attr("type", "asphalt");
  root.Add("objects_without_collision");
  root.Add("invisible_objects");
  root.Add("environment")
      .Attr("is_sun_active", "true")
      .Attr("sun_lighting_color_r", 1.0, 3)
      .Attr("sun_lighting_color_g", 0.97, 3)
      .Attr("sun_lighting_color_b", 0.9, 3)
      .Attr("sun_intensity", 1.0, 3)
      .Attr("is_sun_with_flare", "false")
      .Attr("environment_lighting_intensity", 0.4, 3)
      .Attr("is_environment_fog_active", "false");
  // Takes the first material, so the list must not be empty.
  root.Add("material_settings").Add("material_setting").Attr("material", materials.front()).Attr("type", "Diffuse");
  return root.Document();
}

}  // namespace modgen
