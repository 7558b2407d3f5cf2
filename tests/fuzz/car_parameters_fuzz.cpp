// Car parameters: the header read of the catalogue (through a mod folder on disk) and every
// powertrain section of the car loader, on any "parameters.xml".
#include "carmods/soft_body_model_loader.h"
#include "engine/core/world.h"
#include "engine/platform/atomic_file.h"
#include "fuzz_support.h"
#include "mods/folder_path.h"
#include "softbody/soft_body_shader_springs_controller.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  const std::string text = fuzz::Text(data, size);
  eng::World world;
  eng::World::SetCurrent(&world);
  {
    eng::WriteFileAtomic(fuzz::ScratchDir() + "/parameters.xml", text);
    auto folder = FolderPath::MakeDefault(fuzz::ScratchDir());
    folder->UpdateDataVariablesForCar();
  }
  eng::XDocument doc;
  std::string error;
  if (doc.LoadString(text, error)) {
    auto* loader = world.CreateObject("car")->AddComponent<SoftBodyModelLoader>();
    loader->ClearForLoad();
    const eng::XElement root = doc.Root();
    loader->SetEngine(root);
    loader->SetTransmission(root);
    loader->SetFuel(root);
    loader->SetBrakes(root);
    loader->SetSteering(root);
    loader->SetLightsParameters(root);
    loader->SetEngineSound(root);
  }
  SoftBodyShaderSpringsController::ClearShared();
  world.Clear();
  eng::World::SetCurrent(nullptr);
  fuzz::ResetModState();
  return 0;
}
