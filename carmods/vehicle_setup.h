// Where the car loader meets the vehicle systems: the powertrain and turn-signal values read from
// "parameters.xml" written into the engine and the lamps, a SoftBodyWheel for every generated wheel,
// the body sections of one part in their order, and the loaded flag the car's per-frame components
// follow. Each function may be called from the loader's task; engine work goes through runOnMain.
#pragma once

#include <string>
#include <vector>

#include "carmods/car_body_sections.h"
#include "carmods/soft_body_model_loader.h"

class SoftBodyWheel;
struct SoftBodyWheelAssets;

// The car's wheels and engine run only while SoftBodyModelLoader::IsLoaded (idempotent).
void ConnectVehicleToLoader();

void ApplyEngineSettings(SoftBodyEngine& engine, const SoftBodyEngineSettings& s,
                         const SoftBodyRunOnMain& runOnMain = {});
// Main thread. The engine's sound source (on `audio1`) loops the car's own clip, or `builtIn` when the
// car has none, as a 3D source that the frame driver keeps on the engine-sound vertex. Stop silences it
// while a car loads.
void PlayEngineSound(SoftBodyEngine& engine, const eng::AudioClipPtr& carClip, const eng::AudioClipPtr& builtIn);
void StopEngineSound(SoftBodyEngine& engine);
void ApplyLightsSettings(lights& l, const SoftBodyLightsSettings& s, const SoftBodyRunOnMain& runOnMain = {});

// One object "SoftBodyWheel" under the car root per generated wheel, with its component set from the
// wheel's solver record and initialised (radius, effects). The objects go to `allLoadedObjects`.
std::vector<SoftBodyWheel*> AddSoftBodyWheels(eng::GameObject* carRoot, const std::vector<SoftBodyLoadedWheel>& wheels,
                                              const SoftBodyWheelAssets* assets,
                                              std::vector<eng::GameObject*>& allLoadedObjects,
                                              const SoftBodyRunOnMain& runOnMain = {});

// The nine body sections of one part, in the loader's order. `partEdges` are the part's frame edges.
void SetBodySections(const eng::XElement& xRoot, const std::string& partName, eng::GameObject* model,
                     SoftBodyBodyPoints* softBodyBodyPoints, const SoftBodySpringList& partEdges,
                     const std::string& frameFileName, const std::string& meshFileName, CarSectionContext& ctx);
