// The car's visible models. The skin is cut along the part boundaries of OwnerOf, so the parts fit
// edge to edge; glass panes, lamps, the grille and the dashboard are their own materials (and the
// panes their own objects, which the glass sections of the frames name). Markers for the exhaust,
// the camera points, the lamps and the mirror cameras are empty objects posed in design car space.
// Everything here is in design axes (geom.h); BuildCar turns the models into the file axes.
#include <cmath>
#include <functional>

#include "tools/modgen/car_parts.h"
#include "tools/modgen/car_shape.h"

namespace modgen::car {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLiningDepth = 0.012;  // metres between the skin and its inside lining
constexpr double kMirrorGlassTurn = 15 * kPi / 180;  // side mirror glass towards the car's centre line

V3 SkinNormal(double z, double s, int side) {
  const double dz = 1e-3, ds = 1e-3;
  V3 a = Skin(z + dz, s, side) - Skin(z - dz, s, side);
  V3 b = Skin(z, std::min(1.0, s + ds), side) - Skin(z, std::max(0.0, s - ds), side);
  V3 n = glm::cross(a, b);
  double len = glm::length(n);
  if (len < 1e-12) return V3(0, s < 0.5 ? 1 : -1, 0);
  n /= len;
  V3 p = Skin(z, s, side);
  if (glm::dot(n, p - V3(0, 0.75, z)) < 0) n = -n;
  return n;
}

Node& NodeFor(std::map<std::string, Node>& nodes, std::vector<std::string>& order, const std::string& name) {
  auto it = nodes.find(name);
  if (it != nodes.end()) return it->second;
  order.push_back(name);
  Node& n = nodes[name];
  n.name = name;
  return n;
}

std::string GlassNodeName(Part p) {
  switch (p) {
    case kBody: return "glass_windshield";
    case kTrunk: return "glass_rear";
    default: return std::string("glass_") + PartName(p);
  }
}

void AddMarker(Node& parent, const std::string& name, const V3& carPos, const V3& forward, const V3& up = {0, 1, 0}) {
  Node m;
  m.name = name;
  m.matrix = CarNodeMatrix(carPos, forward, up);
  parent.children.push_back(m);
}

// Marker at a design position, looking along a design car space direction.
void AddMarkerAt(Node& parent, const std::string& name, const V3& designPos, const V3& carForward) {
  AddMarker(parent, name, DesignToCar(designPos), carForward);
}

struct SkinGrid {
  std::vector<double> zs, ss;
};

SkinGrid MakeGrid(bool light) {
  SkinGrid g;
  g.zs = Subdivide({-kHalfLength, -1.72, -1.58, -1.02, -0.95, -0.85, -0.79, -0.06, 0, 0.06, 0.30, 0.82, 0.88, 0.92,
                    0.95, 1.68, kHalfLength},
                   light ? 0.16 : 0.09);
  g.ss = Subdivide({0, 0.19, kSRoofEdge, 0.235, 0.41, kSBelt, kSSill, kSFloorEdge, 1}, light ? 0.07 : 0.035);
  return g;
}

Corner SkinCorner(double z, double s, int side) {
  return {Skin(z, s, side), SkinNormal(z, s, side), V2((z + kHalfLength) / (2 * kHalfLength), 1 - s)};
}

}  // namespace

