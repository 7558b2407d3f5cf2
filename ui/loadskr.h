// Scene switching. `start` (scene 0) loads scene 1 at once. `loadskr` lives in every other scene: any
// part requests a scene by setting loadskr::level; the next frame shows the loading picture, sets the
// time scale to 1 and loads that scene by index. Setting the scene that is already loaded does nothing.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

class loadskr : public eng::Component {
 public:
  static inline int level = 0;
  static inline bool loading = false;
  eng::Handle<eng::GameObject> loadingScreen;  // the loading picture; may be absent

  void Start() override;
  void Update() override;
};

class start : public eng::Component {
 public:
  void Update() override;
};
