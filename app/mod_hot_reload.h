// ModHotReload: F5 on the map level reloads the current car and map mods from disk without leaving the
// level, for mod authors. The map is reloaded only when a file of its folder changed since it was
// loaded (its model, colliders, sky and environment are rebuilt, which also moves the spawn point); the
// car always is, at the pose it had (position and heading, set upright), so an edited frame, model or
// parameters.xml can be tried where it was driven. Nothing happens while a car or map load runs: a
// second load must not overlap the first.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class FolderPath;

class ModHotReload : public eng::Component {
 public:
  static inline ModHotReload* Instance = nullptr;

  // What a mod folder holds on disk: every file's relative path, size and modification time.
  struct FolderStamp {
    std::vector<std::string> entries;
    bool operator==(const FolderStamp& o) const { return entries == o.entries; }
  };
  static FolderStamp StampOf(const std::string& folder);

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  // Reloads now; false (with an orange line in the mod log) when a load runs or no car is loaded yet.
  bool Reload();

 private:
  // Height the reloaded car is dropped from: enough to clear the ground, too little to dent it.
  static constexpr float kLift = 0.1f;
  void ReloadCar();
  void ReloadCarAt(const eng::Vec3& p, const eng::Quat& q);
  std::shared_ptr<FolderPath> mapFolder_;  // the map folder the stamp belongs to
  FolderStamp mapStamp_;
};
