// The example car's frames. Every part is a deformed box lattice (a solid block for the body, two
// layers for the panels) braced with one diagonal per face and one through every cell, which makes
// each cell rigid and gives the mesh binding a triangle on every outer face. The panels hang on the
// body by connecting edges in break groups; doors and hood lose their lock when the hinge goes.
//
// Panels that span a roof's width (hood, hatch) also rest on the body by push-only connecting
// edges from their middle, so gravity does not fold them into it.
//
// Wheels: each has an inner and an outer axle vertex 0.3 m apart ("vertex_id_1" is always the one
// on the car's left, so every wheel turns forward for positive drive), a vertex above and below the
// inner one, so the outer one can only swing about a vertical axis, and two springs from the outer
// one ahead and behind. On the front axle those two are the steering springs; their multipliers come
// from the geometry of a turn at full lock (kFullLockDegrees). All of the axle assembly is
// non-deformable, so full lock never bends it. The assembly hangs on a trailing arm with coil
// springs, dampers and bump stops (AddAxle); the full car's front arms are joined by an anti-roll bar.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <tuple>

#include "tools/modgen/car_parts.h"
#include "tools/modgen/car_shape.h"
#include "tools/modgen/lattice.h"

namespace modgen::car {

std::map<std::string, Model> BuildCarModels(bool light, const std::vector<Material>& palette);
std::vector<Material> CarPalette();

namespace {

constexpr double kPi = 3.14159265358979323846;
// Layer spacing of the side panels and of the hood and hatch, which span more and need the depth.
constexpr double kSidePanel = 0.035, kTopPanel = 0.06;
// Steering springs are sized for this wheel angle at full lock. The tyre's grip and the axle's other
// springs take back about half of it in the single solver pass, which leaves a full-lock circle of
// about 12 m at 20 km/h.
constexpr double kFullLockDegrees = 28;
// Share of the body lattice's mass moved from its top level to its floor level (see AddBodyLattice).
constexpr double kLowWeight = 0.4;

V3 Inward(double z, double s, int side) {
  const double d = 1e-3;
  V3 a = Skin(z + d, s, side) - Skin(z - d, s, side);
  V3 b = Skin(z, std::min(1.0, s + d), side) - Skin(z, std::max(0.0, s - d), side);
  V3 n = glm::normalize(glm::cross(a, b));
  V3 p = Skin(z, s, side);
  if (glm::dot(n, p - V3(0, 0.75, z)) > 0) n = -n;
  return n;
}

// A signed s across the top: negative values are the right side.
// The centre line (u = 0) is the mean of both sides, so it lies exactly on the mirror plane.
V3 SkinU(double z, double u) {
  if (u == 0) return (Skin(z, 0, 1) + Skin(z, 0, -1)) * 0.5;
  return Skin(z, std::abs(u), u > 0 ? 1 : -1);
}
V3 InwardU(double z, double u) {
  if (u == 0) return glm::normalize(Inward(z, 0, 1) + Inward(z, 0, -1));
  return Inward(z, std::abs(u), u > 0 ? 1 : -1);
}

// Connects each of `partVerts` to its `k` nearest body lattice vertices (at least 4 cm away).
// Body vertices as near as the k-th one are taken too, so a vertex on the mirror plane is held
// by both sides alike rather than by whichever comes first in the list. The edges are written in
// an order that is its own mirror image (part vertices front to back, then by height and distance
// from the mirror plane, a vertex's mirror image right after it), so the solver's single pass in file order
// treats both halves alike.
void Attach(Frame& part, const std::vector<int>& partVerts, const Frame& body, const std::vector<int>& bodyVerts,
            int k, const SpringParams& sp) {
  auto key = [](const V3& p, double side) {
    auto r = [](double v) { return std::lround(v * 1e5); };
    return std::make_tuple(r(p.z), r(p.y), r(std::abs(p.x)), r(p.x * side) < 0);
  };
  std::vector<int> order = partVerts;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return key(part.vertices[a].p, 1) < key(part.vertices[b].p, 1);
  });
  for (int pv : order) {
    const V3& pp = part.vertices[pv].p;
    std::vector<std::pair<long, int>> d;
    for (int bv : bodyVerts) {
      double dist = glm::length(pp - body.vertices[bv].p);
      if (dist >= 0.04) d.push_back({std::lround(dist * 1e6), bv});
    }
    // Nearest first; at equal distance the same-side vertex first, then by position.
    std::sort(d.begin(), d.end(), [&](const auto& a, const auto& b) {
      if (a.first != b.first) return a.first < b.first;
      const auto ka = key(body.vertices[a.second].p, pp.x), kb = key(body.vertices[b.second].p, pp.x);
      return ka != kb ? ka < kb : a.second < b.second;
    });
    const int n = static_cast<int>(d.size());
    for (int i = 0; i < n && (i < k || d[i].first - d[k - 1].first < 1); ++i)
      part.connecting.push_back({pv, "body", d[i].second, sp});
  }
}

