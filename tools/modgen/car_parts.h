// The example hatchback's body parts: which part owns which piece of the skin, the materials, and the
// builders of the parts' models and frames. The full car has twelve parts plus the body; the light
// car is one part that owns the whole skin and has a coarser frame.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/modgen/frame.h"
#include "tools/modgen/model.h"

namespace modgen::car {

enum Part {
  kBody,
  kHood,
  kBumperFront,
  kBumperBack,
  kTrunk,
  kFenderLeft,
  kFenderRight,
  kDoorFrontLeft,
  kDoorFrontRight,
  kDoorBackLeft,
  kDoorBackRight,
  kMirrorLeft,
  kMirrorRight,
  kPartCount
};

// Part names as "parameters.xml" lists them, in load order (the body first: the others connect to it).
const char* PartName(Part p);

struct CarBuild {
  std::vector<std::string> parts;       // part names in load order
  std::map<std::string, Model> models;  // by part name
  std::map<std::string, Frame> frames;  // by part name
  double frameMass = 0;                 // kg, frame vertices of every part (wheels not counted)
};

// The full example car (light = false) or the single-part light car.
CarBuild BuildCar(bool light);
// The wheel model: a tyre and rim around the file x axis, centred on the origin, z up.
Model BuildWheelModel();

// Skin ownership, shared by the model and the frame builders.
Part OwnerOf(double z, double s, int side);
// Material of a skin cell of the tube, and of a cap cell (front: z > 0).
std::string SkinMaterial(Part p, double z, double s);
std::string CapMaterial(bool front, double x, double y, Part* owner, double s);

}  // namespace modgen::car
