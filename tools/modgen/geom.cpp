#include "tools/modgen/geom.h"

#include <algorithm>
#include <cmath>

namespace modgen {

namespace {
constexpr double kDeg = 3.14159265358979323846 / 180.0;

M3 RotX(double deg) {
  double c = std::cos(deg * kDeg), s = std::sin(deg * kDeg);
  // Columns: images of X, Y, Z. +Y goes towards +Z.
  return M3(V3(1, 0, 0), V3(0, c, s), V3(0, -s, c));
}
}  // namespace

FileMatrix IdentityMatrix() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

FileMatrix TranslationMatrix(const V3& t) {
  return {1, 0, 0, t.x, 0, 1, 0, t.y, 0, 0, 1, t.z, 0, 0, 0, 1};
}

M3 EngineLookRotation(const V3& forward, const V3& up) {
  V3 f = glm::normalize(forward);
  V3 r = glm::cross(up, f);  // left-handed: right = up x forward
  if (glm::length(r) < 1e-9) r = glm::cross(V3(1, 0, 0) == f ? V3(0, 0, 1) : V3(0, 1, 0), f);
  r = glm::normalize(r);
  V3 u = glm::cross(f, r);
  return M3(r, u, f);
}

// Engine matrix E (rows e0..e15) from file matrix A (rows a0..a15):
//   (a0, -a2, a1, -a3), (-a8, a10, -a9, a11), (a4, -a6, a5, -a7), (-a12, a14, -a13, a15).
void EngineFromFileMatrix(const FileMatrix& a, M3& r, V3& t) {
  std::array<double, 16> e = {a[0],   -a[2],  a[1],   -a[3],  -a[8], a[10], -a[9], a[11],
                              a[4],   -a[6],  a[5],   -a[7],  -a[12], a[14], -a[13], a[15]};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) r[col][row] = e[row * 4 + col];
  t = V3(e[3], e[7], e[11]);
}

FileMatrix FileMatrixFromEngine(const M3& r, const V3& t) {
  std::array<double, 16> e{};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) e[row * 4 + col] = r[col][row];
  }
  e[3] = t.x;
  e[7] = t.y;
  e[11] = t.z;
  e[15] = 1;
  // Inverse of the mapping above.
  FileMatrix a{};
  a[0] = e[0];   a[2] = -e[1];  a[1] = e[2];   a[3] = -e[3];
  a[8] = -e[4];  a[10] = e[5];  a[9] = -e[6];  a[11] = e[7];
  a[4] = e[8];   a[6] = -e[9];  a[5] = e[10];  a[7] = -e[11];
  a[12] = -e[12]; a[14] = e[13]; a[13] = -e[14]; a[15] = e[15];
  for (double& v : a)
    if (std::abs(v) < 1e-12) v = 0;
  return a;
}

FileMatrix FileMatrixFromRotation(const M3& r, const V3& t) {
  FileMatrix a{};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) a[row * 4 + col] = std::abs(r[col][row]) < 1e-12 ? 0 : r[col][row];
  a[3] = t.x;
  a[7] = t.y;
  a[11] = t.z;
  a[15] = 1;
  return a;
}

FileMatrix Multiply(const FileMatrix& a, const FileMatrix& b) {
  FileMatrix m{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) m[i * 4 + j] += a[i * 4 + k] * b[k * 4 + j];
  return m;
}

// Columns: the images of x, y, z.
M3 DesignToFileRotation() { return M3(V3(1, 0, 0), V3(0, 0, 1), V3(0, -1, 0)); }

FileMatrix CarNodeMatrix(const V3& carPos, const V3& forward, const V3& up) {
  // Design car space = RotX(90) · design model space (the part mount), so model = RotX(-90) · car.
  M3 toModel = RotX(-90);
  M3 rCar = EngineLookRotation(forward, up);
  return FileMatrixFromEngine(toModel * rCar, toModel * carPos);
}

double Clamp(double v, double lo, double hi) { return std::min(std::max(v, lo), hi); }
double Smooth(double t) {
  t = Clamp(t, 0, 1);
  return t * t * (3 - 2 * t);
}
double Lerp(double a, double b, double t) { return a + (b - a) * t; }

}  // namespace modgen