// Push-only springs from `partVerts` to the nearest body vertex: the panel rests on the body
// without being held by it, so it does not sag into it and still flies off when its groups break.
// They never dent: a pad that shortened each time the panel bounced would let it sink step by step.
void RestOn(Frame& part, const std::vector<int>& partVerts, const Frame& body, const std::vector<int>& bodyVerts) {
  SpringParams p;
  p.support = true;
  p.deformable = false;
  Attach(part, partVerts, body, bodyVerts, 1, p);
}

// A panel's own springs: well damped, so the body's shaking over a kerb dies out in the thin sheet
// instead of denting its short springs; a crash still dents them.
SpringParams PanelSprings() {
  SpringParams p;
  p.damper = 4000;
  return p;
}

// A panel's springs shorter than kShortPanelSpring never dent: a kerb's blow shakes the thin sheet by
// a fraction of a millimetre, which is already the 2 % that dents a spring of 2 cm (the fenders' lower
// edge, and their 3.5 cm between the two layers). The sheet still dents in its longer springs, and a
// crash that crushes it flat bends the short ones past their plastic limit.
constexpr double kShortPanelSpring = 0.04;
void KeepShortSprings(Frame& f) {
  for (auto& e : f.edges)
    if (glm::length(f.vertices[e.a].p - f.vertices[e.b].p) < kShortPanelSpring) e.params.deformable = false;
}

// A mirror's small box shakes on its stalk over every bump; it breaks off in a crash and never dents.
SpringParams MirrorSprings() {
  SpringParams p = PanelSprings();
  p.deformable = false;
  return p;
}

SpringParams Rigid() {
  SpringParams p;
  p.spring = 250000;
  p.deformable = false;
  return p;
}

// A connecting edge that breaks (with its whole group) once a single step has to push its ends
// apart by more than `compression` metres: the solver compares s x stiffness with strength x 4e-7,
// where s = compression / (w1 + w2 + alpha). alpha (compliance / dt^2) is left out: at the game's
// compliance it is small beside the inverse masses of these light vertices.
SpringParams Breakable(const std::string& group, double compression, double massA, double massB) {
  const double stiffness = 200000.0 / 250000.0;  // the default spring
  SpringParams p;
  p.breakGroup = group;
  p.strength = std::round(compression * stiffness / ((1 / massA + 1 / massB) * 4e-7));
  // A bolt or a hinge holds or breaks; it does not dent from the panel's shaking over a kerb.
  p.deformable = false;
  return p;
}

struct BodyFrame {
  Lattice lattice;
  std::vector<int> latticeVerts;
  // Lattice coordinates of the special vertices.
  int centre = 0, front = 0, up = 0, camera = 0, engine = 0;
  // Body vertices that carry the wheels (AddAxle); panels are not bolted to them, as the wheels'
  // blows shake them most.
  std::vector<int> suspensionMounts;
  // The arm vertices above and below each inner axle vertex (AddAxle's order: left front, left rear,
  // right front, right rear).
  std::vector<std::pair<int, int>> armEnds;
};

