// Helpers for the map models (file axes: x east, y north, z up, metres). A map keeps one node per
// material where the material decides the surface type (the game takes a mesh's first material),
// so ground pieces are grouped by material; markers are empty nodes posed in the same axes, the way
// a modelling tool writes an empty or a lamp.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/modgen/model.h"

namespace modgen {

class MapBuilder {
 public:
  Model& model() { return model_; }

  // The node called `name`, created on first use at the top level.
  Node& NodeNamed(const std::string& name);
  // A horizontal rectangle at height z, facing up; uv: metres / uvMetres, optionally along y.
  void Ground(const std::string& node, const std::string& material, double x0, double y0, double x1, double y1,
              double z, double uvMetres, bool uvAlongY = false);
  // A box with outward faces; the bottom is left out (nobody sees or hits it from below).
  void Box(const std::string& node, const std::string& material, const V3& lo, const V3& hi, double uvMetres);
  // A building: facade walls from `lo` up to `hi` and a roof on top. The walls have no top face of
  // their own, so the roof is the only surface at that height (two would fight for the same depth).
  void Building(const V3& lo, const V3& hi);
  // A kerb along the edge of a raised rectangle: vertical faces of height h around it.
  void RaisedRim(const std::string& node, const std::string& material, double x0, double y0, double x1, double y1,
                 double h);
  // An empty marker at p whose axes are the columns of `rotation`.
  void Marker(const std::string& name, const V3& p, const M3& rotation);
  // Crossed vertical quads (a billboard tree) centred at (x, y), standing on z.
  void Crossed(const std::string& node, const std::string& material, double x, double y, double z, double w, double h);

 private:
  Model model_;
};

// Rotation of a spawn marker for a car facing `headingDeg` (0 = north, +y; 90 = east): a turn about
// z alone. The map loader turns the spawn point -90° about its own x, which stands a z-up car on the
// marker's xy plane with its front along the marker's -y; an unrotated marker faces the car south.
M3 SpawnMarkerRotation(double headingDeg);
// Rotation of the sun marker for light travelling towards heading `azimuthDeg`, `elevationDeg` down
// from the horizon. The light runs along the marker's -z (the loader turns the sun +90° about its
// own x), so an unrotated marker shines straight down.
M3 SunMarkerRotation(double azimuthDeg, double elevationDeg);

// "parameters.xml" of a flat test map: every listed material asphalt, the four lists empty, a sun
// without flare, no fog, and the first material diffuse.
std::string FlatMapParameters(const std::string& title, const std::vector<std::string>& materials);

}  // namespace modgen
