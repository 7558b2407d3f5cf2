// SoftBodyPhysicDebug: the frame view for mod authors, drawn over the car (no depth test) with the
// engine's line renderers. Each layer is one renderer in segment-list mode, a child of the debug
// object, created when the view goes on and destroyed when it goes off; its buffers are sized at
// creation (and again only when a new car has more springs or vertices), then filled in place after
// every frame, so the view allocates nothing per frame.
//
// Layers:
//  - "debug_springs": every spring between the published positions of its ends. Strain view: blue
//    compressed, green at rest, red stretched (full colour at kFullStrain), dented springs (rest length
//    moved more than 1 % from its load length) yellow, springs of a broken group dark grey. Break-group
//    view: each group its own colour, broken groups dark grey, springs of no group faint white.
//  - "debug_vertices": a small white cross on every vertex that collides with the world.
//  - "debug_contacts": a cyan line along the push-out direction of every tyre vertex touching the world.
//  - "debug_markers": the car's marker objects (lamps, cameras, exhaust, mirrors: what `markers`
//    gives) as axis crosses (x red, y green, z blue) and the special vertices as magenta crosses.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class LineRenderer;
class Transform;
}  // namespace eng

class SoftBodyPhysicDebug : public eng::Component {
 public:
  enum class Mode { Off, Strain, BreakGroups };
  static constexpr float kFullStrain = 0.02f;  // strain shown in full red or blue
  static inline SoftBodyPhysicDebug* Instance = nullptr;

  // The view is on; the debug button toggles it (in the strain view).
  bool IsDebugSpringsLines = false;
  Mode mode = Mode::Strain;  // what the view shows while on
  // Fills the list with the car's marker objects (the level sets it; empty: no marker crosses).
  std::function<void(std::vector<eng::Transform*>&)> markers;

  void OnButtonClick() { IsDebugSpringsLines = !IsDebugSpringsLines; }
  // F3: off, strain view, break-group view, off.
  void NextMode();
  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;

  // What the view drew in the last frame (all 0 while off); also written to the telemetry as
  // "frame_view" (0 off, 1 strain, 2 break groups) and "frame_view_" + each name.
  struct Counts {
    int springs = 0, dented = 0, broken = 0, vertices = 0, contacts = 0, markers = 0;
  };
  const Counts& counts() const { return counts_; }

  // The layers while the view is on, null otherwise.
  eng::LineRenderer* springsLayer() const { return springs_.get(); }
  eng::LineRenderer* verticesLayer() const { return vertices_.get(); }
  eng::LineRenderer* contactsLayer() const { return contacts_.get(); }
  eng::LineRenderer* markersLayer() const { return markers_.get(); }

 private:
  void CreateLayers();
  void DestroyLayers();
  void FillSprings();
  void FillVertices();
  void FillMarkers();
  void Publish() const;

  eng::Handle<eng::LineRenderer> springs_, vertices_, contacts_, markers_;
  std::vector<eng::Transform*> markerScratch_;
  Counts counts_;
};
