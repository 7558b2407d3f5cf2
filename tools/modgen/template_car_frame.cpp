// The template car's frame: one box lattice for the body and a sprung axle assembly per wheel.
//
// Suspension. Each wheel's axle assembly is a vertical line of three vertices (the inner axle vertex,
// one above and one below it) with the outer axle vertex beside it; the assembly is held on the body
// floor by rigid links to two floor vertices of the next cross-section towards the middle of the car,
// one at the car's side and one on its centre line. Those two are the hinge of a trailing arm: the
// assembly can only swing about the line through them, which moves the wheel up and down. Two soft,
// damped springs from the assembly to the body's middle level above carry the weight, and a push-only
// spring that engages after kTravel of compression is the bump stop. The outer axle vertex swings about
// the vertical line of its assembly only; on the front axle its two springs to the hinge vertices are
// the steering springs. Their lengths do not change when the arm swings (both ends turn about the
// hinge), so the suspension never steers the wheel.
#include <cmath>

#include "tools/modgen/lattice.h"
#include "tools/modgen/template_car.h"

namespace modgen::tmpl {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Wheel angle the steering springs are sized for (at full lock the tyre's grip takes back part of it).
constexpr double kFullLockDegrees = 28;
// Carrier springs: the stiffness factor (spring / 250000) is the share of their stretch they take back
// every step; about 3 % gives some 3 cm of sag under the car's weight and a visible travel over bumps.
constexpr double kCarrierSpring = 8000, kCarrierDamper = 300;
constexpr double kTravel = 0.07;  // m of compression before the bump stop
// The axle assembly's mass relative to the frame's, as on the example car (0.15 kg per vertex of 55 kg).
constexpr double kHubMassShare = 0.15 / 55;

SpringParams Rigid() {
  SpringParams p;
  p.spring = 250000;
  p.deformable = false;
  return p;
}

SpringParams Carrier() {
  SpringParams p;
  p.spring = kCarrierSpring;
  p.damper = kCarrierDamper;
  p.deformable = false;
  return p;
}

// A push-only spring between a and b that only pushes once they are kTravel closer than now.
SpringParams BumpStop(const V3& a, const V3& b) {
  SpringParams p = Rigid();
  p.support = true;
  const double len = glm::length(a - b);
  p.startScale = std::round((len - kTravel) / len * 10000) / 10000;
  return p;
}

// Relative length change of a spring from the outer axle vertex to `anchor` when the wheel turns right
// by kFullLockDegrees about the vertical through the inner axle vertex (design car space: +x right, a
// positive turn about y takes +z towards +x).
double SteeringMultiplier(const V3& inner, const V3& outer, const V3& anchor) {
  const double angle = kFullLockDegrees * kPi / 180;
  const V3 piv = DesignToCar(inner), out = DesignToCar(outer) - piv, pa = DesignToCar(anchor);
  const V3 turned(out.x * std::cos(angle) + out.z * std::sin(angle), out.y,
                  -out.x * std::sin(angle) + out.z * std::cos(angle));
  const double l0 = glm::length(piv + out - pa), l1 = glm::length(piv + turned - pa);
  return std::round((l1 - l0) / l0 * 10000) / 10000;
}

// The axle assembly of one wheel on cross-section `k`, hinged on cross-section `hinge`.
Wheel AddSprungAxle(Frame& f, const Lattice& l, const BoxCar& b, int side, int k, int hinge, bool steering,
                    double hubMass) {
  const double x = side * b.wheelX, z = b.z(k);
  const int hi = f.AddVertex({x - side * kAxleHalf, kAxleY, z}, hubMass, false);
  const int ho = f.AddVertex({x + side * kAxleHalf, kAxleY, z}, hubMass, false);
  const int hu = f.AddVertex({x - side * kAxleHalf, kAxleY + 0.2, z}, hubMass, false);
  const int hd = f.AddVertex({x - side * kAxleHalf, kAxleY - 0.14, z}, hubMass, false);
  const SpringParams rigid = Rigid();
  for (auto [a, c] : {std::pair{hi, hu}, {hi, hd}, {hu, hd}, {ho, hi}, {ho, hu}, {ho, hd}}) f.AddEdge(a, c, rigid);

  const int iOuter = side > 0 ? 2 : 0;
  const int hingeSide = l.at(iOuter, 0, hinge), hingeCentre = l.at(1, 0, hinge);
  for (int v : {hi, hu, hd}) {
    f.AddEdge(v, hingeSide, rigid);
    f.AddEdge(v, hingeCentre, rigid);
  }
  SpringParams toSide = rigid, toCentre = rigid;
  if (steering) {
    toSide.steering = SteeringMultiplier(f.vertices[hi].p, f.vertices[ho].p, f.vertices[hingeSide].p);
    toCentre.steering = SteeringMultiplier(f.vertices[hi].p, f.vertices[ho].p, f.vertices[hingeCentre].p);
  }
  f.AddEdge(ho, hingeSide, toSide);
  f.AddEdge(ho, hingeCentre, toCentre);

  const int above = l.at(iOuter, 1, k);
  f.AddEdge(hu, above, Carrier());
  f.AddEdge(hd, above, Carrier());
  f.AddEdge(hi, above, BumpStop(f.vertices[hi].p, f.vertices[above].p));

  Wheel w;
  // The axle vertex on the car's left (+x) first, so every wheel turns forward for positive drive.
  w.vertex1 = side > 0 ? ho : hi;
  w.vertex2 = side > 0 ? hi : ho;
  w.tireRadius = kTireRadius;
  return w;
}

// Edges of the lattice whose ends both satisfy `on`: the frame around a window.
void TagEdges(Frame& f, const std::string& tag, const std::function<bool(const V3&)>& on) {
  for (auto& e : f.edges)
    if (e.tag.empty() && !e.params.support && e.params.steering == 0 && on(f.vertices[e.a].p) &&
        on(f.vertices[e.b].p))
      e.tag = tag;
}

NamedTyped Lamp(const std::string& name, const std::string& type, double size, V3 color) {
  NamedTyped n;
  n.name = name;
  n.type = type;
  n.size = size;
  n.color = color;
  return n;
}

void AddSections(Frame& f, const Lattice& l, const BoxCar& b) {
  const int mid = l.nk / 2, last = l.nk - 1;
  const int roof = l.nj - 1;
  f.systemVertices = {{"center_camera_vertex", l.at(1, roof - 1, mid)},
                      {"center_reflections_vertex", l.at(1, roof, mid)},
                      {"orientation_center_vertex", l.at(1, 1, mid)},
                      {"orientation_front_vertex", l.at(1, 1, last)},
                      {"orientation_up_vertex", l.at(1, roof, mid)},
                      {"engine_sound_vertex", l.at(1, 1, last - 1)}};
  f.systemPoints = {{"exhaust_point", "exhaust"},
                    {"camera_front_point", "cam_front"},
                    {"camera_back_point", "cam_back"},
                    {"camera_cabin_point", "cam_cabin"}};
  const V3 white(1, 0.95, 0.85), amber(1, 0.6, 0.1), red(1, 0.1, 0.08);
  for (std::string sn : {"left", "right"}) {
    f.lightPoints.push_back(Lamp("light_head_" + sn, "low_and_high_beam", 1.2, white));
    f.lightPoints.push_back(Lamp("light_turn_front_" + sn, "turn_" + sn, 0.6, amber));
    f.lightPoints.push_back(Lamp("light_brake_" + sn, "brake", 0.8, red));
    f.lightPoints.push_back(Lamp("light_tail_" + sn, "marker", 0.4, red));
    f.lightPoints.push_back(Lamp("light_turn_rear_" + sn, "turn_" + sn, 0.6, amber));
    f.lightMaterials.push_back(Lamp("lamp_turn_front_" + sn, "turn_" + sn, 1, {1, 0.62, 0.12}));
    f.lightMaterials.push_back(Lamp("lamp_turn_rear_" + sn, "turn_" + sn, 1, {1, 0.62, 0.12}));
  }
  f.lightPoints.push_back(Lamp("light_reverse", "reverse", 0.6, {1, 1, 1}));
  f.lightMaterials.push_back(Lamp("lamp_head", "low_and_high_beam", 1, {1, 1, 0.92}));
  f.lightMaterials.push_back(Lamp("lamp_brake", "brake", 1, {1, 0.12, 0.08}));
  f.lightMaterials.push_back(Lamp("lamp_tail", "marker", 1, {0.85, 0.1, 0.07}));
  f.lightMaterials.push_back(Lamp("lamp_reverse", "reverse", 1, {1, 1, 1}));

  // Windows: the upper levels of each face. A pane breaks when the frame around it dents.
  const double top = b.y(l.nj - 2) - 1e-6, front = b.halfLength - 1e-6;
  TagEdges(f, "windscreen", [&](const V3& p) { return p.z >= front && p.y >= top; });
  TagEdges(f, "rear_window", [&](const V3& p) { return p.z <= -front && p.y >= top; });
  TagEdges(f, "side_windows", [&](const V3& p) { return std::abs(p.x) >= b.halfWidth - 1e-6 && p.y >= top; });
  f.glassGroups = {
      {"windscreen", {"windscreen"}}, {"rear_window", {"rear_window"}}, {"side_windows", {"side_windows"}}};
  const V3 tint(0.8, 0.9, 1);
  f.glassObjects = {{"glass_windshield", tint, "windscreen", {}},
                    {"glass_rear", tint, "rear_window", {}},
                    {"glass_left", tint, "side_windows", {}},
                    {"glass_right", tint, "side_windows", {}}};
}

}  // namespace

BoxCar BoxCarOf(const CarTemplate& t) {
  BoxCar b;
  b.halfLength = t.length / 2;
  b.wheelX = t.width / 2 - 0.1;
  b.halfWidth = b.wheelX - 0.1;
  b.roofY = t.height;
  b.sections = static_cast<int>(std::lround(t.length / 0.5)) + 1;
  b.levels = 1 + std::max(2, static_cast<int>(std::ceil((t.height - kFloorY) / 0.7)));
  b.beltY = b.y(b.levels - 2) + 0.05;
  return b;
}

Frame BuildTemplateFrame(const CarTemplate& t, const BoxCar& b) {
  Frame f;
  const double hubMass = t.mass * kHubMassShare;
  const int bodyVertices = 3 * b.levels * b.sections;
  const double bodyMass = (t.mass - 16 * hubMass) / bodyVertices;
  const Lattice l = AddLattice(
      f, 3, b.levels, b.sections, [&](int i, int j, int k) { return V3((i - 1) * b.halfWidth, b.y(j), b.z(k)); },
      bodyMass, {}, true);
  const double front = t.drive == Drive::kRear ? 0 : t.drive == Drive::kAll ? 0.25 : 0.5;
  const double rear = t.drive == Drive::kFront ? 0 : t.drive == Drive::kAll ? 0.25 : 0.5;
  std::vector<Wheel> wheels;  // left front, right front, left rear, right rear
  for (bool isFront : {true, false})
    for (int side : {1, -1}) {
      const int k = isFront ? b.frontSection() : b.rearSection();
      const int hinge = isFront ? k - 1 : k + 1;
      Wheel w = AddSprungAxle(f, l, b, side, k, hinge, isFront, hubMass);
      // Brakes biased to the front; the handbrake on the rear wheels.
      w.torqueRatio = isFront ? front : rear;
      w.brakeRatio = isFront ? 0.8 : 0.6;
      w.handbrakeRatio = isFront ? 0 : 1;
      wheels.push_back(w);
    }
  f.wheels = wheels;
  AddSections(f, l, b);
  return f;
}

}  // namespace modgen::tmpl