// The solid body lattice: levels floor, lower flank, belt, top; inset 8 cm from the skin so the
// panels' frames lie clear of it.
BodyFrame AddBodyLattice(Frame& f, bool light, double mass) {
  std::vector<double> zs;
  const double step = light ? 0.6 : 0.3;
  for (double z = -1.8; z <= 1.8 + 1e-9; z += step) zs.push_back(std::round(z * 1000) / 1000);
  const int ni = 5, nj = light ? 3 : 4;
  auto pos = [&](int i, int j, int k) {
    double z = zs[k];
    Section c = SectionAt(z);
    double y0 = 0.30, yBelt = c.ybelt - 0.06, yTop = std::max(c.ytop - 0.08, yBelt + 0.05);
    double y, w;
    if (j == nj - 1) {
      y = yTop;
      w = c.rw - 0.08;
    } else if (j == nj - 2) {
      y = yBelt;
      w = c.hw - 0.08;
    } else {
      y = y0 + (yBelt - y0) * j / (nj - 2.0);
      w = c.hw - 0.08;
    }
    double frac = -1 + 2.0 * i / (ni - 1);
    return V3(frac * w, y, z);
  };
  BodyFrame b;
  b.lattice = AddLattice(f, ni, nj, static_cast<int>(zs.size()), pos, mass, {}, true);
  // Weight low: the floor level carries 1.4 times the mean vertex mass, the top 0.6 times (the same
  // total). A car sliding sideways at full lock then slides on instead of tipping over its tyres.
  for (int k = 0; k < b.lattice.nk; ++k)
    for (int j = 0; j < nj; ++j)
      for (int i = 0; i < ni; ++i)
        f.vertices[b.lattice.at(i, j, k)].mass *= 1 + kLowWeight * (1 - 2.0 * j / (nj - 1));
  b.latticeVerts = b.lattice.ids;
  int mid = ni / 2, kMid = static_cast<int>(zs.size()) / 2, kLast = static_cast<int>(zs.size()) - 1;
  b.centre = b.lattice.at(mid, 1, kMid);
  b.camera = b.lattice.at(mid, nj - 2, kMid);
  b.front = b.lattice.at(mid, 1, kLast);
  b.up = b.lattice.at(mid, nj - 1, kMid);
  b.engine = b.lattice.at(mid, 1, kLast - 1);
  // Support edges across the cabin: they only push, and keep the roof from folding onto the floor.
  SpringParams support;
  support.support = true;
  for (int k = 1; k < kLast; ++k) {
    double z = zs[k];
    if (z < -0.95 || z > 0.95) continue;
    f.AddEdge(b.lattice.at(0, nj - 1, k), b.lattice.at(ni - 1, 0, k), support);
    f.AddEdge(b.lattice.at(ni - 1, nj - 1, k), b.lattice.at(0, 0, k), support);
  }
  return b;
}

NamedTyped Lamp(const std::string& name, const std::string& type, double size, V3 color) {
  NamedTyped n;
  n.name = name;
  n.type = type;
  n.size = size;
  n.color = color;
  return n;
}

// Brake, tail, rear turn and reverse lamps with their materials: on the light car's body, on the
// full car's hatch.
void AddRearLamps(Frame& f) {
  const V3 amber(1, 0.6, 0.1), red(1, 0.1, 0.08);
  for (std::string sn : {"left", "right"}) {
    f.lightPoints.push_back(Lamp("light_brake_" + sn, "brake", 0.8, red));
    f.lightPoints.push_back(Lamp("light_tail_" + sn, "marker", 0.4, red));
    f.lightPoints.push_back(Lamp("light_turn_rear_" + sn, "turn_" + sn, 0.6, amber));
  }
  f.lightPoints.push_back(Lamp("light_reverse", "reverse", 0.6, {1, 1, 1}));
  f.lightMaterials.push_back(Lamp("lamp_brake", "brake", 1, {1, 0.12, 0.08}));
  f.lightMaterials.push_back(Lamp("lamp_tail", "marker", 1, {0.85, 0.1, 0.07}));
  f.lightMaterials.push_back(Lamp("lamp_reverse", "reverse", 1, {1, 1, 1}));
  f.lightMaterials.push_back(Lamp("lamp_turn_rear_left", "turn_left", 1, {1, 0.62, 0.12}));
  f.lightMaterials.push_back(Lamp("lamp_turn_rear_right", "turn_right", 1, {1, 0.62, 0.12}));
}

// One wheel's suspension: the spring and stop settings of AddAxle.
struct Suspension {
  double spring = 0;      // each of the two coil springs
  double damper = 0;      // on each coil spring
  double preload = 1;     // the coil springs' start_scale: at the design pose they carry the car
  double bumpTravel = 0;  // metres of compression from the design pose until the stops meet
  double bushing = 250000;  // stiffness of the arm's hinge links
  double stop = 250000;     // stiffness of the bump stops
  double frontAntiRoll = 0;  // stiffness of each of the front bar's two springs (0: no bar)
};

