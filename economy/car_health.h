// The soft-body car's health. The frame has no health value of its own, so it is read from the damage:
//
//   m = mean over springs of |rest length - start length| / start length
//   b = broken break groups / break groups (0 without groups)
//   health = 100 x max(0, 1 - m / kWreckDeformation) x (1 - b)
//
// 100 for an undamaged frame, 0 for a wreck (a mean rest-length change of kWreckDeformation, or every
// group broken). It only falls as rest lengths move away from their start or groups break, and it is
// summed in spring order in double precision, so a fixed-step run gives the same value every time.
#pragma once

#include "engine/core/math.h"

class SoftBodySolver;
class SoftBodyPBDController;

inline constexpr double kWreckDeformation = 0.1;  // a 50 km/h wall crash of the example car leaves about 40

float CarHealth(const SoftBodySolver& s);

// The rigid placement (car-root local to world) that best matches the frame's current centre, front
// and up vertices; false when the car has no such vertices.
bool CurrentFramePlacement(const SoftBodySolver& s, int centre, int front, int up, eng::Mat4& localToWorld);

// Repair in place: positions back to the rest shape at the frame's current placement, velocities
// zero, rest lengths back to their start, groups unbroken, glass restored.
void RepairInPlace(SoftBodyPBDController& pbd);
