// Map parameters: the header read of the catalogue (through a mod folder on disk) and the readers of
// the map sections, on any "parameters.xml".
#include <cmath>

#include "engine/platform/atomic_file.h"
#include "fuzz_support.h"
#include "mapmods/map_parameters.h"
#include "mods/folder_path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  const std::string text = fuzz::Text(data, size);
  eng::WriteFileAtomic(fuzz::ScratchDir() + "/parameters.xml", text);
  FolderPath::MakeDefault(fuzz::ScratchDir())->UpdateDataVariablesForMap();
  eng::XmlDocument doc;
  std::string error;
  if (doc.LoadString(text, error)) {
    const eng::XmlNode root = doc.DocumentElement();
    mapmods::ReadSurfaceTypes(root);
    mapmods::ReadObjectsWithoutCollision(root);
    mapmods::ReadInvisibleObjects(root);
    const mapmods::MapEnvironment env = mapmods::ReadEnvironment(root);
    fuzz::Check(std::isfinite(env.sunIntensity) && std::isfinite(env.fogStart) && std::isfinite(env.fogEnd));
  }
  fuzz::ResetModState();
  return 0;
}
