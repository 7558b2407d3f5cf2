#include "tools/softcar-mod/car_command.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "carmods/soft_body_model_loader.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "mods/folder_path.h"
#include "mods/mod_log.h"
#include "softbody/soft_body_pbd_controller.h"
#include "softbody/soft_body_shader_springs_controller.h"

int RunCarCommand(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: softcar-mod car FOLDER\n");
    return 2;
  }
  eng::Log::SetStderr(false);
  ModLog::Clear();
  eng::World* previous = eng::World::Current();
  eng::World world;
  eng::World::SetCurrent(&world);
  eng::GameObject* car = world.CreateObject("car");
  auto* pbd = car->AddComponent<SoftBodyPBDController>();
  car->AddComponent<SoftBodyShaderSpringsController>();
  auto* loader = car->AddComponent<SoftBodyModelLoader>();
  loader->Init();
  loader->folder = FolderPath::MakeDefault(argv[1]);
  loader->Load();
  while (loader->loading()) {
    world.RunUpdate();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::fputs(ModLog::Text().c_str(), stdout);

  using C = SoftBodyShaderSpringsController;
  long meshes = 0, triangles = 0;
  for (eng::GameObject* go : loader->allLoadedObjects) {
    const auto* filter = go ? go->GetComponent<eng::MeshFilter>() : nullptr;
    if (!filter || !filter->sharedMesh) continue;
    ++meshes;
    triangles += filter->sharedMesh->triangleCount();
  }
  const bool loaded = SoftBodyModelLoader::IsLoaded;
  std::printf("loaded: %s\nparts: %zu\nvertices: %d\nsprings: %d\nconnecting edges: %d\nbreak groups: %zu\n"
              "wheels: %zu\ncolliders: %zu\nmeshes: %ld\ntriangles: %ld\nred lines: %d\n",
              loaded ? "yes" : "no", loader->loadedParts.size(), pbd->solver.vertexCount(), pbd->solver.springCount(),
              loader->connectingEdgesCount, C::BreakEdgesGroupsList.size(), loader->loadedWheels.size(),
              loader->softBodyVerticesGroupColliders.size(), meshes, triangles, ModLog::RedLines());
  const int code = loaded && ModLog::RedLines() == 0 ? 0 : 1;
  world.Clear();
  C::ClearShared();
  eng::World::SetCurrent(previous);
  return code;
}
