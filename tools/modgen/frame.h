// A soft-body frame file as the generator builds it: vertices, edges, connecting edges, break group
// relations and the further sections (wheels, system vertices and points, steering wheel, lamps,
// glass, dashboard, special materials). Positions are written as held: in file axes once the car
// builder has turned its design (geom.h).
//
// Edges are written in an order where consecutive springs rarely share a vertex: the solver runs
// its single Gauss-Seidel pass in file order, and a spring that touches the vertex the previous one
// just moved has to wait for that store. Edges are greedily packed into rounds in which no two edges
// share a vertex and written round by round; sections that refer to edge ids (glass break groups)
// name edges by a tag that is resolved after the ordering. An edge and its mirror image (across the
// plane x = 0) share a round, so a symmetric frame is solved symmetrically and the car drives straight.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/modgen/geom.h"

namespace modgen {

struct SpringParams {
  double spring = -1;       // < 0: attribute left out (the reader's default)
  double damper = -1;
  double strength = -1;     // < 0: unbreakable (left out)
  double steering = 0;
  double startScale = 1;    // rest length = measured length x this (1: left out)
  bool deformable = true;
  bool support = false;
  std::string breakGroup;
};

struct FrameVertex {
  V3 p;
  double mass = 0.5;
  bool collision = true;
};

struct FrameEdge {
  int a = 0, b = 0;
  SpringParams params;
  std::string tag;  // optional; glass break groups find their edges by tag
};

struct ConnectingEdge {
  int thisId = 0;
  std::string otherPart;
  int otherId = 0;
  SpringParams params;
};

struct Wheel {
  int vertex1 = 0, vertex2 = 0;
  double torqueRatio = 0, brakeRatio = 0, handbrakeRatio = 0;
  double width = 0.16, discRadius = 0.22, tireRadius = 0.32;
  std::string meshFile = "wheelmesh.dae";
};

struct NamedTyped {
  std::string name;
  std::string type;
  double size = 1;
  V3 color{1, 1, 1};
  double startAngle = 0, angleMultiplier = 1;
};

struct GlassObject {
  std::string name;
  V3 color{1, 1, 1};
  std::string group;
  std::vector<std::string> destroyLightPoints;
};

struct SpecialMaterial {
  std::string name;
  std::string type;
  std::string normalMap;
  bool revertR = false, revertG = false;
};

struct Frame {
  std::vector<FrameVertex> vertices;
  std::vector<FrameEdge> edges;
  std::vector<ConnectingEdge> connecting;
  std::vector<std::pair<std::string, std::string>> breakByBreak;  // (break_group, by)
  std::vector<Wheel> wheels;
  std::vector<std::pair<std::string, int>> systemVertices;  // element name, vertex id
  std::vector<std::pair<std::string, std::string>> systemPoints;  // element name, object name
  std::vector<NamedTyped> systemObjects;  // steering wheel: name, angle multiplier in angleMultiplier
  std::vector<NamedTyped> lightPoints;
  std::vector<NamedTyped> lightMaterials;
  std::vector<std::pair<std::string, std::vector<std::string>>> glassGroups;  // name, edge tags
  std::vector<GlassObject> glassObjects;
  std::vector<NamedTyped> dashboardIndicators;
  std::vector<NamedTyped> dashboardArrows;
  std::vector<SpecialMaterial> specialMaterials;

  int AddVertex(const V3& p, double mass, bool collision = true);
  // Adds an edge unless the pair is already joined; returns its index in `edges`.
  int AddEdge(int a, int b, const SpringParams& params = {}, const std::string& tag = {});
  bool HasEdge(int a, int b) const;
  int NearestVertex(const V3& p) const;

 private:
  std::map<std::pair<int, int>, int> edgeIndex_;
};

// Mirror image of every vertex across x = 0 (-1: none).
std::vector<int> MirrorVertices(const Frame& frame);
// Edge order as written: a permutation of `edges` indices.
std::vector<int> SpringOrder(const Frame& frame);
std::string WriteFrame(const Frame& frame);

}  // namespace modgen
