#include "app/showcase_scene.h"

namespace app {

// The UI panel of the showcase scene (button, greeting texts, a log line) is built by the UI toolkit.
void BuildShowcaseUi(eng::World&) {}

}  // namespace app