// Axle vertices and their mounting; returns the wheel (with vertex ids set). The axle hangs on a
// trailing arm: the inner axle vertex, the vertices above and below it and one behind it are held
// by stiff links to the floor vertices of the lattice section ahead of the axle, which lie on one
// line across the car, so the arm can only swing about that line and the axle moves up and down
// without changing toe or camber. Two
// coil springs from the inner axle vertex to the belt above it carry the car; push-only springs
// from the lower vertex to the top of the lattice are the bump stops. The outer axle vertex
// swings about the vertical through the inner one; its two links run to the hinge line ahead (a
// point on the hinge axis keeps its distance to the arm) and to the arm vertex behind.
Wheel AddAxle(Frame& f, BodyFrame& body, int side, double axleZ, bool steering, double hubMass,
              const Suspension& susp) {
  const Lattice& l = body.lattice;
  const double x = side * kWheelX;
  int kAxle = -1;
  for (int k = 0; k < l.nk; ++k)
    if (std::abs(f.vertices[l.at(0, 0, k)].p.z - axleZ) < 1e-6) kAxle = k;
  const int iOuter = side > 0 ? l.ni - 1 : 0, iInner = side > 0 ? l.ni - 2 : 1;
  const int kPivot = kAxle + 1, kBehind = kAxle - 1;
  int hi = f.AddVertex({x - side * kAxleHalf, kWheelY, axleZ}, hubMass, false);
  int ho = f.AddVertex({x + side * kAxleHalf, kWheelY, axleZ}, hubMass, false);
  int hu = f.AddVertex({x - side * kAxleHalf, kWheelY + 0.25, axleZ}, hubMass, false);
  int hd = f.AddVertex({x - side * kAxleHalf, kWheelY - 0.14, axleZ}, hubMass, false);
  const V3 behindFloor = f.vertices[l.at(iOuter, 0, kBehind)].p;
  int hb = f.AddVertex({behindFloor.x, kWheelY, behindFloor.z}, hubMass, false);
  SpringParams rigid = Rigid();
  // Every floor vertex of the pivot section lies on the hinge line; all of them share the arm's load.
  std::vector<int> pivots;
  for (int i = 0; i < l.ni; ++i) pivots.push_back(l.at(i, 0, kPivot));
  // The hinge links give a little, as bushings do, so a kerb's blow reaches the floor spread out.
  SpringParams bushing = rigid;
  bushing.spring = susp.bushing;
  for (int a : {hi, hu, hd, hb})
    for (int p : pivots) f.AddEdge(a, p, bushing);
  f.AddEdge(hi, hu, rigid);
  f.AddEdge(hi, hd, rigid);
  f.AddEdge(hu, hd, rigid);
  for (int a : {hi, hu, hd}) f.AddEdge(hb, a, rigid);
  f.AddEdge(ho, hi, rigid);
  f.AddEdge(ho, hu, rigid);
  f.AddEdge(ho, hd, rigid);
  // Coil springs to the belt vertices above the axle. The bump stops run from the lowest arm vertex
  // to the top of the lattice, nearly along the travel, so they only shorten however far the arm
  // swings.
  for (int i : {iInner, iOuter}) {
    SpringParams coil;
    coil.spring = susp.spring;
    coil.damper = susp.damper;
    coil.deformable = false;
    coil.startScale = susp.preload;
    f.AddEdge(hi, l.at(i, l.nj - 2, kAxle), coil);
    const int top = l.at(i, l.nj - 1, kAxle);
    SpringParams stop = rigid;
    stop.spring = susp.stop;
    stop.damper = susp.damper;
    stop.support = true;
    const V3 d = f.vertices[top].p - f.vertices[hd].p;
    const double len = glm::length(d);
    stop.startScale = std::round((1 - susp.bumpTravel * d.y / len / len) * 10000) / 10000;
    f.AddEdge(hd, top, stop);
  }
  // The lattice around the hinge and the spring mounts carries the wheel's blows and does not
  // dent from them.
  std::vector<int> mounts = pivots;
  for (int i : {iInner, iOuter})
    for (int j : {l.nj - 2, l.nj - 1}) mounts.push_back(l.at(i, j, kAxle));
  auto isMount = [&](int v) { return std::find(mounts.begin(), mounts.end(), v) != mounts.end(); };
  for (auto& e : f.edges)
    if (isMount(e.a) || isMount(e.b)) e.params.deformable = false;
  body.suspensionMounts.insert(body.suspensionMounts.end(), mounts.begin(), mounts.end());
  const int ahead = l.at(iOuter, 0, kPivot), behind = hb;
  SpringParams a = rigid, b = rigid;
  if (steering) {
    // Full lock: the wheel turns right about the vertical through the inner axle vertex
    // (design car space, +x right: a positive turn about y takes +z towards +x).
    const double angle = kFullLockDegrees * kPi / 180;
    V3 piv = DesignToCar(f.vertices[hi].p), out = DesignToCar(f.vertices[ho].p) - piv;
    V3 turned(out.x * std::cos(angle) + out.z * std::sin(angle), out.y, -out.x * std::sin(angle) + out.z * std::cos(angle));
    auto factor = [&](int anchor) {
      V3 pa = DesignToCar(f.vertices[anchor].p);
      double l0 = glm::length(piv + out - pa), l1 = glm::length(piv + turned - pa);
      return (l1 - l0) / l0;
    };
    a.steering = std::round(factor(ahead) * 10000) / 10000;
    b.steering = std::round(factor(behind) * 10000) / 10000;
  }
  f.AddEdge(ho, ahead, a);
  f.AddEdge(ho, behind, b);
  body.armEnds.push_back({hu, hd});
  Wheel w;
  // The axle vertex on the car's left (+x, in design and file axes alike) first.
  w.vertex1 = side > 0 ? ho : hi;
  w.vertex2 = side > 0 ? hi : ho;
  return w;
}

