/*
 * Draws antialiased shapes into an array of doubles, encodes it as PNG or JPEG, and supplies
 * repeatable noise for textures. Rectangles, circles, rings and lines all become polygons;
 * FillPolygon measures how much of each pixel is covered and hands that to Blend, which writes
 * through Set. Set clamps every channel to 0..1, and the encoders rely on that range when they
 * scale to bytes. The noise functions hold no state: Fbm sums layers of Noise, which takes its
 * lattice values from Hash.
 */
#include "tools/modgen/canvas.h"

#include <algorithm>
#include <cmath>

// The PNG and JPEG writers compiled here, with the project's flags, and private to this file: the
// system's stb library may be built with fused multiply-adds (Debian's arm64 one is, and its JPEG
// transform then rounds differently from x86-64's), and the generator must write the committed bytes
// on every processor.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace modgen {

Rgba Mix(const Rgba& a, const Rgba& b, double t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

// The result may exceed 1; it is clamped only when Set stores it.
Rgba Scale(const Rgba& c, double k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

Canvas::Canvas(int w, int h, Rgba fill) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 4) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) Set(x, y, fill);
}

// Has no range test of its own, so x and y must lie inside the canvas; Blend checks them before it
// calls this.
Rgba Canvas::Get(int x, int y) const {
  const double* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Canvas::Set(int x, int y, const Rgba& c) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  double* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
  p[0] = Clamp(c.r, 0, 1);
  p[1] = Clamp(c.g, 0, 1);
  p[2] = Clamp(c.b, 0, 1);
  p[3] = Clamp(c.a, 0, 1);
}

void Canvas::Blend(int x, int y, const Rgba& c, double coverage) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  double a = Clamp(c.a * coverage, 0, 1);
  if (a <= 0) return;
  Rgba d = Get(x, y);
  // Colours are stored without alpha multiplied in, hence the division by outA below. Over a fully
  // transparent pixel the result is exactly c's colour, with nothing of the hidden colour mixed
  // in.
  double outA = a + d.a * (1 - a);
  Rgba o;
  if (outA > 0) {
    o.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
    o.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
    o.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
  }
  o.a = outA;
  Set(x, y, o);
}

void Canvas::FillRect(double x0, double y0, double x1, double y1, const Rgba& c) {
  FillPolygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, c);
}

void Canvas::FillPolygon(const std::vector<V2>& pts, const Rgba& c) {
  if (pts.size() < 3) return;
  double minY = pts[0].y, maxY = pts[0].y, minX = pts[0].x, maxX = pts[0].x;
  for (const auto& p : pts) {
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
  }
  // Clipped to the canvas, so a shape that is partly or wholly outside costs no work for the
  // pixels it cannot reach.
  int y0 = std::max(0, static_cast<int>(std::floor(minY))), y1 = std::min(h_ - 1, static_cast<int>(std::ceil(maxY)));
  int x0 = std::max(0, static_cast<int>(std::floor(minX))), x1 = std::min(w_ - 1, static_cast<int>(std::ceil(maxX)));
  if (x1 < x0 || y1 < y0) return;
  const int S = 4;
  std::vector<int> cover(static_cast<size_t>(x1 - x0 + 1));
  std::vector<double> xs;
  for (int y = y0; y <= y1; ++y) {
    std::fill(cover.begin(), cover.end(), 0);
    for (int sy = 0; sy < S; ++sy) {
      // Samples sit at the centres of the sub-rows: y + 0.125, 0.375, 0.625 and 0.875.
      double yy = y + (sy + 0.5) / S;
      xs.clear();
      for (size_t i = 0; i < pts.size(); ++i) {
        V2 a = pts[i], b = pts[(i + 1) % pts.size()];
        // One end is inclusive and the other strict, so a corner exactly on the sample row is not
        // counted twice where the outline passes through it. Horizontal edges never match, which
        // keeps b.y - a.y from being zero.
        if ((a.y <= yy && b.y > yy) || (b.y <= yy && a.y > yy)) xs.push_back(a.x + (yy - a.y) / (b.y - a.y) * (b.x - a.x));
      }
      std::sort(xs.begin(), xs.end());
      for (size_t i = 0; i + 1 < xs.size(); i += 2) {
        for (int x = x0; x <= x1; ++x) {
          for (int sx = 0; sx < S; ++sx) {
            double xx = x + (sx + 0.5) / S;
            if (xx >= xs[i] && xx < xs[i + 1]) cover[x - x0]++;
          }
        }
      }
    }
    // Blended once per pixel after all 16 samples are counted, so a translucent colour does not
    // stack on itself: 8 samples inside give a coverage of 0.5.
    for (int x = x0; x <= x1; ++x)
      if (cover[x - x0]) Blend(x, y, c, cover[x - x0] / double(S * S));
  }
}

