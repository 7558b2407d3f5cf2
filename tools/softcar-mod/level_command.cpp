/*
 * Reads a map's level content, validates it, and prints the mod log followed by a summary, with a
 * picture on request. Findings are written to the same mod log as the reader's own messages, and
 * the picture step can add red lines too, so the log is fetched and printed only after both. The
 * picture is painted by TopDown, whose shapes take engine points or pixels and all end in Dot.
 * Nothing has depth there: what is drawn later covers what was drawn before, so WritePicture goes
 * from ground to zones, arrows, points and rings.
 */
#include "tools/softcar-mod/level_command.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/io/image.h"
#include "engine/render/mesh_renderer.h"
#include "import/dae_loader2.h"
#include "mapmods/level_content.h"
#include "mods/folder_path.h"
#include "mods/mod_log.h"
#include "tools/softcar-mod/check_command.h"
#include "tools/softcar-mod/check_report.h"

using mapmods::LevelContent;

namespace {

void Usage() { std::fprintf(stderr, "usage: softcar-mod level DIR [--png FILE] [--plain]\n"); }

struct Rgb {
  uint8_t r, g, b;
};

// A top-down picture in map axes: x east to the right, y north up.
class TopDown {
 public:
  // The bounds are in map axes. Sides are held at 1 or more, so a flat or empty area does not
  // divide by zero, and the longer side gets maxSide pixels: 200 by 100 with maxSide 2048 gives
  // scale 10.24 and a picture of 2048 by 1024.
  TopDown(float minX, float minY, float maxX, float maxY, int maxSide) : minX_(minX), maxY_(maxY) {
    const float w = std::max(maxX - minX, 1.0f), h = std::max(maxY - minY, 1.0f);
    scale_ = maxSide / std::max(w, h);
    img_.width = std::max(1, static_cast<int>(w * scale_));
    img_.height = std::max(1, static_cast<int>(h * scale_));
    // Filling with 255 makes the alpha bytes opaque; the loop then sets only the three colour
    // bytes to dark grey.
    img_.rgba.assign(static_cast<size_t>(img_.width) * img_.height * 4, 255);
    for (size_t i = 0; i < img_.rgba.size(); i += 4) img_.rgba[i] = img_.rgba[i + 1] = img_.rgba[i + 2] = 30;
  }
  // Engine point to picture coordinates.
  float Px(const eng::Vec3& p) const { return (-p.x - minX_) * scale_; }
  // Map x is -x and map y is -z of the engine point, while picture rows count down from maxY_.
  // With maxY_ 50, a point at z = -20 has map y 20 and lies 30 * scale_ below the top edge.
  float Py(const eng::Vec3& p) const { return (maxY_ + p.z) * scale_; }

