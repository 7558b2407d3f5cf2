// COLLADA reader: a file is either read into objects or refused with an exception (DaeLoader2::Error,
// or XmlError for an element the tree expects once), which the car and map loaders catch and log; as
// a car part and as a map.
#include <exception>

#include "engine/core/world.h"
#include "fuzz_support.h"
#include "import/dae_loader2.h"
#include "import/model_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  for (bool isMap : {false, true}) {
    eng::World world;
    eng::World::SetCurrent(&world);
    MemoryModelFolder folder("Fuzz");
    folder.Add("model.dae", fuzz::Text(data, size));
    std::vector<eng::MaterialPtr> mats;
    try {
      DaeLoader2::LoadFile(folder, "model.dae", mats, isMap);
    } catch (const std::exception&) {
    }
    world.Clear();
    eng::World::SetCurrent(nullptr);
    fuzz::ResetModState();
  }
  return 0;
}