// An anti-roll bar between the left and the right arm of an axle: two crossed springs, each from one
// arm's lower vertex to the other arm's upper one. The body rising or sinking on both wheels moves
// both ends alike and leaves them at their length; one wheel rising against the other changes their
// height difference, so they resist body roll only. They never dent, like the coil springs.
void AddAntiRollBar(Frame& f, std::pair<int, int> left, std::pair<int, int> right, double stiffness) {
  SpringParams bar;
  bar.spring = stiffness;
  bar.deformable = false;
  f.AddEdge(left.second, right.first, bar);
  f.AddEdge(right.second, left.first, bar);
}

void TagEdges(Frame& f, const std::string& tag, const std::function<bool(const V3&, const V3&)>& pred) {
  for (auto& e : f.edges)
    if (e.tag.empty() && e.params.steering == 0 && !e.params.support && e.params.deformable &&
        pred(f.vertices[e.a].p, f.vertices[e.b].p))
      e.tag = tag;
}

// Sections of the body frame: wheels, special vertices, cameras, steering wheel, head lamps,
// windscreen, dashboard and special materials.
void AddBodySections(Frame& f, const BodyFrame& b, bool light) {
  f.systemVertices = {{"center_camera_vertex", b.camera},        {"center_reflections_vertex", b.up},
                      {"orientation_center_vertex", b.centre},   {"orientation_front_vertex", b.front},
                      {"orientation_up_vertex", b.up},           {"engine_sound_vertex", b.engine}};
  f.systemPoints = {{"exhaust_point", "exhaust"},
                    {"camera_front_point", "cam_front"},
                    {"camera_back_point", "cam_back"},
                    {"camera_cabin_point", "cam_cabin"}};
  if (light) {
    f.systemPoints.push_back({"camera_mirror_left_point", "cam_mirror_left"});
    f.systemPoints.push_back({"camera_mirror_right_point", "cam_mirror_right"});
  }
  NamedTyped sw;
  sw.name = "steering_wheel";
  sw.type = "steering_wheel";
  sw.angleMultiplier = -8;  // the wheel model turns clockwise (seen by the driver) for a right turn
  f.systemObjects.push_back(sw);

  const V3 white(1, 0.95, 0.85), amber(1, 0.6, 0.1);
  for (std::string sn : {"left", "right"}) {
    f.lightPoints.push_back(Lamp("light_head_" + sn, "low_and_high_beam", 1.2, white));
    f.lightPoints.push_back(Lamp("light_turn_front_" + sn, "turn_" + sn, 0.6, amber));
  }
  f.lightMaterials.push_back(Lamp("lamp_head", "low_and_high_beam", 1, {1, 1, 0.92}));
  f.lightMaterials.push_back(Lamp("lamp_turn_front_left", "turn_left", 1, {1, 0.62, 0.12}));
  f.lightMaterials.push_back(Lamp("lamp_turn_front_right", "turn_right", 1, {1, 0.62, 0.12}));
  if (light) AddRearLamps(f);

  // Windscreen: the upper frame edges around it.
  const double belt = 0.78;
  TagEdges(f, "windscreen", [&](const V3& a, const V3& c) {
    V3 m = (a + c) * 0.5;
    return std::min(a.y, c.y) >= belt && m.z >= 0.25 && m.z <= 0.95 && std::abs(m.x) < 0.45;
  });
  f.glassGroups.push_back({"windscreen", {"windscreen"}});
  f.glassObjects.push_back({"glass_windshield", {0.8, 0.9, 1}, "windscreen", {}});
  if (light) {
    TagEdges(f, "side_windows", [&](const V3& a, const V3& c) {
      V3 m = (a + c) * 0.5;
      return std::min(a.y, c.y) >= belt && m.z >= -0.85 && m.z <= 0.88 && std::abs(m.x) >= 0.45;
    });
    TagEdges(f, "rear_window", [&](const V3& a, const V3& c) {
      V3 m = (a + c) * 0.5;
      return std::min(a.y, c.y) >= belt && m.z <= -0.95;
    });
    f.glassGroups.push_back({"side_windows", {"side_windows"}});
    f.glassGroups.push_back({"rear_window", {"rear_window"}});
    for (const char* d : {"door_front_left", "door_front_right", "door_back_left", "door_back_right"})
      f.glassObjects.push_back({std::string("glass_") + d, {0.8, 0.9, 1}, "side_windows", {}});
    f.glassObjects.push_back({"glass_rear", {0.8, 0.9, 1}, "rear_window", {}});
  }

  auto ind = [](const std::string& name, const std::string& type) {
    NamedTyped n;
    n.name = name;
    n.type = type;
    return n;
  };
  f.dashboardIndicators = {ind("ind_turn_left", "turn_left"), ind("ind_turn_right", "turn_right"),
                           ind("ind_marker", "marker"),       ind("ind_low_beam", "low_beam"),
                           ind("ind_high_beam", "high_beam"), ind("ind_handbrake", "handbrake"),
                           ind("ind_fuel", "fuel_level")};
  // Needles sweep 240° clockwise from -120° (speed 0..200 km/h, 0..8000 rpm) and the fuel gauge
  // 90° over the dashboard's 0..70 fuel scale.
  auto arrow = [](const std::string& name, const std::string& type, double start, double mult) {
    NamedTyped n;
    n.name = name;
    n.type = type;
    n.startAngle = start;
    n.angleMultiplier = mult;
    return n;
  };
  f.dashboardArrows = {arrow("needle_speed", "speedometer", -120, 1.2), arrow("needle_tacho", "tachometer", -120, 0.03),
                       arrow("needle_fuel", "fuel_level", -45, 90.0 / 70.0)};
  f.specialMaterials = {{"grille", "WithNormalMap", "grilleNormal.png", false, false},
                        {"dashboard_arrow", "AlphaSelfIllumination", "", false, false},
                        {"ind_green", "AlphaSelfIllumination", "", false, false},
                        {"ind_blue", "AlphaSelfIllumination", "", false, false},
                        {"ind_red", "AlphaSelfIllumination", "", false, false},
                        {"ind_amber", "AlphaSelfIllumination", "", false, false}};
  // Instrument lighting: the dials and needles glow with the marker lights, so they read at night. The
  // dial face stays opaque (its plain shader glows too): drawn with the see-through parts, the car's
  // body sorts nearer to the cabin camera than the needles and would cover them. The needles take the
  // self-illuminated see-through shader: with the plain see-through one they stay dark at night.
  f.lightMaterials.push_back(Lamp("dashboard", "marker", 1, {1, 1, 1}));
  f.lightMaterials.push_back(Lamp("dashboard_arrow", "marker", 1, {1, 1, 1}));
}

