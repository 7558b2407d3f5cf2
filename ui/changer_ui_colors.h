// ChangerUIColors: at start, gives every button under this object (inactive ones included) one colour
// scheme, then removes itself.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/selectable.h"

class ChangerUIColors : public eng::Component {
 public:
  eng::ui::ColorBlock colorBlock;
  void Start() override;
};
