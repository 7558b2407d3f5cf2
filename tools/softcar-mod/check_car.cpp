/*
 * Builds the objects a car needs in a temporary world, runs the loader to its end by pumping
 * updates, and reads the counts from the loader, the solver and the springs controller. Some of
 * that state is static and outlives the world, so the order is fixed: load, let the car fall,
 * count, then clear the statics and restore the previous world.
 */
#include "tools/softcar-mod/check_car.h"

#include <chrono>
#include <thread>

#include "carmods/soft_body_model_loader.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/paths.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "import/dae_loader2.h"
#include "mods/folder_path.h"
#include "player/cam_car.h"
#include "softbody/soft_body_pbd_controller.h"
#include "softbody/soft_body_shader_springs_controller.h"
#include "vehicle/lights.h"
#include "vehicle/panel_lights.h"
#include "vehicle/soft_body_engine.h"
#include "vehicle/vehicle_effects.h"

namespace {

// One second of the solver at the game's frame rate, nothing to land on.
void FallForASecond(SoftBodyPBDController& pbd) {
  // Both ends are included: 51 calls with times from 0 to 50 * 0.02 = 1.0 seconds.
  for (int frame = 0; frame <= 50; ++frame) pbd.IterationAt(frame * 0.02);
}

}  // namespace

CarLoadSummary LoadCarLikeTheGame(const std::shared_ptr<FolderPath>& folder) {
  using C = SoftBodyShaderSpringsController;
  CarLoadSummary s;
  eng::World* previous = eng::World::Current();
  {
    // The inner scope destroys this world before the previous one is made current again.
    eng::World world;
    eng::World::SetCurrent(&world);
    CamCar* camCar = world.CreateObject("Main Camera")->AddComponent<CamCar>();
    eng::GameObject* car = world.CreateObject("SpawnPoint");
    car->transform()->SetRotation(eng::Euler(-90, 0, 0));  // as the level's spawn point turns the car root
    auto* pbd = car->AddComponent<SoftBodyPBDController>();
    car->AddComponent<C>();
    auto* loader = car->AddComponent<SoftBodyModelLoader>();
    loader->SoftBodyEngineComponent = car->AddComponent<SoftBodyEngine>();
    loader->LightsComponent = car->AddComponent<lights>();
    loader->_panelLights = car->AddComponent<PanelLights>();
    loader->_camCar = camCar;
    const VehicleEffects effects = BuildVehicleEffects(world, eng::Paths::assetsDir() + "/sounds");
    // The loader keeps only a pointer to this local, which therefore has to stay in scope for the
    // whole load.
    loader->effects = &effects;
    loader->Init();
    loader->folder = folder;
    loader->Load();
    // The load needs this thread to keep running updates while it is in progress; the short sleep
    // keeps the wait from spinning a core.
    while (loader->loading()) {
      world.RunUpdate();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    world.RunUpdate();  // the actions posted last

    s.loaded = SoftBodyModelLoader::IsLoaded;
    // Only a loaded car is stepped. The fall comes before the caller reads the mod log, so
    // whatever the solver reports there is part of the result.
    if (s.loaded) FallForASecond(*pbd);
    s.parts = loader->loadedParts.size();
    s.failedParts = static_cast<size_t>(loader->failedParts);
    s.vertices = pbd->solver.vertexCount();
    s.springs = pbd->solver.springCount();
    s.connectingEdges = loader->connectingEdgesCount;
    s.breakGroups = C::BreakEdgesGroupsList.size();
    s.wheels = loader->loadedWheels.size();
    s.colliders = loader->softBodyVerticesGroupColliders.size();
    for (eng::GameObject* go : loader->allLoadedObjects) {
      // The list can still hold null or destroyed objects, so both are ruled out before a
      // component is asked for.
      const auto* filter = go && !go->destroyed() ? go->GetComponent<eng::MeshFilter>() : nullptr;
      if (!filter || !filter->sharedMesh) continue;
      ++s.meshes;
      s.triangles += filter->sharedMesh->triangleCount();
    }
    // The flag is static. Left set, it would make a later load in this process look finished from
    // the start; the summary has its own copy by now.
    SoftBodyModelLoader::IsLoaded = false;
    world.Clear();
    // This clears state shared through statics, so it has to follow the break group count above.
    C::ClearShared();
    DaeLoader2::DestroyLoadedCarImages();
  }
  eng::World::SetCurrent(previous);
  return s;
}
