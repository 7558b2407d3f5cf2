// The template car's body model: the box's faces cut into cells of at most 25 cm (so the mesh follows
// the frame's dents), windows as their own objects on the upper band of each face, lamp patches just
// in front of the faces, and the markers for the exhaust, the cameras and the lamps.
#include <algorithm>
#include <map>

#include "tools/modgen/car_shape.h"
#include "tools/modgen/template_car.h"

namespace modgen::car {
std::vector<Material> CarPalette();
}

namespace modgen::tmpl {

namespace {

constexpr double kCell = 0.25;

// One window on a face: a rectangle in face coordinates (metres along u and v from the face's origin).
struct Window {
  std::string node;
  double u0, u1, v0, v1;
};

class BodyBuilder {
 public:
  Node& node(const std::string& name) {
    auto it = nodes_.find(name);
    if (it != nodes_.end()) return it->second;
    order_.push_back(name);
    Node& n = nodes_[name];
    n.name = name;
    return n;
  }

  // A face from `o` spanning `du` and `dv`, facing `outward`, cut into cells; the cells inside the
  // window are glass on the window's own object, the rest `material` on the shell, lined on the inside
  // (faces are one-sided) so the cabin view sees walls.
  void Face(const V3& o, const V3& du, const V3& dv, const V3& outward, const std::string& material,
            const Window* window = nullptr) {
    const double lu = glm::length(du), lv = glm::length(dv);
    std::vector<double> ub = {0, lu}, vb = {0, lv};
    if (window) {
      ub.insert(ub.end(), {window->u0, window->u1});
      vb.insert(vb.end(), {window->v0, window->v1});
    }
    const std::vector<double> us = car::Subdivide(ub, kCell), vs = car::Subdivide(vb, kCell);
    const V3 eu = du / lu, ev = dv / lv;
    for (size_t i = 0; i + 1 < us.size(); ++i)
      for (size_t j = 0; j + 1 < vs.size(); ++j) {
        const double uc = 0.5 * (us[i] + us[i + 1]), vc = 0.5 * (vs[j] + vs[j + 1]);
        const bool glass = window && uc > window->u0 && uc < window->u1 && vc > window->v0 && vc < window->v1;
        SubMesh& s = glass ? node(window->node).Sub("glass") : node("body_shell").Sub(material);
        auto at = [&](double u, double v) { return o + eu * u + ev * v; };
        const V3 a = at(us[i], vs[j]), b = at(us[i + 1], vs[j]), c = at(us[i + 1], vs[j + 1]), d = at(us[i], vs[j + 1]);
        const V2 uv0(us[i] / 2, vs[j] / 2), uv1(us[i + 1] / 2, vs[j + 1] / 2);
        AddQuad(s, a, b, c, d, outward, uv0, uv1);
        if (!glass) AddQuad(node("body_shell").Sub("interior"), a, b, c, d, -outward, uv0, uv1);
      }
  }

  // A lamp patch 4 mm in front of a face and its marker 1 cm further out, looking along `outward`.
  void Lamp(const std::string& material, const std::string& marker, const V3& centre, double w, double h,
            const V3& outward) {
    const V3 across = glm::normalize(glm::cross(V3(0, 1, 0), outward)) * (w / 2), up(0, h / 2, 0);
    const V3 c = centre + outward * 0.004;
    AddQuad(node("body_shell").Sub(material), c - across - up, c + across - up, c + across + up, c - across + up,
            outward);
    if (!marker.empty()) Marker(marker, centre + outward * 0.014, outward);
  }

  // An empty at a design position looking along a design direction (design car space has x flipped).
  void Marker(const std::string& name, const V3& designPos, const V3& designForward) {
    Node m;
    m.name = name;
    m.matrix = CarNodeMatrix(DesignToCar(designPos), DesignToCar(designForward), {0, 1, 0});
    markers_.push_back(m);
  }

