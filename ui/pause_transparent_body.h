// The pause menu's see-through body: the current car's body-paint material slots ("body1", "body2")
// swap to one glass-like soft-body material, so the frame and the interior show through, and get their
// own materials back on the next toggle. Reloading the same mod keeps its objects, so every reload the
// menu starts restores the body first; a car that was replaced is simply forgotten.
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/render/material.h"

namespace eng {
class Renderer;
}

class PauseTransparentBody {
 public:
  void Toggle();
  // Gives every swapped renderer its own materials back.
  void Restore();
  bool on() const;
  // True for the material slots the toggle swaps.
  static bool IsBodyPaint(const eng::Material& m);

 private:
  struct Swapped {
    eng::Handle<eng::Renderer> renderer;
    std::vector<eng::MaterialPtr> own;
  };
  std::vector<Swapped> swapped_;
  eng::MaterialPtr seeThrough_;
};
