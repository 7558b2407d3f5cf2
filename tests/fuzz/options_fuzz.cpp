// Options file: a file is either read into the settings or refused, and what was read is written and
// read back unchanged.
#include "engine/platform/atomic_file.h"
#include "engine/platform/paths.h"
#include "fuzz_support.h"
#include "ui/menuoptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  eng::Paths::SetDataDir(fuzz::ScratchDir());
  eng::WriteFileAtomic(menuoptions::OptionsPath(), fuzz::Text(data, size));
  menuoptions::SetDefaults();
  if (!menuoptions::ReadOptions()) return 0;
  const int quality = menuoptions::quallvl, fps = menuoptions::limitfps;
  const float volume = menuoptions::soundVolume;
  fuzz::Check(menuoptions::WriteOptions());
  menuoptions::SetDefaults();
  fuzz::Check(menuoptions::ReadOptions());
  fuzz::Check(menuoptions::quallvl == quality && menuoptions::limitfps == fps && menuoptions::soundVolume == volume);
  return 0;
}