  Model Finish() {
    Model m;
    for (const auto& name : order_) m.nodes.push_back(nodes_[name]);
    for (const auto& n : markers_) m.nodes.push_back(n);
    std::vector<std::string> used;
    for (const auto& n : m.nodes)
      for (const auto& s : n.subs) used.push_back(s.material);
    for (Material mat : car::CarPalette()) {
      if (std::find(used.begin(), used.end(), mat.name) == used.end()) continue;
      if (mat.name == "body1") mat.texture.clear();  // plain paint: the player's colour shows as it is
      m.AddMaterial(mat);
    }
    return m;
  }

 private:
  std::map<std::string, Node> nodes_;
  std::vector<std::string> order_;
  std::vector<Node> markers_;
};

}  // namespace

Model BuildTemplateModel(const BoxCar& b) {
  BodyBuilder m;
  const double hw = b.halfWidth, hl = b.halfLength, y0 = kFloorY, h = b.roofY - kFloorY;
  const double winLow = b.beltY - y0, winHigh = h - 0.1;
  // Front and back: u across the car (towards the car's right seen from outside), v up.
  const Window screen{"glass_windshield", 0.12, 2 * hw - 0.12, winLow, winHigh};
  const Window rear{"glass_rear", 0.12, 2 * hw - 0.12, winLow, winHigh};
  m.Face({hw, y0, hl}, {-2 * hw, 0, 0}, {0, h, 0}, {0, 0, 1}, "body1", &screen);
  m.Face({-hw, y0, -hl}, {2 * hw, 0, 0}, {0, h, 0}, {0, 0, -1}, "body1", &rear);
  // Sides: u along the car, v up.
  const Window left{"glass_left", 0.35, 2 * hl - 0.35, winLow, winHigh};
  const Window right{"glass_right", 0.35, 2 * hl - 0.35, winLow, winHigh};
  m.Face({hw, y0, -hl}, {0, 0, 2 * hl}, {0, h, 0}, {1, 0, 0}, "body1", &left);
  m.Face({-hw, y0, hl}, {0, 0, -2 * hl}, {0, h, 0}, {-1, 0, 0}, "body1", &right);
  m.Face({-hw, b.roofY, -hl}, {2 * hw, 0, 0}, {0, 0, 2 * hl}, {0, 1, 0}, "body1");
  m.Face({hw, y0, -hl}, {-2 * hw, 0, 0}, {0, 0, 2 * hl}, {0, -1, 0}, "trim");

  // Lamps in the band between the floor and the windows.
  const double band0 = y0 + 0.08, band = std::max(0.12, winLow - 0.13), row = band / 3;
  for (int side : {1, -1}) {
    const std::string sn = side > 0 ? "left" : "right";
    const double x = side * (hw - 0.25);
    m.Lamp("lamp_head", "light_head_" + sn, {x, band0 + row, hl}, 0.3, 2 * row, {0, 0, 1});
    m.Lamp("lamp_turn_front_" + sn, "light_turn_front_" + sn, {side * (hw - 0.06), band0 + row, hl}, 0.08, 2 * row,
           {0, 0, 1});
    const V3 back(0, 0, -1);
    m.Lamp("lamp_brake", "light_brake_" + sn, {x, band0 + 2.5 * row, -hl}, 0.3, row, back);
    m.Lamp("lamp_tail", "light_tail_" + sn, {x, band0 + 1.5 * row, -hl}, 0.3, row, back);
    m.Lamp("lamp_turn_rear_" + sn, "light_turn_rear_" + sn, {x, band0 + 0.5 * row, -hl}, 0.3, row, back);
  }
  m.Lamp("lamp_reverse", "light_reverse", {0, band0 + 0.5 * row, -hl}, 0.2, row, {0, 0, -1});

  m.Marker("exhaust", {hw * 0.5, y0 + 0.05, -hl - 0.03}, {0, 0, -1});
  m.Marker("cam_front", {0, b.beltY, hl + 0.1}, {0, 0, 1});
  m.Marker("cam_back", {0, b.roofY - 0.1, -hl - 0.1}, {0, 0, -1});
  m.Marker("cam_cabin", {hw * 0.45, b.beltY + 0.2, hl * 0.3}, {0, 0, 1});
  return m.Finish();
}

}  // namespace modgen::tmpl