void Canvas::FillCircle(double cx, double cy, double r, const Rgba& c) {
  std::vector<V2> pts;
  // Two sides per pixel of radius make each side about 3 pixels long; small circles keep at least
  // 12.
  const int n = std::max(12, static_cast<int>(r * 2));
  for (int i = 0; i < n; ++i) {
    double a = 2 * 3.14159265358979323846 * i / n;
    pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  FillPolygon(pts, c);
}

void Canvas::Ring(double cx, double cy, double r0, double r1, const Rgba& c) {
  const int n = std::max(16, static_cast<int>(r1 * 2));
  for (int i = 0; i < n; ++i) {
    double a0 = 2 * 3.14159265358979323846 * i / n, a1 = 2 * 3.14159265358979323846 * (i + 1) / n;
    FillPolygon({{cx + r0 * std::cos(a0), cy + r0 * std::sin(a0)},
                 {cx + r1 * std::cos(a0), cy + r1 * std::sin(a0)},
                 {cx + r1 * std::cos(a1), cy + r1 * std::sin(a1)},
                 {cx + r0 * std::cos(a1), cy + r0 * std::sin(a1)}},
                c);
  }
}

void Canvas::Line(double x0, double y0, double x1, double y1, double width, const Rgba& c) {
  V2 a(x0, y0), b(x1, y1), d = b - a;
  double len = glm::length(d);
  // A line without length has no direction, and the division below would fail.
  if (len < 1e-9) return;
  V2 n = V2(-d.y, d.x) / len * (width / 2);
  FillPolygon({a + n, b + n, b - n, a - n}, c);
}

namespace {
// stb may deliver the encoded image in several pieces; appending them in call order rebuilds the
// file.
void Append(void* ctx, void* data, int size) {
  auto* v = static_cast<std::vector<uint8_t>*>(ctx);
  v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}
}  // namespace

std::vector<uint8_t> Canvas::Png() const {
  std::vector<uint8_t> bytes(static_cast<size_t>(w_) * h_ * 4);
  // Rounds to the nearest byte, so 0.5 becomes 128 rather than 127.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(std::lround(px_[i] * 255));
  std::vector<uint8_t> out;
  stbi_write_png_to_func(Append, &out, w_, h_, 4, bytes.data(), w_ * 4);
  return out;
}

std::vector<uint8_t> Canvas::Jpg(int quality) const {
  std::vector<uint8_t> bytes(static_cast<size_t>(w_) * h_ * 3);
  // Alpha is dropped, not blended onto a background: a transparent pixel shows its stored colour.
  for (size_t i = 0, n = static_cast<size_t>(w_) * h_; i < n; ++i)
    for (int k = 0; k < 3; ++k) bytes[i * 3 + k] = static_cast<uint8_t>(std::lround(px_[i * 4 + k] * 255));
  std::vector<uint8_t> out;
  stbi_write_jpg_to_func(Append, &out, w_, h_, 3, bytes.data(), quality);
  return out;
}

uint32_t Hash(uint32_t a, uint32_t b, uint32_t c) {
  // Unsigned arithmetic wraps by definition, so the result is the same on every machine. All-zero
  // arguments give 0.
  uint32_t h = a * 0x8da6b343u ^ b * 0xd8163841u ^ c * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}

double Noise(double x, double y, uint32_t seed, int period) {
  // floor, not a plain cast, so negative coordinates work: -0.3 falls in cell -1 with a fraction
  // of 0.7.
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  double fx = x - ix, fy = y - iy;
  auto val = [&](int i, int j) {
    if (period > 0) {
      // In C++ the remainder of a negative number is negative; adding the period brings -1 with
      // period 8 to 7.
      i = ((i % period) + period) % period;
      j = ((j % period) + period) % period;
    }
    return (Hash(static_cast<uint32_t>(i), static_cast<uint32_t>(j), seed) & 0xffffff) / double(0xffffff);
  };
  // The curve is flat at both ends, so the slope does not jump at cell borders and the lattice
  // leaves no creases.
  double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  double a = Lerp(val(ix, iy), val(ix + 1, iy), sx);
  double b = Lerp(val(ix, iy + 1), val(ix + 1, iy + 1), sx);
  return Lerp(a, b, sy);
}

// `octaves` must be at least 1, since the sum is divided by the total weight; three octaves weigh
// 0.5 + 0.25 + 0.125 = 0.875.
double Fbm(double x, double y, uint32_t seed, int octaves, int period) {
  double sum = 0, w = 0.5, total = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += w * Noise(x, y, seed + static_cast<uint32_t>(o) * 101u, period);
    total += w;
    x *= 2;
    y *= 2;
    // Doubles along with the coordinates, so every layer repeats over the same stretch of the
    // picture and the sum still tiles.
    if (period > 0) period *= 2;
    w *= 0.5;
  }
  return sum / total;
}

}  // namespace modgen