std::vector<int> Layer(const Lattice& l, int k) {
  std::vector<int> v;
  for (int j = 0; j < l.nj; ++j)
    for (int i = 0; i < l.ni; ++i) v.push_back(l.at(i, j, k));
  return v;
}

// A panel on the skin: rows along z (index j), columns along s (index i), two layers (k: outer, inner).
Lattice SkinPanel(Frame& f, const std::vector<double>& zs, const std::vector<double>& ss, int side, double mass) {
  Lattice l = AddLattice(
      f, static_cast<int>(ss.size()), static_cast<int>(zs.size()), 2,
      [&](int i, int j, int k) {
        V3 p = Skin(zs[j], ss[i], side);
        return k == 0 ? p : p + Inward(zs[j], ss[i], side) * kSidePanel;
      },
      mass, PanelSprings());
  KeepShortSprings(f);
  return l;
}

std::vector<int> RowVerts(const Lattice& l, int j) {
  std::vector<int> v;
  for (int k = 0; k < l.nk; ++k)
    for (int i = 0; i < l.ni; ++i) v.push_back(l.at(i, j, k));
  return v;
}

}  // namespace

CarBuild BuildCar(bool light) {
  CarBuild out;
  const double bodyMass = light ? 0.5 : 0.12, panelMass = 0.04, hubMass = 0.15;

  Frame body;
  BodyFrame bf = AddBodyLattice(body, light, bodyMass);
  // Tuned on the test ground's bumps, kerb and ramp: about 2 Hz on the springs, which the preload
  // returns to the design pose under the car's weight. The light car's body vertices are four times
  // heavier: a spring of the same value is stiffer there, and a damper (a velocity change, not
  // weighted by mass) acts with four times the force.
  Suspension susp;
  susp.spring = light ? 2500 : 3000;
  susp.damper = light ? 2500 : 7000;
  susp.preload = light ? 1.13 : 1.16;
  susp.bumpTravel = light ? 0.08 : 0.12;
  susp.bushing = 50000;
  susp.stop = light ? 60000 : 40000;
  // The full car's panels lift its centre of mass: without a front bar it slides into oversteer at
  // full lock and tips over its outer tyres. The light car stays flat without one.
  susp.frontAntiRoll = light ? 0 : 20000;
  for (int side : {1, -1}) {
    Wheel front = AddAxle(body, bf, side, kFrontAxleZ, true, hubMass, susp);
    Wheel rear = AddAxle(body, bf, side, kRearAxleZ, false, hubMass, susp);
    // Rear-wheel drive; brakes biased to the front; the handbrake on the rear wheels.
    front.torqueRatio = 0;
    front.brakeRatio = 0.8;
    front.handbrakeRatio = 0;
    rear.torqueRatio = 0.5;
    rear.brakeRatio = 0.6;
    rear.handbrakeRatio = 1;
    body.wheels.push_back(front);
    body.wheels.push_back(rear);
  }
  if (susp.frontAntiRoll > 0) AddAntiRollBar(body, bf.armEnds[0], bf.armEnds[2], susp.frontAntiRoll);
  // Left front, right front, left rear, right rear.
  std::swap(body.wheels[1], body.wheels[2]);
  AddBodySections(body, bf, light);
  out.parts.push_back("body");
  out.frames["body"] = body;

  if (!light) {
    const Frame& b = out.frames["body"];
    std::vector<int> bodyVerts;
    for (int v : bf.latticeVerts)
      if (std::find(bf.suspensionMounts.begin(), bf.suspensionMounts.end(), v) == bf.suspensionMounts.end())
        bodyVerts.push_back(v);

    // Hood: across the top from the windscreen to the nose.
    {
      Frame f;
      std::vector<double> zs = {0.97, 1.20, 1.45, 1.68, 1.88}, us = {-0.21, -0.105, 0, 0.105, 0.21};
      Lattice l = AddLattice(
          f, 5, 5, 2,
          [&](int i, int j, int k) {
            V3 p = SkinU(zs[j], us[i]);
            return k == 0 ? p : p + InwardU(zs[j], us[i]) * kTopPanel;
          },
          panelMass, PanelSprings(), true);
      KeepShortSprings(f);
      Attach(f, RowVerts(l, 0), b, bodyVerts, 2, Breakable("hinge", 0.007, panelMass, bodyMass));
      Attach(f, RowVerts(l, 4), b, bodyVerts, 2, Breakable("lock", 0.005, panelMass, bodyMass));
      std::vector<int> middle;
      for (int j = 1; j + 1 < l.nj; ++j)
        for (int i = 0; i < l.ni; ++i) middle.push_back(l.at(i, j, 1));
      RestOn(f, middle, b, bodyVerts);
      f.breakByBreak.push_back({"lock", "hinge"});
      out.parts.push_back("hood");
      out.frames["hood"] = f;
    }
    // Bumpers: boxes across the nose and the tail.
    for (bool front : {true, false}) {
      Frame f;
      double z0 = front ? 1.74 : -1.74, z1 = front ? 1.88 : -1.88;
      Lattice l = AddLattice(
          f, 5, 2, 2,
          [&](int i, int j, int k) {
            double z = k == 0 ? z0 : z1;
            double w = SectionAt(z).hw - 0.03;
            return V3((-1 + 0.5 * i) * w, j == 0 ? 0.34 : 0.50, z);
          },
          panelMass, PanelSprings(), true);
      std::vector<int> left, right;
      for (int v : Layer(l, 0)) (f.vertices[v].p.x >= 0 ? left : right).push_back(v);
      Attach(f, left, b, bodyVerts, 2, Breakable("mount_left", 0.004, panelMass, bodyMass));
      Attach(f, right, b, bodyVerts, 2, Breakable("mount_right", 0.004, panelMass, bodyMass));
      std::string name = front ? "bumper_front" : "bumper_back";
      out.parts.push_back(name);
      out.frames[name] = f;
    }
    // Trunk (hatch): down the back of the roof, then down the tail face.
    {
      Frame f;
      struct Row {
        double z, y;  // y < 0: on the tube top at z
      };
      const Row rows[] = {{-0.97, -1}, {-1.25, -1}, {-1.55, -1}, {-1.86, -1}, {-1.88, 0.80}, {-1.88, 0.56}};
      const double us[] = {-0.21, -0.105, 0, 0.105, 0.21};
      Lattice l = AddLattice(
          f, 5, 6, 2,
          [&](int i, int j, int k) {
            const Row& r = rows[j];
            if (r.y < 0) {
              V3 p = SkinU(r.z, us[i]);
              return k == 0 ? p : p + InwardU(r.z, us[i]) * kTopPanel;
            }
            double w = CapHalfWidth(-kHalfLength, r.y) - 0.03;
            return V3(us[i] / 0.21 * w, r.y, k == 0 ? -kHalfLength : -kHalfLength + kTopPanel);
          },
          panelMass, PanelSprings(), true);
      KeepShortSprings(f);
      Attach(f, RowVerts(l, 0), b, bodyVerts, 2, Breakable("hinge", 0.007, panelMass, bodyMass));
      Attach(f, RowVerts(l, 5), b, bodyVerts, 2, Breakable("lock", 0.005, panelMass, bodyMass));
      std::vector<int> middle;
      for (int j = 1; j + 1 < l.nj; ++j)
        for (int i = 0; i < l.ni; ++i) middle.push_back(l.at(i, j, 1));
      RestOn(f, middle, b, bodyVerts);
      f.breakByBreak.push_back({"lock", "hinge"});
      TagEdges(f, "window", [](const V3& a, const V3& c) {
        V3 m = (a + c) * 0.5;
        return m.z > -1.6 && m.z < -1.0 && std::min(a.y, c.y) > 1.0;
      });
      f.glassGroups.push_back({"window", {"window"}});
      f.glassObjects.push_back({"glass_rear", {0.8, 0.9, 1}, "window", {}});
      AddRearLamps(f);
      out.parts.push_back("trunk");
      out.frames["trunk"] = f;
    }
    // Fenders: over the front wheels, bolted all round.
    for (int side : {1, -1}) {
      Frame f;
      Lattice l = SkinPanel(f, {0.90, 1.15, 1.40, 1.66}, {0.23, 0.42, 0.61, 0.80, 0.87}, side, panelMass);
      std::vector<int> rim;
      for (int j = 0; j < l.nj; ++j)
        for (int i = 0; i < l.ni; ++i)
          if (i == 0 || j == 0 || i == l.ni - 1 || j == l.nj - 1) rim.push_back(l.at(i, j, 1));
      Attach(f, rim, b, bodyVerts, 2, Breakable("bolts", 0.009, panelMass, bodyMass));
      std::string name = side > 0 ? "fender_left" : "fender_right";
      out.parts.push_back(name);
      out.frames[name] = f;
    }
    // Doors: hinged at the front edge, locked at the back, a window in the upper half.
    for (bool frontDoor : {true, false})
      for (int side : {1, -1}) {
        Frame f;
        std::vector<double> zs = frontDoor ? std::vector<double>{0.02, 0.30, 0.58, 0.86}
                                           : std::vector<double>{-0.83, -0.55, -0.28, -0.02};
        Lattice l = SkinPanel(f, zs, {0.23, kSBelt, 0.61, 0.79}, side, panelMass);
        Attach(f, RowVerts(l, l.nj - 1), b, bodyVerts, 2, Breakable("hinge", 0.009, panelMass, bodyMass));
        Attach(f, RowVerts(l, 0), b, bodyVerts, 2, Breakable("lock", 0.007, panelMass, bodyMass));
        f.breakByBreak.push_back({"lock", "hinge"});
        TagEdges(f, "window", [](const V3& a, const V3& c) { return std::min(a.y, c.y) >= 0.80; });
        std::string name = std::string(frontDoor ? "door_front_" : "door_back_") + (side > 0 ? "left" : "right");
        f.glassGroups.push_back({"window", {"window"}});
        f.glassObjects.push_back({"glass_" + name, {0.8, 0.9, 1}, "window", {}});
        out.parts.push_back(name);
        out.frames[name] = f;
      }
    // Mirrors: a small box each, held by the door frame's corner of the body.
    for (int side : {1, -1}) {
      Frame f;
      double x0 = side > 0 ? 0.86 : -1.02, x1 = side > 0 ? 1.02 : -0.86;
      Lattice l = AddLattice(
          f, 2, 2, 2, [&](int i, int j, int k) { return V3(i ? x1 : x0, j ? 0.98 : 0.88, k ? 0.84 : 0.76); },
          panelMass, MirrorSprings());
      std::vector<int> inner;
      for (int v : l.ids)
        if (std::abs(f.vertices[v].p.x) < 0.9) inner.push_back(v);
      Attach(f, inner, b, bodyVerts, 2, Breakable("mount", 0.006, panelMass, bodyMass));
      std::string name = side > 0 ? "mirror_left" : "mirror_right";
      f.systemPoints.push_back({side > 0 ? "camera_mirror_left_point" : "camera_mirror_right_point",
                                side > 0 ? "cam_mirror_left" : "cam_mirror_right"});
      out.parts.push_back(name);
      out.frames[name] = f;
    }
  }

  for (const auto& [name, f] : out.frames)
    for (const auto& v : f.vertices) out.frameMass += v.mass;
  out.models = BuildCarModels(light, CarPalette());

  // Built in design axes; the files are z up.
  const M3 toFile = DesignToFileRotation();
  for (auto& [name, f] : out.frames)
    for (auto& v : f.vertices) v.p = toFile * v.p;
  for (auto& [name, m] : out.models) TurnModel(m, toFile);
  return out;
}

}  // namespace modgen::car
