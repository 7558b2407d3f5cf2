// The map level's driving UI: the on-screen buttons wired to the input hub (with lamps for the car's
// switches), the game-speed buttons and label, the dashboard, the frame counter and the log panel, on
// one canvas fitted to the safe area.
#pragma once

namespace eng {
class World;
}
class control;

namespace app {

// Builds the UI for `c` (the input hub on the level's "UI" object); call after the game-speed
// controller exists so its label can be bound.
void BuildLevelUi(eng::World& w, control* c);

// Opens the log panel on the mod log (a car that failed to load leaves the player looking at it).
void ShowLogPanel(eng::World& w);

}  // namespace app
