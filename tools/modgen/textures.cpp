/*
 * Paints the textures procedurally: most painters run a function over the canvas that maps (u, v)
 * to a colour, then draw lines, rectangles, circles or polygons on top. Here v grows downwards, so
 * code that thinks in heights or upward directions flips the sign. Irregularity comes from noise
 * and hashes with fixed seeds, and no state is kept between calls. Later drawing covers earlier
 * drawing, so the order of the steps decides what stays visible.
 */
#include "tools/modgen/textures.h"

#include <cmath>

#include "tools/modgen/car_shape.h"

namespace modgen::tex {

namespace {
constexpr double kPi = 3.14159265358979323846;

Rgba Gray(double v, double a = 1) { return {v, v, v, a}; }

// Normal map from a height function h(u, v) in [0, 1], tangent-space, +y up (green up in the image).
template <class H>
Canvas NormalFromHeight(int size, H h, double strength) {
  Canvas c(size, size);
  const double d = 1.0 / size;
  c.Paint([&](double u, double v) {
    // Central difference over two pixels. At the canvas edges this samples h slightly outside [0,
    // 1], so h must accept such values.
    double dx = (h(u + d, v) - h(u - d, v)) / (2 * d);
    double dy = (h(u, v - d) - h(u, v + d)) / (2 * d);  // image v grows downwards
    // The slopes are negated so that the normal leans away from rising ground.
    V3 n = glm::normalize(V3(-dx * strength, -dy * strength, 1));
    // Packs components from -1..1 into 0..1; a flat spot becomes (0.5, 0.5, 1).
    return Rgba{n.x * 0.5 + 0.5, n.y * 0.5 + 0.5, n.z * 0.5 + 0.5, 1};
  });
  return c;
}

double GrilleHeight(double u, double v) {
  // Horizontal slats with a vertical bar every quarter.
  double fv = v * 8 - std::floor(v * 8);
  // floor, unlike a cast, keeps the pattern periodic for the slightly negative u that
  // NormalFromHeight samples at the left edge.
  double fu = u * 4 - std::floor(u * 4);
  // The argument is 0 at the border of each eighth and reaches 1 at 18% of its height, which
  // leaves a groove between slats.
  double slat = Smooth((0.5 - std::abs(fv - 0.5)) / 0.18);
  // The bar sits in the middle of each quarter: the argument is 1 within 0.045 of the centre and
  // falls to 0 at 0.075.
  double bar = Smooth((0.06 - std::abs(fu - 0.5)) / 0.03 + 0.5);
  return std::max(slat, bar);
}

// Blends a and b by noise and adds a speckle per pixel. Fbm gets the whole part of scale as its
// period, and the coordinates span scale from edge to edge, so scale should be a whole number for
// the two to agree.
Canvas Noisy(int size, Rgba a, Rgba b, uint32_t seed, double scale, int octaves) {
  Canvas c(size, size);
  int period = static_cast<int>(scale);
  c.Paint([&](double u, double v) {
    double n = Fbm(u * scale, v * scale, seed, octaves, period);
    double speck = (Hash(static_cast<uint32_t>(u * size), static_cast<uint32_t>(v * size), seed) & 255) / 255.0;
    // Stretches the noise band 0.3 to 0.7 over the full blend and clamps the rest, for stronger
    // contrast; n = 0.4 gives a quarter of the way to b.
    Rgba col = Mix(a, b, Clamp((n - 0.3) / 0.4, 0, 1));
    // The speck varies the brightness between 0.92 and 1.08.
    return Scale(col, 0.92 + 0.16 * speck);
  });
  return c;
}

// Angles start at the top and run clockwise: 0 gives (cx, cy - r) and 90 gives (cx + r, cy). The
// cosine is subtracted because rows grow downwards.
V2 DialPoint(double cx, double cy, double r, double cwDegFromUp) {
  double a = cwDegFromUp * kPi / 180;
  return {cx + r * std::sin(a), cy - r * std::cos(a)};
}

// A pale face with dark ticks: it reads in the cabin's shade by day, and glows with the instrument
// lighting at night.
void Dial(Canvas& c, double cx, double cy, double r, double from, double to, int major, int minor, double redFrom) {
  c.FillCircle(cx, cy, r, {0.86, 0.87, 0.84, 1});
  c.Ring(cx, cy, r - 1.5, r, Gray(0.35));
  // Both ends get a tick, hence <=. With major 10 and minor 2 there are 21 ticks, 11 of them long.
  for (int i = 0; i <= major * minor; ++i) {
    double t = double(i) / (major * minor);
    double ang = from + (to - from) * t;
    bool isMajor = i % minor == 0;
    // redFrom is a fraction of the sweep, not an angle, so a value above 1, such as 2.0, gives no
    // red ticks.
    Rgba col = t >= redFrom ? Rgba{0.85, 0.1, 0.05, 1} : Gray(0.08);
    V2 a = DialPoint(cx, cy, r - 3, ang), b = DialPoint(cx, cy, r - (isMajor ? 11 : 7), ang);
    c.Line(a.x, a.y, b.x, b.y, isMajor ? 2.2 : 1.2, col);
  }
  c.FillCircle(cx, cy, 4, Gray(0.3));
}
}  // namespace

Canvas Body() {
  const int size = 512;
  Canvas c(size, size);
  c.Paint([&](double u, double v) {
    double n = Fbm(u * 16, v * 16, 17, 3, 16);
    return Gray(0.93 + 0.05 * (n - 0.5));
  });
  // Panel seams, in skin coordinates: u = (z + 1.9) / 3.8, v = 1 - s.
  auto U = [](double z) { return (z + car::kHalfLength) / (2 * car::kHalfLength) * size; };
  auto V = [](double s) { return s * size; };  // image rows run top-down, v = 1 - s
  Rgba seam = Gray(0.35);
  // These three verticals and the sill line below them outline two doors, from z = -0.85 to 0 and
  // from 0 to 0.88.
  for (double z : {-0.85, 0.0, 0.88}) c.Line(U(z), V(car::kSRoofEdge), U(z), V(car::kSSill), 1.6, seam);
  c.Line(U(-0.85), V(car::kSSill), U(0.88), V(car::kSSill), 1.6, seam);
  c.Line(U(0.95), V(0), U(0.95), V(car::kSRoofEdge), 1.6, seam);
  c.Line(U(-0.95), V(0), U(-0.95), V(car::kSRoofEdge), 1.6, seam);
  c.Line(U(1.68), V(car::kSBelt), U(1.68), V(1), 1.6, seam);
  c.Line(U(-1.72), V(car::kSBelt), U(-1.72), V(1), 1.6, seam);
  // Door handles.
  for (double z : {0.62, -0.26}) c.FillRect(U(z) - 7, V(0.46) - 2, U(z) + 7, V(0.46) + 2, Gray(0.25));
  return c;
}

Canvas Grille() {
  const int size = 256;
  Canvas c(size, size);
  c.Paint([&](double u, double v) {
    double h = GrilleHeight(u, v);
    return Gray(0.05 + 0.35 * h);
  });
  return c;
}

// Uses the same height function as Grille, so the relief lines up with the painted slats; changing
// GrilleHeight changes both.
Canvas GrilleNormal() { return NormalFromHeight(256, GrilleHeight, 0.06); }

Canvas Skid() {
  const int size = 128;
  Canvas c(size, size, {0, 0, 0, 0});
  c.Paint([&](double u, double v) {
    // Fades the mark's alpha over the outer 15% of the width on each side.
    double edge = Smooth((0.5 - std::abs(u - 0.5)) / 0.15);
    double streak = Noise(u * 24, v * 2, 5, 0);
    return Rgba{0.05, 0.05, 0.05, edge * (0.45 + 0.4 * streak)};
  });
  return c;
}

Canvas Dashboard() {
  const int w = 512, h = 128;
  Canvas c(w, h, {0.06, 0.06, 0.07, 1});
  c.Paint([&](double u, double v) {
    double n = Noise(u * 64, v * 16, 9, 0);
    // Darkens towards the sides. The cube keeps the middle nearly even: the factor is 0.96 at u =
    // 0.75 and 0.7 at the edge.
    double vign = 1 - 0.3 * std::pow(std::abs(u - 0.5) * 2, 3);
    return Gray((0.07 + 0.02 * n) * vign);
  });
  // Speedometer and tachometer (240° clockwise from -120°), fuel gauge (90° from -45°).
  Dial(c, 128, 64, 56, -120, 120, 10, 2, 2.0);
  // Eight major steps of two make t = i / 16, so the red ticks begin at i = 12.
  Dial(c, 384, 64, 56, -120, 120, 8, 2, 0.75);
  Dial(c, 256, 74, 30, -45, 45, 2, 2, 2.0);
  // End marks at 38 degrees either side of up, inside the tick ring; the left one is red.
  V2 e = DialPoint(256, 74, 20, -38), f = DialPoint(256, 74, 20, 38);
  c.FillCircle(e.x, e.y, 2.5, {0.9, 0.2, 0.1, 1});
  c.FillCircle(f.x, f.y, 2.5, Gray(0.08));
  return c;
}

Canvas DashboardArrow() {
  const int w = 32, h = 128;
  Canvas c(w, h, {1, 0.45, 0.1, 0});
  c.Paint([&](double u, double v) {
    // The sides fade over a quarter of the width each. The second factor only softens the bottom
    // rows, from about v = 0.985, and leaves the top edge hard.
    double a = Smooth((0.5 - std::abs(u - 0.5)) / 0.25) * Smooth((1 - v) / 0.03 + 0.5);
    return Rgba{1, 0.45 + 0.2 * v, 0.1, a};
  });
  return c;
}

Canvas ColorPalette() {
  const int size = 256;
  Canvas c(size, size);
  c.Paint([&](double u, double v) {
    double hh = u * 6;
    // The modulo sends hh = 6 back to the first sector, since the hue circle closes there. As an
    // example, u = 0.25 gives hh = 1.5, sector 1 and f = 0.5, so the hue is (0.5, 1, 0).
    int i = static_cast<int>(std::floor(hh)) % 6;
    double f = hh - std::floor(hh);
    double r, g, b;
    switch (i) {
      case 0: r = 1, g = f, b = 0; break;
      case 1: r = 1 - f, g = 1, b = 0; break;
      case 2: r = 0, g = 1, b = f; break;
      case 3: r = 0, g = 1 - f, b = 1; break;
      case 4: r = f, g = 0, b = 1; break;
      default: r = 1, g = 0, b = 1 - f; break;
    }
    Rgba hue{r, g, b, 1};
    // The upper half runs from white to the pure hue and the lower half from the hue to black;
    // both give the pure hue at v = 0.5, so no step shows.
    if (v < 0.5) return Mix(Gray(1), hue, v / 0.5);
    return Mix(hue, Gray(0), (v - 0.5) / 0.5);
  });
  return c;
}

Canvas CarPreview(bool light) {
  const int w = 512, h = 256;
  Canvas c(w, h);
  c.Paint([&](double u, double v) {
    (void)u;
    return v < 0.78 ? Mix(Rgba{0.45, 0.62, 0.85, 1}, Rgba{0.85, 0.9, 0.95, 1}, v / 0.78)
                    : Mix(Gray(0.35), Gray(0.25), (v - 0.78) / 0.22);
  });
  // Side view: z to the right (nose right), y up; 1 m = 112 px.
  const double s = 112, ox = w / 2.0, oy = 0.80 * h;
  auto P = [&](double z, double y) { return V2(ox + z * s, oy - y * s); };
  std::vector<V2> body;
  // Walks the top edge from tail to nose, then the underside back, so the points form one closed
  // outline. The 1e-9 keeps the last station despite rounding in the repeated 0.02 steps.
  for (double z = -car::kHalfLength; z <= car::kHalfLength + 1e-9; z += 0.02) body.push_back(P(z, car::SectionAt(z).ytop));
  for (double z = car::kHalfLength; z >= -car::kHalfLength - 1e-9; z -= 0.02) body.push_back(P(z, car::SectionAt(z).yb));
  Rgba paint = light ? Rgba{0.15, 0.35, 0.75, 1} : Rgba{0.78, 0.12, 0.10, 1};
  c.FillPolygon(body, paint);
  // Windows between the belt and the roof, inside the pillars.
  std::vector<V2> glass;
  const double z0 = -1.55, z1 = 0.88;
  // The same there-and-back walk, inset 6 cm below the top edge and 3 cm above the belt.
  for (double z = z0; z <= z1 + 1e-9; z += 0.02) glass.push_back(P(z, car::SectionAt(z).ytop - 0.06));
  for (double z = z1; z >= z0 - 1e-9; z -= 0.02) glass.push_back(P(z, car::SectionAt(z).ybelt + 0.03));
  c.FillPolygon(glass, {0.12, 0.16, 0.22, 1});
  // Drawn after the glass so that the posts cross it and divide the windows.
  for (double z : {-0.85, 0.0}) {
    V2 top = P(z, car::SectionAt(z).ytop - 0.03), bottom = P(z, car::SectionAt(z).yb + 0.1);
    c.Line(top.x, top.y, bottom.x, bottom.y, 3, Scale(paint, 0.6));
  }
  // The first corner has the larger y because P flips it, making it the top left in pixels.
  c.FillRect(P(1.80, 0.74).x, P(1.80, 0.74).y, P(1.9, 0.6).x, P(1.9, 0.6).y, {0.95, 0.95, 0.85, 1});
  c.FillRect(P(-1.9, 0.87).x, P(-1.9, 0.87).y, P(-1.84, 0.74).x, P(-1.84, 0.74).y, {0.8, 0.1, 0.08, 1});
  // The wheels come last to cover the body: tyre, then rim, then hub.
  for (double z : {car::kFrontAxleZ, car::kRearAxleZ}) {
    V2 q = P(z, car::kWheelY);
    c.FillCircle(q.x, q.y, car::kTireRadius * s, Gray(0.08));
    c.FillCircle(q.x, q.y, 0.22 * s, Gray(0.7));
    c.FillCircle(q.x, q.y, 0.06 * s, Gray(0.4));
  }
  return c;
}

Canvas AsphaltTexture(Asphalt kind) {
  const int size = 512;
  if (kind == Asphalt::kPavement) {
    Canvas c = Noisy(size, Gray(0.52), Gray(0.62), 31, 8, 4);
    // The lines at 0 and 512 are each half outside the canvas; side by side, two repeats complete
    // the joint.
    for (int i = 0; i <= 4; ++i) {
      double p = i * size / 4.0;
      c.Line(p, 0, p, size, 3, Gray(0.38));
      c.Line(0, p, size, p, 3, Gray(0.38));
    }
    return c;
  }
  if (kind == Asphalt::kFacade) {
    Canvas c = Noisy(size, {0.62, 0.58, 0.52, 1}, {0.70, 0.66, 0.60, 1}, 41, 8, 3);
    // Four floors of four windows.
    for (int fy = 0; fy < 4; ++fy)
      for (int fx = 0; fx < 4; ++fx) {
        double x0 = fx * 128 + 26, y0 = fy * 128 + 30;
        c.FillRect(x0 - 4, y0 - 4, x0 + 80, y0 + 74, Gray(0.45));
        // Hashing column and floor gives each window its own tint, the same on every run.
        double tint = (Hash(fx, fy, 3) & 255) / 255.0;
        c.FillRect(x0, y0, x0 + 76, y0 + 70, Rgba{0.18 + 0.1 * tint, 0.24 + 0.1 * tint, 0.32 + 0.1 * tint, 1});
        c.Line(x0 + 38, y0, x0 + 38, y0 + 70, 3, Gray(0.45));
      }
    return c;
  }
  Canvas c = Noisy(size, Gray(0.17), Gray(0.27), kind == Asphalt::kPlain ? 51 : 52, 16, 5);
  Rgba paint{0.9, 0.9, 0.85, 0.9};
  // The centre dash fills only half the length, so repeating the texture along v gives dashes and
  // gaps of equal length.
  if (kind == Asphalt::kLane) {
    // Dashed centre line along v (u = 0.5), and solid edge lines.
    c.FillRect(size * 0.49, 0, size * 0.51, size * 0.5, paint);
    c.FillRect(size * 0.02, 0, size * 0.035, size, paint);
    c.FillRect(size * 0.965, 0, size * 0.98, size, paint);
  } else if (kind == Asphalt::kJunction) {
    // Crossing stripes along the four edges.
    for (int i = 0; i < 8; ++i) {
      // Stripes are 6% of the size wide with 5% gaps; the first starts at 8% and the last ends at
      // 91%, clear of the corners.
      double a = size * (0.08 + i * 0.11), b = a + size * 0.06;
      c.FillRect(a, 0, b, size * 0.12, paint);
      c.FillRect(a, size * 0.88, b, size, paint);
      c.FillRect(0, a, size * 0.12, b, paint);
      c.FillRect(size * 0.88, a, size, b, paint);
    }
  }
  return c;
}

Canvas Kerb() {
  Canvas c = Noisy(256, Gray(0.62), Gray(0.75), 61, 8, 3);
  // Joints at 0, 128 and 256 make two stones per repeat.
  for (int i = 0; i <= 2; ++i) c.Line(i * 128.0, 0, i * 128.0, 256, 3, Gray(0.35));
  return c;
}

Canvas Dirt() { return Noisy(512, {0.30, 0.22, 0.14, 1}, {0.46, 0.36, 0.24, 1}, 71, 8, 5); }
Canvas Grass() { return Noisy(512, {0.16, 0.32, 0.10, 1}, {0.32, 0.50, 0.18, 1}, 81, 16, 5); }
Canvas Sand() { return Noisy(512, {0.72, 0.64, 0.46, 1}, {0.84, 0.77, 0.58, 1}, 91, 16, 4); }

Canvas Foliage() {
  const int size = 256;
  Canvas c(size, size, {0.15, 0.35, 0.12, 0});
  c.Paint([&](double u, double v) {
    double dx = u - 0.5, dy = v - 0.42;
    double r = std::sqrt(dx * dx + dy * dy * 1.2);
    double n = Fbm(u * 12, v * 12, 101, 4, 12);
    // The noise shifts the crown's radius by a few hundredths, which makes its rim ragged.
    double crown = Smooth((0.42 - r + 0.12 * (n - 0.5)) / 0.04);
    double trunk = (std::abs(dx) < 0.035 && v > 0.6) ? 1.0 : 0.0;
    // The trunk shows only where the crown is less than half opaque, so the leaves hide its upper
    // part.
    if (trunk > 0 && crown < 0.5) return Rgba{0.30, 0.20, 0.12, 1};
    return Rgba{0.10 + 0.15 * n, 0.28 + 0.25 * n, 0.08 + 0.08 * n, crown};
  });
  return c;
}

Canvas Cells() {
  const int size = 256;
  Canvas c(size, size);
  c.Paint([&](double u, double v) {
    int cx = static_cast<int>(u * 8), cy = static_cast<int>(v * 8);
    double base = ((cx + cy) % 2 == 0) ? 0.62 : 0.52;
    double fu = u * 8 - cx, fv = v * 8 - cy;
    bool line = fu < 0.03 || fv < 0.03;
    // Only the first row and column of cells get the wide line, one per repeat in each direction.
    // It is tested before the thin line and so wins where they overlap.
    bool major = (cx == 0 && fu < 0.06) || (cy == 0 && fv < 0.06);
    if (major) return Rgba{0.85, 0.55, 0.1, 1};
    return Gray(line ? 0.25 : base);
  });
  return c;
}

Canvas SkyFace(int face) {
  const int size = 512;
  Canvas c(size, size);
  c.Paint([&](double u, double v) {
    // Maps the face to -1..1 with b pointing up, against the direction of v.
    double a = 2 * u - 1, b = 1 - 2 * v;
    V3 d;
    switch (face) {
      case 0: d = {a, b, 1}; break;
      case 1: d = {-a, b, -1}; break;
      case 2: d = {1, b, -a}; break;
      case 3: d = {-1, b, a}; break;
      case 4: d = {a, 1, -b}; break;
      default: d = {a, -1, b}; break;
    }
    d = glm::normalize(d);
    // After normalising, y is the sine of the elevation: 0 at the horizon, 1 overhead.
    double el = d.y;
    Rgba horizon{0.80, 0.86, 0.92, 1}, zenith{0.28, 0.48, 0.80, 1}, ground{0.36, 0.38, 0.36, 1};
    // Starts 60% of the way to the ground colour at the horizon and is pure ground from el = -0.25
    // down.
    if (el < 0) return Mix(Mix(horizon, ground, 0.6), ground, Clamp(-el * 4, 0, 1));
    Rgba sky = Mix(horizon, zenith, std::pow(el, 0.6));
    if (el > 0.03) {
      // Projects the direction onto a flat cloud layer; the added 0.15 keeps the divisor well
      // above zero near the horizon. Sampling by direction instead of by pixel lets clouds
      // continue across neighbouring faces.
      double px = d.x / (el + 0.15), pz = d.z / (el + 0.15);
      double n = Fbm(px * 1.5 + 10, pz * 1.5 + 10, 111, 5);
      // The second factor starts at 0 where the clouds begin, so no edge shows at el = 0.03.
      double cloud = Smooth((n - 0.55) / 0.2) * Clamp((el - 0.03) * 6, 0, 1);
      sky = Mix(sky, Rgba{0.97, 0.97, 0.98, 1}, cloud * 0.85);
    }
    return sky;
  });
  return c;
}

Canvas CityPreview() {
  const int size = 256;
  Canvas c(size, size, {0.25, 0.42, 0.18, 1});
  const double s = size / 1040.0;
  auto X = [&](double x) { return (x + 520) * s; };
  for (int k = 0; k < 9; ++k) {
    double p = -480 + 120 * k;
    // Roads end at 486, the outermost centre line at 480 plus half the width of 12, which fills
    // the corner junctions.
    c.FillRect(X(p - 6), X(-486), X(p + 6), X(486), Gray(0.2));
    c.FillRect(X(-486), X(p - 6), X(486), X(p + 6), Gray(0.2));
  }
  for (int bx = 0; bx < 8; ++bx)
    for (int by = 0; by < 8; ++by) {
      uint32_t hsh = Hash(bx, by, 7);
      // Leaves blocks whose hash divides by four as green space.
      if (hsh % 4 == 0) continue;
      // An 80-wide building starts 20 past the road's centre line in a pitch of 120, leaving 14 to
      // the road edge on each side.
      double x0 = -480 + 120 * bx + 20, y0 = -480 + 120 * by + 20;
      c.FillRect(X(x0), X(y0), X(x0 + 80), X(y0 + 80), Gray(0.55 + 0.1 * (hsh % 3)));
    }
  return c;
}

// Draws three blocks over the Cells pattern; their coordinates are pixels of its 256 canvas and
// must change if that size does.
Canvas TestMapPreview() {
  const int size = 256;
  Canvas c = Cells();
  c.FillRect(100, 20, 156, 28, {0.6, 0.2, 0.15, 1});
  c.FillRect(30, 120, 60, 150, Gray(0.3));
  c.FillRect(196, 110, 226, 160, {0.5, 0.45, 0.3, 1});
  (void)size;
  return c;
}

}  // namespace modgen::tex
