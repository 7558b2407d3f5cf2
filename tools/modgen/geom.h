// Double-precision vector maths for the generator, and the axis rules the game applies to model and
// frame files. Files are right-handed with z up. The COLLADA reader maps a file point (x, y, z) to
// (-x, z, -y) and a node matrix M to P·M·Pᵀ; a car part is mounted turned +90° about X, so a car file
// point (x, y, z) lies at (-x, y, z) in the car root, and the spawn point (a map marker turned -90°
// about its own X) stands a car with z up, its front towards -y and its right side towards -x.
//
// The example car is laid out in design axes instead: x to the car's left, y up, z forward, standing
// on y = 0, because its shape is a tube along its length. "Design car space" is the same with x to
// the right: the engine's frame of an upright car facing +z. DesignToFile turns the finished car
// into the file convention; it is a proper rotation (+90° about x), so windings stay outward.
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

// Rotation whose +Z is `forward` and +Y is as close to `up` as possible.
M3 EngineLookRotation(const V3& forward, const V3& up);

// The file matrix that the reader turns into the engine-space pose (rotation r, position t).
FileMatrix FileMatrixFromEngine(const M3& r, const V3& t);
// The reader's conversion, for checks: engine rotation and translation of a file matrix.
void EngineFromFileMatrix(const FileMatrix& m, M3& r, V3& t);

// File matrix of a rotation (columns: the node's axes) and a translation, in file axes.
FileMatrix FileMatrixFromRotation(const M3& r, const V3& t);
// a · b, both row after row.
FileMatrix Multiply(const FileMatrix& a, const FileMatrix& b);

// Design axes to file axes: (x, y, z) -> (x, -z, y); exact, so written numbers only change sign.
M3 DesignToFileRotation();
inline V3 DesignToFile(const V3& d) { return {d.x, -d.z, d.y}; }
// Design car space of a design point (x flipped).
inline V3 DesignToCar(const V3& d) { return {-d.x, d.y, d.z}; }
// A node of a design model whose forward and up in design car space are `forward` and `up`, at design
// car position `carPos`: its matrix in design axes (turned with the rest of the model on output).
FileMatrix CarNodeMatrix(const V3& carPos, const V3& forward, const V3& up);

double Clamp(double v, double lo, double hi);
double Smooth(double t);  // smoothstep on [0, 1]
double Lerp(double a, double b, double t);

}  // namespace modgen
