// minimap_checkpoints: one node of the GPS's road graph, placed in the level. `next` holds its
// successors (directed edges: a one-way road has them one way only); `last` and `minrast` are the
// route search's working values.
#pragma once

#include <limits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

class minimap_checkpoints : public eng::Component {
 public:
  eng::Vec3 pos{0, 0, 0};  // world position, captured at start
  std::vector<eng::Handle<minimap_checkpoints>> next;
  minimap_checkpoints* last = nullptr;  // predecessor on the current route
  float minrast = std::numeric_limits<float>::infinity();

  void Start() override;
};

// The label-correcting shortest path from the checkpoint nearest `from` to the one nearest `to`
// (squared straight-line distances, the earlier in `points` winning ties), along the successors, with
// a first-in first-out queue that takes a node again whenever a shorter way to it is found. Returns the
// route from start to end (one checkpoint when both are the same); empty without checkpoints or when
// the end cannot be reached.
std::vector<minimap_checkpoints*> FindRoute(const std::vector<minimap_checkpoints*>& points, const eng::Vec3& from,
                                            const eng::Vec3& to);
