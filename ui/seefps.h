// seefps: the frame counter and the frame-rate cap. The counter averages over intervals of real time
// (so it reads the same at any game speed or while paused) and is shown only while the "show FPS"
// setting is on. The cap follows the "FPS limit" setting whenever it changes.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"

class seefps : public eng::Component {
 public:
  float updateInterval = 0.5f;  // seconds of real time per reading
  double lastInterval = 0;      // real time the current interval began
  int frames = 0;
  float fps = 0;
  double timeNow = 0;
  int lastsfps = -1, lastlimitfps = -1;
  int limitFPS = 60;  // the cap last chosen, frames a second

  // Scene values: the counter object (shown and hidden) and its label.
  eng::Handle<eng::GameObject> counter;
  eng::Handle<eng::ui::Text> fpsText;

  void Update() override;

  // Frames a second for an "FPS limit" setting, or -1 for a value outside 0..3.
  static int CapFor(int limitSetting);
  // The reading as shown: one decimal.
  static std::string Format(float fps);
};
