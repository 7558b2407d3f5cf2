// menu: the garage's two ways into the map level. Both first give the ads manager the chance of a
// full-screen advertisement (with the waiting screen), then request scene 2; without an ads manager the
// request goes out at once.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

class menu : public eng::Component {
 public:
  eng::Handle<eng::GameObject> screenWait;  // shown while an advertisement is awaited; may be absent

  // The map loader's default map, then GoToMapLevel.
  void ClickButtonGo();
  // The map chosen beforehand (MapModLoader::currentMapID).
  void GoToMapLevel();
};
