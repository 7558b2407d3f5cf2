// The map level's day cycle: when the loaded map's level content has a time-of-day section, a clock
// object takes the sun as its child (so turning the clock walks the sun across the sky) and blends the
// section's states; the skybox gains a night set of faces when the map brings none. A map without
// the section keeps the static sky its parameters set.
#pragma once

namespace eng {
class GameObject;
class World;
}  // namespace eng

namespace mapmods {
struct LevelStreetLamps;
}

namespace app {

// After a map load; `startHour` >= 0 overrides the section's start hour (testing).
void StartMapDayCycle(eng::World& w, eng::GameObject* sun, double startHour);
// After a map load: the level's street lamps (none: the previous map's go and nothing comes).
void StartStreetLamps(eng::World& w, const mapmods::LevelStreetLamps& lamps);

}  // namespace app
