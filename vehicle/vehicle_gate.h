// Whether the soft-body car is loaded and running. The car loader points `IsLoaded` at its own flag; the
// per-frame car components (wheels, engine) do nothing while it reports false. Unset counts as loaded,
// so a car assembled by hand (tests, tools) runs without a loader.
#pragma once

struct VehicleGate {
  static inline bool (*IsLoaded)() = nullptr;
  static bool CarLoaded() { return !IsLoaded || IsLoaded(); }
};
