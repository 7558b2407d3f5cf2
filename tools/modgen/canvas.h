// An RGBA canvas for the texture painters, with the few drawing operations they need, value noise
// from an integer hash (no random state: the same picture every run), and PNG/JPEG encoding through
// stb_image_write. Row 0 is the top row of the image; texture coordinate v = 0 is the bottom row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/modgen/geom.h"

namespace modgen {

struct Rgba {
  double r = 0, g = 0, b = 0, a = 1;  // 0..1
};

Rgba Mix(const Rgba& a, const Rgba& b, double t);
Rgba Scale(const Rgba& c, double k);  // rgb times k, alpha kept

class Canvas {
 public:
  Canvas(int w, int h, Rgba fill = {0, 0, 0, 1});
  int width() const { return w_; }
  int height() const { return h_; }

  Rgba Get(int x, int y) const;
  void Set(int x, int y, const Rgba& c);
  // Alpha-blends c (its alpha times `coverage`) over the pixel.
  void Blend(int x, int y, const Rgba& c, double coverage = 1);
  void FillRect(double x0, double y0, double x1, double y1, const Rgba& c);
  // Even-odd fill with 4x4 supersampling for smooth edges.
  void FillPolygon(const std::vector<V2>& pts, const Rgba& c);
  void FillCircle(double cx, double cy, double r, const Rgba& c);
  void Ring(double cx, double cy, double r0, double r1, const Rgba& c);
  void Line(double x0, double y0, double x1, double y1, double width, const Rgba& c);
  // Per-pixel painter: f(u, v) with u, v in [0, 1) across the canvas, v = 0 at the top.
  template <class F>
  void Paint(F f) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) Set(x, y, f((x + 0.5) / w_, (y + 0.5) / h_));
  }

  std::vector<uint8_t> Png() const;
  std::vector<uint8_t> Jpg(int quality = 88) const;

 private:
  int w_, h_;
  std::vector<double> px_;
};

// Value noise in [0, 1]: lattice values from a hash of (ix, iy, seed), smoothly interpolated.
// `period` > 0 wraps the lattice so the noise tiles.
double Noise(double x, double y, uint32_t seed, int period = 0);
// Sum of `octaves` noise layers, each twice the frequency and half the weight; in [0, 1].
double Fbm(double x, double y, uint32_t seed, int octaves, int period = 0);
uint32_t Hash(uint32_t a, uint32_t b, uint32_t c);

}  // namespace modgen