// Builds every part's skin into `nodes` (by part), named "<part>_shell" and glass panes.
void BuildSkin(bool light, std::map<Part, std::map<std::string, Node>>& nodes,
               std::map<Part, std::vector<std::string>>& order, bool singlePart) {
  SkinGrid g = MakeGrid(light);
  auto owner = [&](Part p) { return singlePart ? kBody : p; };
  auto target = [&](Part p, const std::string& mat) -> SubMesh& {
    std::string nodeName = mat == "glass" ? GlassNodeName(p) : std::string(PartName(p)) + "_shell";
    Part o = owner(p);
    return NodeFor(nodes[o], order[o], nodeName).Sub(mat);
  };
  for (int side : {1, -1}) {
    for (size_t i = 0; i + 1 < g.zs.size(); ++i) {
      for (size_t j = 0; j + 1 < g.ss.size(); ++j) {
        double z0 = g.zs[i], z1 = g.zs[i + 1], s0 = g.ss[j], s1 = g.ss[j + 1];
        double zc = 0.5 * (z0 + z1), sc = 0.5 * (s0 + s1);
        Part p = OwnerOf(zc, sc, side);
        std::string mat = SkinMaterial(p, zc, sc);
        SubMesh& sm = target(p, mat);
        Corner a = SkinCorner(z0, s0, side), b = SkinCorner(z1, s0, side), c = SkinCorner(z1, s1, side),
               d = SkinCorner(z0, s1, side);
        if (glm::length(glm::cross(b.p - a.p, c.p - a.p)) > 1e-10) AddTriangle(sm, a, b, c);
        if (glm::length(glm::cross(c.p - a.p, d.p - a.p)) > 1e-10) AddTriangle(sm, a, c, d);
        // The skin is one-sided: everything but the glass is lined on the inside, so the cabin view
        // sees the roof lining, the pillars and the door insides instead of the street through them.
        if (mat == "glass" || sc >= kSFloorEdge) continue;
        SubMesh& lining = target(p, sc < kSRoofEdge ? "headliner" : "interior");
        auto inside = [](Corner k) {
          k.p -= k.n * kLiningDepth;
          k.n = -k.n;
          return k;
        };
        if (glm::length(glm::cross(b.p - a.p, c.p - a.p)) > 1e-10) AddTriangle(lining, inside(a), inside(c), inside(b));
        if (glm::length(glm::cross(c.p - a.p, d.p - a.p)) > 1e-10) AddTriangle(lining, inside(a), inside(d), inside(c));
      }
    }
  }
  // Caps: strips between the left and right section points at the same s, split into columns.
  for (bool front : {true, false}) {
    double z = front ? kHalfLength : -kHalfLength;
    V3 outward(0, 0, front ? 1 : -1);
    const int cols = light ? 12 : 24;
    for (size_t j = 0; j + 1 < g.ss.size(); ++j) {
      double s0 = g.ss[j], s1 = g.ss[j + 1];
      V3 l0 = Skin(z, s0, 1), l1 = Skin(z, s1, 1), r0 = Skin(z, s0, -1), r1 = Skin(z, s1, -1);
      for (int c = 0; c < cols; ++c) {
        double t0 = double(c) / cols, t1 = double(c + 1) / cols;
        V3 a = glm::mix(l0, r0, t0), b = glm::mix(l0, r0, t1), cc = glm::mix(l1, r1, t1), d = glm::mix(l1, r1, t0);
        V3 centre = (a + b + cc + d) * 0.25;
        Part p;
        std::string mat = CapMaterial(front, centre.x, centre.y, &p, 0.5 * (s0 + s1));
        SubMesh& sm = target(p, mat);
        auto uvOf = [&](const V3& q) { return V2(0.5 + q.x / 2.0, q.y / 1.5); };
        AddFlatTriangle(sm, a, b, cc, outward, uvOf(a), uvOf(b), uvOf(cc));
        AddFlatTriangle(sm, a, cc, d, outward, uvOf(a), uvOf(cc), uvOf(d));
      }
    }
  }
}

