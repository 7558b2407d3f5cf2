// waterqual: picks one of a scene's two water objects by the `water` setting when it starts: the
// plain water `a1` for 0, the planar water `a2` for 1 (simple, reflection only) and 2 (refractive).
// Other values leave both objects as the scene set them.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
}

class waterqual : public eng::Component {
 public:
  eng::Handle<eng::GameObject> a1, a2;

  void Start() override;
};