  // Blends one pixel towards c; alpha 1 replaces it. Points outside the picture are dropped here,
  // so the line, disc and ring code needs no clipping of its own.
  void Dot(float x, float y, Rgb c, float alpha = 1) {
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    if (ix < 0 || iy < 0 || ix >= img_.width || iy >= img_.height) return;
    uint8_t* p = &img_.rgba[(static_cast<size_t>(iy) * img_.width + ix) * 4];
    p[0] = static_cast<uint8_t>(p[0] + (c.r - p[0]) * alpha);
    p[1] = static_cast<uint8_t>(p[1] + (c.g - p[1]) * alpha);
    p[2] = static_cast<uint8_t>(p[2] + (c.b - p[2]) * alpha);
  }
  void Triangle(const eng::Vec3& a, const eng::Vec3& b, const eng::Vec3& c, Rgb col) {
    const float ax = Px(a), ay = Py(a), bx = Px(b), by = Py(b), cx = Px(c), cy = Py(c);
    // The box around the triangle is cut to the picture, so a triangle that is partly or wholly
    // outside costs no extra loops.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({ax, bx, cx}))));
    const int x1 = std::min(img_.width - 1, static_cast<int>(std::ceil(std::max({ax, bx, cx}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({ay, by, cy}))));
    const int y1 = std::min(img_.height - 1, static_cast<int>(std::ceil(std::max({ay, by, cy}))));
    // Twice the signed area. Near zero the triangle has no inside and the divisions below would
    // blow up. Dividing by the signed value makes the weights positive inside for either winding
    // order.
    const float area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    if (std::abs(area) < 1e-6f) return;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        // The test is made at the pixel's centre. w0 and w1 are the weights of a and b, and c has
        // the rest, so w0 + w1 <= 1 keeps the third weight from going negative.
        const float px = x + 0.5f, py = y + 0.5f;
        const float w0 = ((bx - px) * (cy - py) - (by - py) * (cx - px)) / area;
        const float w1 = ((cx - px) * (ay - py) - (cy - py) * (ax - px)) / area;
        if (w0 >= 0 && w1 >= 0 && w0 + w1 <= 1) Dot(px, py, col);
      }
  }
  void Line(float x0, float y0, float x1, float y1, Rgb c) {
    // One step more than the longer axis has pixels, so steps stay below one pixel and leave no
    // gaps: from (0, 0) to (10, 4) n is 11, which draws 12 dots.
    const int n = static_cast<int>(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
    for (int i = 0; i <= n; ++i) Dot(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n, c);
  }
  void Disc(float x, float y, float r, Rgb c) {
    // Offsets start at -r, which may be a fraction: r = 1.5 tries -1.5, -0.5, 0.5 and 1.5, and
    // only the four dots at 0.5 from the centre on both axes pass.
    for (float dy = -r; dy <= r; ++dy)
      for (float dx = -r; dx <= r; ++dx)
        if (dx * dx + dy * dy <= r * r) Dot(x + dx, y + dy, c);
  }
  void Ring(float x, float y, float r, Rgb c) {
    // The circle is drawn as 48 straight pieces of 7.5 degrees each.
    for (int i = 0; i < 48; ++i) {
      const float a0 = i * 6.2831853f / 48, a1 = (i + 1) * 6.2831853f / 48;
      Line(x + r * std::cos(a0), y + r * std::sin(a0), x + r * std::cos(a1), y + r * std::sin(a1), c);
    }
  }
  // An arrow from a to b, stopping short of b, with a head.
  void Arrow(const eng::Vec3& a, const eng::Vec3& b, Rgb c) {
    float x0 = Px(a), y0 = Py(a), x1 = Px(b), y1 = Py(b);
    const float dx = x1 - x0, dy = y1 - y0, len = std::sqrt(dx * dx + dy * dy);
    // Points less than a pixel apart have no usable direction, and the division by len needs a
    // length above zero.
    if (len < 1) return;
    // The gap before b is 4 pixels, or 30% of a short arrow: a length of 10 leaves 3. The head is
    // limited the same way, to 6 pixels.
    const float ux = dx / len, uy = dy / len, back = std::min(4.0f, len * 0.3f);
    x1 -= ux * back, y1 -= uy * back;
    Line(x0, y0, x1, y1, c);
    const float h = std::min(6.0f, len * 0.3f);
    Line(x1, y1, x1 - ux * h - uy * h * 0.5f, y1 - uy * h + ux * h * 0.5f, c);
    Line(x1, y1, x1 - ux * h + uy * h * 0.5f, y1 - uy * h - ux * h * 0.5f, c);
  }
  void Box(const mapmods::LevelZone& z, Rgb c) {
    const eng::Vec3 h = z.size * 0.5f;
    // Only the zone's footprint is drawn: the corners lie at half height, are turned by the zone's
    // rotation about its centre, and then lose their height in Px and Py.
    eng::Vec3 corners[4] = {{-h.x, 0, -h.z}, {h.x, 0, -h.z}, {h.x, 0, h.z}, {-h.x, 0, h.z}};
    for (auto& k : corners) k = z.center + z.rotation * k;
    for (int i = 0; i < 4; ++i) Line(Px(corners[i]), Py(corners[i]), Px(corners[(i + 1) % 4]), Py(corners[(i + 1) % 4]), c);
  }
  float scale() const { return scale_; }
  const eng::Image& image() const { return img_; }

 private:
  // Left and top edge of the picture in map axes, and pixels per map unit.
  float minX_, maxY_, scale_ = 1;
  eng::Image img_;
};

// World-space triangles of every mesh of the map model (engine axes).
std::vector<eng::Vec3> MapTriangles(FolderPath& folder) {
  std::vector<eng::Vec3> tris;
  // The model is loaded into a temporary world that is current only meanwhile. The inner block
  // destroys it before the previous one is made current again; tris holds plain positions, so it
  // outlives the model.
  eng::World* previous = eng::World::Current();
  {
    eng::World world;
    eng::World::SetCurrent(&world);
    std::vector<eng::MaterialPtr> mats;
    try {
      if (eng::GameObject* root = DaeLoader2::LoadFile(folder, "map.dae", mats, true)) {
        for (auto* mf : root->GetComponentsInChildren<eng::MeshFilter>(true)) {
          if (!mf->sharedMesh) continue;
          const eng::Mat4& m = mf->transform()->localToWorldMatrix();
          const auto& v = mf->sharedMesh->vertices();
          // Corners are appended in index order, so every three entries of tris are one triangle;
          // WritePicture steps through them by three.
          for (int s = 0; s < mf->sharedMesh->subMeshCount(); ++s)
            for (uint32_t i : mf->sharedMesh->GetTriangles(s)) tris.push_back(eng::TransformPoint(m, v[i]));
        }
      }
    } catch (const std::exception& e) {
      // The picture is still drawn after a failed load, from the level's own data.
      ModLog::Red(std::string("Error in load mesh: ") + e.what());
    }
    DaeLoader2::DestroyLoadedMapImages();
  }
  eng::World::SetCurrent(previous);
  return tris;
}

bool WritePicture(FolderPath& folder, const LevelContent& c, const std::string& file) {
  const std::vector<eng::Vec3> tris = MapTriangles(folder);
  float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
  // Grows the bounds in map axes, with the same sign changes as Px and Py.
  auto grow = [&](const eng::Vec3& p) {
    minX = std::min(minX, -p.x), maxX = std::max(maxX, -p.x);
    minY = std::min(minY, -p.z), maxY = std::max(maxY, -p.z);
  };
  for (const eng::Vec3& p : tris) grow(p);
  for (const auto& w : c.waypoints) grow(w.position);
  // With no triangles and no waypoints the bounds are still inverted, so a square of 100 by 100
  // around the origin is used.
  if (minX > maxX) minX = minY = -50, maxX = maxY = 50;
  TopDown pic(minX - 5, minY - 5, maxX + 5, maxY + 5, 2048);
  // Ground by height: higher is lighter, so kerbs, buildings and ramps stand out.
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    // The mean height is limited to 0..30, which keeps the grey in 70..190 and the blue in
    // 75..195, within a byte. Height 10 gives 110, 110, 115.
    const float h = std::clamp((tris[i].y + tris[i + 1].y + tris[i + 2].y) / 3.0f, 0.0f, 30.0f);
    const auto g = static_cast<uint8_t>(70 + h * 4);
    pic.Triangle(tris[i], tris[i + 1], tris[i + 2], {g, g, static_cast<uint8_t>(g + 5)});
  }
  // Points have a radius of 0.9 map units but at least 1.5 pixels, so they stay visible on large
  // maps.
  const float r = std::max(1.5f, 0.9f * pic.scale());
  for (const auto& z : c.speedZones) pic.Box(z, {80, 160, 255});
  for (const auto& w : c.economy.warehouses) pic.Box(w.zone, {255, 215, 30});
  for (const auto& z : c.economy.fuelStations) pic.Box(z, {255, 130, 30});
  for (const auto& z : c.economy.repairStations) pic.Box(z, {50, 120, 255});
  for (const auto& p : c.economy.checkpoints)
    for (int n : p.next) pic.Arrow(p.position, c.economy.checkpoints[n].position, {60, 200, 230});
  for (const auto& z : c.playerTriggers) pic.Box(z, {255, 120, 255});
  // A negative index means there is no successor on that branch.
  for (const auto& w : c.waypoints)
    for (int n : {w.nextL, w.nextP, w.nextR})
      if (n >= 0) pic.Arrow(w.position, c.waypoints[n].position, {90, 220, 120});
  for (const auto& w : c.waypoints) {
    const bool spawn = w.tag != "Point";
    // Red for a missing successor wins over the spawn colour; the larger disc still marks a spawn
    // point.
    const Rgb col = !mapmods::HasSuccessor(w) ? Rgb{255, 40, 40} : spawn ? Rgb{80, 200, 255} : Rgb{240, 240, 240};
    pic.Disc(pic.Px(w.position), pic.Py(w.position), spawn ? r * 1.6f : r, col);
  }
  for (const auto& rule : c.rules) {
    const auto& p = c.waypoints[rule.waypoint].position;
    pic.Ring(pic.Px(p), pic.Py(p), r * 2.5f, {255, 150, 40});
  }
  for (const auto& l : c.lights) {
    for (const auto& lamp : l.lamps)
      pic.Disc(pic.Px(lamp.position), pic.Py(lamp.position), r * 1.2f, {255, 230, 40});
    // These rings have radius 2r and the rule rings 2.5r, both outside the largest disc of 1.6r,
    // so a waypoint with both shows both.
    for (const auto& group : {l.pnt1, l.pnt2})
      for (int w : group) {
        const auto& p = c.waypoints[w].position;
        pic.Ring(pic.Px(p), pic.Py(p), r * 2, {255, 60, 60});
      }
  }
  const std::vector<uint8_t> png = eng::EncodePng(pic.image());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // A file that could not be opened has already put the stream in a failed state, so this one test
  // covers opening and writing.
  return static_cast<bool>(out);
}

}  // namespace

