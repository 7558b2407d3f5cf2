/*
 * Builds low-detail car models out of boxes and 16-sided wheels and stores them as Collada text in
 * a file set. AddBotBodies walks a fixed table of shapes, BotModel turns each row into a model,
 * and Wheel supplies the tyre geometry. Body, wheels, stop lamps and indicators become separate
 * nodes, so each can be addressed by name. Nearly all positions derive from the row's overall
 * sizes, so a new body needs only a new row.
 */
#include "tools/modgen/bot_bodies.h"

#include <cmath>

#include "tools/modgen/collada.h"
#include "tools/modgen/model.h"

namespace modgen {

namespace {

// The table in AddBotBodies fills this by position, so the order of the fields must match its
// rows.
struct BodyShape {
  const char* file;
  int weight;
  double length, width, height;  // overall, metres
  double cabinStart, cabinEnd;   // cabin along the length, 0 = front .. 1 = rear
  double wheelbase, wheelRadius;
  glm::dvec4 paint;
  bool cargoBox;  // a full-height box behind the cabin
};

// A wheel: a 16-sided cylinder with its axle along x, centred on `c`.
void Wheel(SubMesh& s, const V3& c, double r, double halfWidth) {
  constexpr int kSides = 16;
  for (int k = 0; k < kSides; ++k) {
    const double a0 = 2 * M_PI * k / kSides, a1 = 2 * M_PI * (k + 1) / kSides;
    const V3 p0(0, std::cos(a0) * r, std::sin(a0) * r), p1(0, std::cos(a1) * r, std::sin(a1) * r);
    const V3 mid = (p0 + p1) * 0.5;
    const V3 l(-halfWidth, 0, 0), h(halfWidth, 0, 0);
    AddQuad(s, c + l + p0, c + h + p0, c + h + p1, c + l + p1, mid);
    // The two caps take p0 and p1 in opposite order, so that each triangle's winding agrees with
    // its outward normal, +x here and -x below.
    AddFlatTriangle(s, c + h, c + h + p0, c + h + p1, {1, 0, 0});
    AddFlatTriangle(s, c + l, c + l + p1, c + l + p0, {-1, 0, 0});
  }
}

Model BotModel(const BodyShape& b) {
  Model m;
  m.AddMaterial({"paint", b.paint, ""});
  m.AddMaterial({"glass", {0.12, 0.14, 0.18, 1}, ""});
  m.AddMaterial({"tyre", {0.06, 0.06, 0.06, 1}, ""});
  m.AddMaterial({"brake_lamp", {0.9, 0.05, 0.05, 1}, ""});
  m.AddMaterial({"indicator", {1.0, 0.55, 0.05, 1}, ""});
  m.AddMaterial({"tail", {0.35, 0.02, 0.02, 1}, ""});
  const double hl = b.length / 2, hw = b.width / 2, r = b.wheelRadius;
  // For the sedan the sill is 0.32 * 0.9 = 0.288 and the belt 0.288 + (1.45 - 0.288) / 2 = 0.869.
  const double sill = r * 0.9, belt = sill + (b.height - sill) * 0.5;
  // Front at -y: y = -hl is the nose, y = +hl the tail.
  auto along = [&](double t) { return -hl + t * b.length; };
  Node body{"Body"};
  AddBox(body.Sub("paint"), {-hw, -hl, sill}, {hw, hl, belt});
  // The glass stops 8 cm below the full height; the painted roof slab fills exactly that gap.
  AddBox(body.Sub("glass"), {-hw + 0.08, along(b.cabinStart), belt}, {hw - 0.08, along(b.cabinEnd), b.height - 0.08});
  AddBox(body.Sub("paint"), {-hw + 0.05, along(b.cabinStart) + 0.1, b.height - 0.08},
         {hw - 0.05, along(b.cabinEnd) - 0.1, b.height});
  if (b.cargoBox) AddBox(body.Sub("paint"), {-hw, along(b.cabinEnd), belt}, {hw, hl, b.height});
  // Dark tail lamps that stay on: the brake lamps glow over them.
  AddBox(body.Sub("tail"), {-hw + 0.1, hl, belt - 0.2}, {-hw + 0.4, hl + 0.02, belt - 0.05});
  AddBox(body.Sub("tail"), {hw - 0.4, hl, belt - 0.2}, {hw - 0.1, hl + 0.02, belt - 0.05});
  m.nodes.push_back(body);

  // The tyres are 0.11 to either side of the track, so their outer faces lie 1 cm inside the
  // body's flanks.
  const double axle = b.wheelbase / 2, track = hw - 0.12;
  // Names say the car's side: its left is the file's +x (the front looks along -y).
  const struct {
    const char* name;
    double x, y;
  } wheels[4] = {{"WheelFL", track, -axle}, {"WheelFR", -track, -axle}, {"WheelRL", track, axle}, {"WheelRR", -track, axle}};
  for (const auto& w : wheels) {
    Node n{w.name};
    // Centred at height r, so the tyre just touches the ground at z = 0.
    Wheel(n.Sub("tyre"), {w.x, w.y, r}, r, 0.11);
    m.nodes.push_back(n);
  }
  Node stop{"StopLamps"};
  // Starts where the dark tail lamp ends and has the same outline, so it hides that lamp while it
  // is shown.
  AddBox(stop.Sub("brake_lamp"), {-hw + 0.1, hl + 0.02, belt - 0.2}, {-hw + 0.4, hl + 0.05, belt - 0.05});
  AddBox(stop.Sub("brake_lamp"), {hw - 0.4, hl + 0.02, belt - 0.2}, {hw - 0.1, hl + 0.05, belt - 0.05});
  m.nodes.push_back(stop);
  for (const auto& [name, side] : {std::pair{"PovorL", 1.0}, std::pair{"PovorR", -1.0}}) {
    Node n{name};
    const double x0 = side * (hw - 0.05), x1 = side * (hw + 0.03);
    // On the right side x0 and x1 are negative and swap order (-0.85 and -0.93 for the sedan); min
    // and max keep the lower corner first.
    AddBox(n.Sub("indicator"), {std::min(x0, x1), -hl + 0.1, belt - 0.15}, {std::max(x0, x1), -hl + 0.35, belt - 0.05});
    AddBox(n.Sub("indicator"), {std::min(x0, x1), hl - 0.35, belt - 0.15}, {std::max(x0, x1), hl - 0.1, belt - 0.05});
    m.nodes.push_back(n);
  }
  return m;
}

}  // namespace

std::vector<BotBody> AddBotBodies(FileSet& files, const std::string& dir, int count) {
  const BodyShape shapes[] = {
      {"bot_sedan.dae", 3, 4.4, 1.8, 1.45, 0.3, 0.78, 2.7, 0.32, {0.75, 0.78, 0.82, 1}, false},
      {"bot_hatch.dae", 2, 3.8, 1.7, 1.5, 0.3, 0.95, 2.45, 0.3, {0.2, 0.35, 0.7, 1}, false},
      {"bot_van.dae", 1, 4.9, 2.0, 2.0, 0.05, 0.35, 3.1, 0.34, {0.92, 0.92, 0.88, 1}, true},
  };
  std::vector<BotBody> out;
  for (const BodyShape& s : shapes) {
    // Tested before a body is added: a count of 0 or less writes nothing, and one above the
    // table's length writes the whole table.
    if (static_cast<int>(out.size()) >= count) break;
    // The name is appended directly, so `dir` must bring its own trailing separator.
    AddText(files, dir + s.file, WriteCollada(BotModel(s)));
    out.push_back({s.file, s.weight});
  }
  return out;
}

}  // namespace modgen
