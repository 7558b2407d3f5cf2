// menu: the two ways from the garage into the map level. Both first give the ads manager the chance of
// a full-screen ad (with the waiting screen), then request scene 2.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

class menu : public eng::Component {
 public:
  eng::Handle<eng::GameObject> screenWait;  // shown while an ad is on its way

  // "To the city": the map loader's default map.
  void ClickButtonGo();
  void GoToMapLevel();
};
