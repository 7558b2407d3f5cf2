// Car parameters: the header read of the catalogue (through a mod folder on disk) and every
// powertrain section of the car loader, on any "parameters.xml".
#include <exception>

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
    // In the order of the load, which catches what a section throws (two elements where the element
    // tree expects one) and stops the car load with a message.
    try {
      loader->SetEngine(root);
      loader->SetTransmission(root);
      loader->SetFuel(root);
      loader->SetBrakes(root);
      loader->SetSteering(root);
      loader->SetLightsParameters(root);
      loader->SetEngineSound(root);
    } catch (const std::exception&) {
    }
  }
  SoftBodyShaderSpringsController::ClearShared();
  world.Clear();
  eng::World::SetCurrent(nullptr);
  fuzz::ResetModState();
  return 0;
}