namespace {

void AddTorus(SubMesh& s, const V3& centre, double R, double r, int segs, int sides) {
  auto pt = [&](int i, int k) {
    double a = 2 * kPi * i / segs, b = 2 * kPi * k / sides;
    V3 dir(std::cos(a), std::sin(a), 0);
    V3 n = dir * std::cos(b) + V3(0, 0, std::sin(b));
    return Corner{centre + dir * R + n * r, n, V2(double(i) / segs, double(k) / sides)};
  };
  for (int i = 0; i < segs; ++i)
    for (int k = 0; k < sides; ++k) {
      Corner a = pt(i, k), b = pt(i + 1, k), c = pt(i + 1, k + 1), d = pt(i, k + 1);
      AddTriangle(s, a, b, c);
      AddTriangle(s, a, c, d);
    }
}

// The cluster in front of the driver: a face at z = kClusterZ between these bounds (design x, y).
constexpr double kClusterX0 = 0.12, kClusterX1 = 0.62, kClusterY0 = 0.90, kClusterY1 = 1.025, kClusterZ = 0.47;
V3 ClusterPoint(double u, double v, double dz = 0) {
  return {kClusterX1 - u * (kClusterX1 - kClusterX0), kClusterY0 + v * (kClusterY1 - kClusterY0), kClusterZ - dz};
}

void AddInterior(std::vector<Node>& extra) {
  Node interior;
  interior.name = "interior";
  SubMesh& in = interior.Sub("interior");
  // Dashboard, seats, rear bench, parcel shelf.
  // The dashboard's top steps down at the sides (far down on the passenger's), so the driver sees both
  // side mirrors over it.
  AddBox(in, {-0.10, 0.74, 0.48}, {0.74, 0.90, 0.80});
  AddBox(in, {-0.74, 0.74, 0.48}, {-0.10, 0.82, 0.80});
  AddBox(in, {-0.10, 0.90, 0.48}, {0.64, 0.98, 0.80}, 0, false);
  AddBox(in, {0.17, 0.30, -0.35}, {0.57, 0.50, 0.10});
  AddBox(in, {0.19, 0.50, -0.42}, {0.55, 1.12, -0.30});
  AddBox(in, {-0.57, 0.30, -0.35}, {-0.17, 0.50, 0.10});
  AddBox(in, {-0.55, 0.50, -0.42}, {-0.19, 1.12, -0.30});
  // The rear bench sits on the raised floor over the rear wheel arches.
  AddBox(in, {-0.66, 0.69, -1.05}, {0.66, 0.86, -0.65});
  AddBox(in, {-0.66, 0.86, -1.08}, {0.66, 1.25, -0.96});
  // Instrument cluster face, facing the driver (-z).
  SubMesh& dash = interior.Sub("dashboard");
  AddQuad(dash, ClusterPoint(0, 0), ClusterPoint(1, 0), ClusterPoint(1, 1), ClusterPoint(0, 1), {0, 0, -1}, {0, 0},
          {1, 1});
  extra.push_back(interior);

  // Steering wheel: centred on its object, turning about the object's own z axis (the column).
  Node wheel;
  wheel.name = "steering_wheel";
  wheel.matrix = TranslationMatrix({0.37, 0.97, 0.30});
  SubMesh& sw = wheel.Sub("trim");
  AddTorus(sw, {0, 0, 0}, 0.17, 0.018, 24, 6);
  AddBox(sw, {-0.17, -0.015, -0.01}, {0.17, 0.015, 0.01});
  AddBox(sw, {-0.015, -0.17, -0.01}, {0.015, 0.0, 0.01});
  AddBox(sw, {-0.04, -0.04, -0.02}, {0.04, 0.04, 0.02});
  extra.push_back(wheel);

  // Interior mirror under the top of the windscreen, its glass towards the driver; the scene makes the
  // glass reflect the car's surroundings.
  Node mirror;
  mirror.name = "interior_mirror";
  SubMesh& mirrorHousing = mirror.Sub("trim");
  AddBox(mirrorHousing, {-0.12, 1.27, 0.37}, {0.12, 1.345, 0.40});
  AddBox(mirrorHousing, {-0.012, 1.345, 0.38}, {0.012, 1.40, 0.395});
  AddQuad(mirror.Sub("mirror_glass_inner"), {0.11, 1.278, 0.368}, {-0.11, 1.278, 0.368}, {-0.11, 1.337, 0.368},
          {0.11, 1.337, 0.368}, {0, 0, -1});
  extra.push_back(mirror);

  // Needles: pointing up (+y) from their pivot, turned by the dashboard about their own z axis.
  struct N {
    const char* name;
    double u, v, len;
  };
  for (const N& n : {N{"needle_speed", 0.25, 0.5, 0.048}, N{"needle_tacho", 0.75, 0.5, 0.048},
                     N{"needle_fuel", 0.5, 0.42, 0.026}}) {
    Node nd;
    nd.name = n.name;
    nd.matrix = TranslationMatrix(ClusterPoint(n.u, n.v, 0.004));
    SubMesh& m = nd.Sub("dashboard_arrow");
    const double w = 0.004;
    AddQuad(m, {w, -0.008, 0}, {-w, -0.008, 0}, {-w, n.len, 0}, {w, n.len, 0}, {0, 0, -1}, {0, 0}, {1, 1});
    extra.push_back(nd);
  }
  // Indicator lamps on the cluster, hidden until their state is on.
  struct I {
    const char* name;
    const char* mat;
    double u, v;
  };
  for (const I& i : {I{"ind_turn_left", "ind_green", 0.42, 0.86}, I{"ind_turn_right", "ind_green", 0.58, 0.86},
                     I{"ind_marker", "ind_green", 0.44, 0.14}, I{"ind_low_beam", "ind_green", 0.50, 0.14},
                     I{"ind_high_beam", "ind_blue", 0.56, 0.14}, I{"ind_handbrake", "ind_red", 0.44, 0.72},
                     I{"ind_fuel", "ind_amber", 0.56, 0.72}}) {
    Node nd;
    nd.name = i.name;
    V3 c = ClusterPoint(i.u, i.v, 0.003);
    nd.matrix = TranslationMatrix(c);
    const double h = 0.007;
    AddQuad(nd.Sub(i.mat), {h, -h, 0}, {-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {0, 0, -1});
    extra.push_back(nd);
  }
}

void AddMirror(Node& shell, int side) {
  SubMesh& housing = shell.Sub("body2");
  double x0 = side > 0 ? 0.86 : -1.02, x1 = side > 0 ? 1.02 : -0.86;
  AddBox(housing, {x0, 0.88, 0.76}, {x1, 0.98, 0.84});
  // Stalk to the door frame.
  double sx0 = side > 0 ? 0.80 : -0.88, sx1 = side > 0 ? 0.88 : -0.80;
  AddBox(housing, {sx0, 0.90, 0.79}, {sx1, 0.93, 0.82});
  // The glass shows the mirror camera of its side (a material the scene reserves by name).
  // Turned towards the driver by kMirrorGlassTurn: its outer edge stands further back.
  SubMesh& glass = shell.Sub(side > 0 ? "mirror_glass_left" : "mirror_glass_right");
  const double back = 0.14 * std::sin(kMirrorGlassTurn);
  const double z0 = side > 0 ? 0.759 : 0.759 - back, z1 = side > 0 ? 0.759 - back : 0.759;
  AddQuad(glass, {x0 + 0.01, 0.89, z0}, {x1 - 0.01, 0.89, z1}, {x1 - 0.01, 0.97, z1}, {x0 + 0.01, 0.97, z0},
          {0, 0, -1});
}

}  // namespace

std::map<std::string, Model> BuildCarModels(bool light, const std::vector<Material>& palette) {
  std::map<Part, std::map<std::string, Node>> nodes;
  std::map<Part, std::vector<std::string>> order;
  BuildSkin(light, nodes, order, light);

  std::map<Part, std::vector<Node>> extra;
  AddInterior(extra[kBody]);

  // Mirrors: their own parts on the full car, part of the body on the light car.
  for (int side : {1, -1}) {
    Part p = side > 0 ? kMirrorLeft : kMirrorRight;
    Part o = light ? kBody : p;
    Node& shell = NodeFor(nodes[o], order[o], std::string(PartName(p)) + "_shell");
    AddMirror(shell, side);
    // Mirror camera, looking back from the mirror face along the driver's view reflected in the glass
    // (the driver sits on the left: the right mirror looks further out).
    AddMarkerAt(shell, side > 0 ? "cam_mirror_left" : "cam_mirror_right", {side * 0.94, 0.93, 0.70},
                side > 0 ? V3(-0.2, -0.15, -1) : V3(0.48, -0.17, -1));
  }

  // Markers of the body: exhaust, cameras, head and front turn lamps.
  std::vector<Node> markers;
  {
    Node holder;  // collects markers, then they are moved to the model's top level
    AddMarkerAt(holder, "exhaust", {-0.45, 0.26, -1.93}, {0, 0, -1});
    AddMarkerAt(holder, "cam_front", {0, 0.82, 1.98}, {0, 0, 1});
    AddMarkerAt(holder, "cam_back", {0, 1.05, -1.98}, {0, 0, -1});
    AddMarkerAt(holder, "cam_cabin", {0.37, 1.17, -0.12}, {0, -0.07, 1});
    for (int side : {1, -1}) {
      std::string sn = side > 0 ? "left" : "right";
      AddMarkerAt(holder, "light_head_" + sn, {side * 0.54, 0.66, 1.92}, {0, 0, 1});
      AddMarkerAt(holder, "light_turn_front_" + sn, {side * 0.70, 0.64, 1.92}, {0, 0, 1});
    }
    markers = holder.children;
  }
  std::vector<Node> trunkMarkers;
  {
    Node holder;
    for (int side : {1, -1}) {
      std::string sn = side > 0 ? "left" : "right";
      AddMarkerAt(holder, "light_brake_" + sn, {side * 0.61, 0.80, -1.92}, {0, 0, -1});
      AddMarkerAt(holder, "light_tail_" + sn, {side * 0.61, 0.71, -1.92}, {0, 0, -1});
      AddMarkerAt(holder, "light_turn_rear_" + sn, {side * 0.66, 0.65, -1.92}, {0, 0, -1});
    }
    AddMarkerAt(holder, "light_reverse", {0.45, 0.74, -1.92}, {0, 0, -1});
    trunkMarkers = holder.children;
  }

  std::map<std::string, Model> models;
  for (int pi = 0; pi < kPartCount; ++pi) {
    Part p = static_cast<Part>(pi);
    if (light && p != kBody) continue;
    Model m;
    for (const auto& name : order[p]) m.nodes.push_back(nodes[p][name]);
    for (const auto& n : extra[p]) m.nodes.push_back(n);
    if (p == kBody) {
      for (const auto& n : markers) m.nodes.push_back(n);
      if (light)
        for (const auto& n : trunkMarkers) m.nodes.push_back(n);
    }
    if (p == kTrunk) {
      for (const auto& n : trunkMarkers) m.nodes.push_back(n);
    }
    // Materials in palette order, only those used.
    std::function<void(const Node&, std::vector<std::string>&)> collect = [&](const Node& n, std::vector<std::string>& used) {
      for (const auto& s : n.subs) used.push_back(s.material);
      for (const auto& c : n.children) collect(c, used);
    };
    std::vector<std::string> used;
    for (const auto& n : m.nodes) collect(n, used);
    for (const auto& mat : palette)
      for (const auto& u : used)
        if (u == mat.name) {
          m.AddMaterial(mat);
          break;
        }
    models[PartName(p)] = m;
  }
  return models;
}

std::vector<Material> CarPalette() {
  return {{"body1", {1, 1, 1, 1}, "body.png"},
          {"body2", {1, 1, 1, 1}, "body.png"},
          {"trim", {0.07, 0.07, 0.08, 1}, ""},
          {"glass", {0.55, 0.66, 0.74, 0.35}, ""},
          {"grille", {1, 1, 1, 1}, "grille.png"},
          {"lamp_head", {0.9, 0.9, 0.86, 1}, ""},
          {"lamp_turn_front_left", {0.95, 0.55, 0.1, 1}, ""},
          {"lamp_turn_front_right", {0.95, 0.55, 0.1, 1}, ""},
          {"lamp_brake", {0.55, 0.04, 0.04, 1}, ""},
          {"lamp_tail", {0.45, 0.04, 0.04, 1}, ""},
          {"lamp_reverse", {0.8, 0.8, 0.8, 1}, ""},
          {"lamp_turn_rear_left", {0.9, 0.45, 0.08, 1}, ""},
          {"lamp_turn_rear_right", {0.9, 0.45, 0.08, 1}, ""},
          {"interior", {0.16, 0.16, 0.18, 1}, ""},
          {"dashboard", {1, 1, 1, 1}, "dashboard.png"},
          {"dashboard_arrow", {1, 1, 1, 1}, "dashboard_arrow.png"},
          {"ind_green", {0.2, 1, 0.3, 1}, ""},
          {"ind_blue", {0.25, 0.45, 1, 1}, ""},
          {"ind_red", {1, 0.2, 0.15, 1}, ""},
          {"ind_amber", {1, 0.7, 0.1, 1}, ""},
          {"mirror_glass_left", {0.75, 0.8, 0.85, 1}, ""},
          {"mirror_glass_right", {0.75, 0.8, 0.85, 1}, ""},
          {"mirror_glass_inner", {0.75, 0.8, 0.85, 1}, ""},
          {"headliner", {0.58, 0.56, 0.52, 1}, ""}};
}

Model BuildWheelModel() {
  Model m;
  m.AddMaterial({"tyre", {0.08, 0.08, 0.08, 1}, ""});
  m.AddMaterial({"rim", {0.72, 0.73, 0.75, 1}, ""});
  Node wheel;
  wheel.name = "wheel";
  SubMesh& tyre = wheel.Sub("tyre");
  SubMesh& rim = wheel.Sub("rim");
  const int segs = 32;
  const double R = kTireRadius, r = 0.22, hw = 0.08, rimX = 0.065;
  auto ring = [&](double x, double rad, double a) { return V3(x, rad * std::cos(a), rad * std::sin(a)); };
  for (int i = 0; i < segs; ++i) {
    double a0 = 2 * kPi * i / segs, a1 = 2 * kPi * (i + 1) / segs;
    V3 n0(0, std::cos(a0), std::sin(a0)), n1(0, std::cos(a1), std::sin(a1));
    double u0 = double(i) / segs, u1 = double(i + 1) / segs;
    // Tread, rounded at the shoulders.
    AddTriangle(tyre, {ring(-hw, R, a0), n0, {u0, 0}}, {ring(hw, R, a0), n0, {u0, 1}}, {ring(hw, R, a1), n1, {u1, 1}});
    AddTriangle(tyre, {ring(-hw, R, a0), n0, {u0, 0}}, {ring(hw, R, a1), n1, {u1, 1}}, {ring(-hw, R, a1), n1, {u1, 0}});
    for (int side : {1, -1}) {
      V3 sn(side, 0, 0);
      double x = side * hw;
      AddFlatTriangle(tyre, ring(x, R, a0), ring(x, r, a0), ring(x, r, a1), sn);
      AddFlatTriangle(tyre, ring(x, R, a0), ring(x, r, a1), ring(x, R, a1), sn);
      // Rim: a dished disc with five spokes' worth of relief.
      double xr = side * rimX;
      double inner = 0.07;
      double dip = (i % (segs / 5) < 2) ? 0.0 : 0.012;
      AddFlatTriangle(rim, ring(xr, r, a0), ring(xr - side * dip, inner, a0), ring(xr - side * dip, inner, a1), sn);
      AddFlatTriangle(rim, ring(xr, r, a0), ring(xr - side * dip, inner, a1), ring(xr, r, a1), sn);
      AddFlatTriangle(rim, {xr + side * 0.01, 0, 0}, ring(xr - side * dip, inner, a0), ring(xr - side * dip, inner, a1), sn);
      // Rim lip joining disc and tyre.
      AddFlatTriangle(rim, ring(xr, r, a0), ring(x, r, a0), ring(x, r, a1), V3(0, -std::cos(a0), -std::sin(a0)));
      AddFlatTriangle(rim, ring(xr, r, a0), ring(x, r, a1), ring(xr, r, a1), V3(0, -std::cos(a0), -std::sin(a0)));
    }
  }
  m.nodes.push_back(wheel);
  TurnModel(m, DesignToFileRotation());
  return m;
}

}  // namespace modgen::car
