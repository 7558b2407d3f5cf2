/*
 * Draws a map from above into a canvas with a height buffer. RenderMinimap sets up the scale and
 * an empty buffer, then Raster walks the node tree and fills each coloured triangle pixel by
 * pixel, keeping the highest surface.
 */
#include "tools/modgen/minimap_render.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace modgen {

namespace {

struct Raster {
  const MapColours& colours;
  double x0, y0, metresPerPixel;
  int n;
  std::vector<double> top;  // highest z per pixel
  Canvas& out;

  // Corners are used as stored and node matrices are not applied, so meshes to be drawn must hold
  // map coordinates.
  void Node(const modgen::Node& node) {
    for (const SubMesh& s : node.subs) {
      auto it = colours.find(s.material);
      if (it == colours.end()) continue;
      for (size_t k = 0; k + 2 < s.corners.size(); k += 3) Triangle(s.corners[k].p, s.corners[k + 1].p, s.corners[k + 2].p, it->second);
    }
    for (const modgen::Node& c : node.children) Node(c);
  }

  // Fills the pixels whose centres lie inside the triangle's footprint where it is the highest yet.
  void Triangle(const V3& a, const V3& b, const V3& c, const Rgba& col) {
    // Twice the signed footprint area. The weights below are divided by it, sign included, so both
    // windings fill alike.
    const double area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (std::abs(area) < 1e-9) return;  // vertical faces show as their top edges' neighbours
    auto px = [&](double x) { return (x - x0) / metresPerPixel; };
    auto py = [&](double y) { return (y0 - y) / metresPerPixel; };  // row 0 at the north edge
    const int ix0 = std::max(0, static_cast<int>(std::floor(std::min({px(a.x), px(b.x), px(c.x)}))));
    const int ix1 = std::min(n - 1, static_cast<int>(std::ceil(std::max({px(a.x), px(b.x), px(c.x)}))));
    const int iy0 = std::max(0, static_cast<int>(std::floor(std::min({py(a.y), py(b.y), py(c.y)}))));
    const int iy1 = std::min(n - 1, static_cast<int>(std::ceil(std::max({py(a.y), py(b.y), py(c.y)}))));
    for (int iy = iy0; iy <= iy1; ++iy)
      for (int ix = ix0; ix <= ix1; ++ix) {
        const double x = x0 + (ix + 0.5) * metresPerPixel, y = y0 - (iy + 0.5) * metresPerPixel;
        // Weights of a, b and c at the pixel's centre; they add up to 1, and a negative one means
        // the centre lies outside.
        const double w0 = ((b.x - x) * (c.y - y) - (c.x - x) * (b.y - y)) / area;
        const double w1 = ((c.x - x) * (a.y - y) - (a.x - x) * (c.y - y)) / area;
        const double w2 = 1 - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        const double z = w0 * a.z + w1 * b.z + w2 * c.z;
        double& t = top[static_cast<size_t>(iy) * n + ix];
        // At equal height the triangle drawn later wins.
        if (z < t) continue;
        t = z;
        out.Set(ix, iy, col);
      }
  }
};

}  // namespace

Canvas RenderMinimap(const Model& model, const MapColours& colours, double cx, double cy, double span, int pixels,
                     Rgba background) {
  Canvas out(pixels, pixels, background);
  // With centre (0, 0), span 200 and 400 pixels, a pixel is 0.5 m and the first one's centre is
  // (-99.75, 99.75). Heights start at minus infinity so that the first surface shows at any z.
  Raster r{colours, cx - span / 2, cy + span / 2, span / pixels, pixels,
           std::vector<double>(static_cast<size_t>(pixels) * pixels, -std::numeric_limits<double>::infinity()), out};
  for (const Node& n : model.nodes) r.Node(n);
  return out;
}

}  // namespace modgen
