// Double-precision vector maths for the generator, and the axis rules the game applies to model and
// frame files: the COLLADA reader maps a file point (x, y, z) to (-x, z, -y), a node matrix M to
// P·M·Pᵀ, and a car part is mounted turned +90° about X, so a car file point (x, y, z) lies at
// (-x, y, z) in the car root (file y is up, z forward, +x is the car's left).
#pragma once

#include <array>
#include <glm/glm.hpp>

namespace modgen {

using V2 = glm::dvec2;
using V3 = glm::dvec3;
using M3 = glm::dmat3;  // column-major, glm style

// Sixteen numbers, row after row, as a COLLADA "matrix" holds them.
using FileMatrix = std::array<double, 16>;

FileMatrix IdentityMatrix();
FileMatrix TranslationMatrix(const V3& t);

// Engine rotations (Unity rules: Euler x, y, z applied Z, then X, then Y).
M3 EngineEuler(double x, double y, double z);
// Rotation whose +Z is `forward` and +Y is as close to `up` as possible.
M3 EngineLookRotation(const V3& forward, const V3& up);

// The file matrix that the reader turns into the engine-space pose (rotation r, position t).
FileMatrix FileMatrixFromEngine(const M3& r, const V3& t);
// The reader's conversion, for checks: engine rotation and translation of a file matrix.
void EngineFromFileMatrix(const FileMatrix& m, M3& r, V3& t);

// Car files: a node whose forward and up, given in car-root space, are `forward` and `up`, placed at
// car-root position `carPos`.
FileMatrix CarNodeMatrix(const V3& carPos, const V3& forward, const V3& up);
// Car file point of a car-root point and back.
inline V3 CarToFile(const V3& c) { return {-c.x, c.y, c.z}; }
inline V3 FileToCar(const V3& f) { return {-f.x, f.y, f.z}; }

double Clamp(double v, double lo, double hi);
double Smooth(double t);  // smoothstep on [0, 1]
double Lerp(double a, double b, double t);

}  // namespace modgen