int RunLevelCommand(int argc, char** argv) {
  std::string dir, png;
  bool plain = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--plain") {
      plain = true;
    } else if (a == "--png" && i + 1 < argc) {
      png = argv[++i];
    } else if (dir.empty() && a.rfind("--", 0) != 0) {
      dir = a;
    } else {
      // Reached by an unknown option, a second DIR, or --png as the last word without its FILE.
      Usage();
      return 2;
    }
  }
  if (dir.empty()) {
    Usage();
    return 2;
  }
  ModLog::Clear();
  ModLog::StartView();
  auto folder = FolderPath::MakeDefault(dir);
  const LevelContent c = mapmods::LoadLevelContent(*folder);
  // Counted before the findings are logged; those add to errors through their own flag, so a
  // warning leaves it unchanged.
  bool errors = ModLog::RedLines() > 0;
  for (const mapmods::LevelFinding& f : mapmods::ValidateLevelContent(c)) {
    ModLog::Log(f.message, f.error ? "red" : "orange");
    errors |= f.error;
  }
  if (!png.empty() && !WritePicture(*folder, c, png)) {
    ModLog::Red("Cannot write " + png);
    errors = true;
  }
  const std::string log = ModLog::Text();
  std::fputs((plain ? StripColorTags(log) : log).c_str(), stdout);
  // A map without level content is not an error in itself; the exit code still follows errors.
  if (!c.present) {
    std::printf("level: none (no traffic on this map)\n");
  } else {
    std::printf("level: %zu waypoints, %zu traffic lights, %zu rules, %zu player triggers, %zu speed zones\n",
                c.waypoints.size(), c.lights.size(), c.rules.size(), c.playerTriggers.size(), c.speedZones.size());
    if (c.spawner.present)
      std::printf("spawner: %d bots per group, %zu templates, %.0f to %.0f m\n", c.spawner.numb,
                  c.spawner.templates.size(), c.spawner.distmin, c.spawner.distmax);
    const mapmods::LevelEconomy& e = c.economy;
    std::printf("economy: %zu warehouses, %zu fuel stations, %zu repair stations, %zu checkpoints, minimap %s\n",
                e.warehouses.size(), e.fuelStations.size(), e.repairStations.size(), e.checkpoints.size(),
                e.minimap.present ? e.minimap.picture.c_str() : "none");
  }
  return errors ? 1 : 0;
}
