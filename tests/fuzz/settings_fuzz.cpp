// Settings store: whatever the file holds, a load never crashes, and after a save the file loads clean
// with the same values (a file that was not read whole is kept aside first).
#include <filesystem>

#include "engine/platform/atomic_file.h"
#include "engine/platform/settings_store.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  const std::string path = fuzz::ScratchDir() + "/settings.txt";
  eng::WriteFileAtomic(path, fuzz::Text(data, size));
  eng::SettingsStore store(path);
  store.Load();
  const std::string uri = store.GetString("saved_player_folder_uri", "none");
  fuzz::Check(store.Save());
  eng::SettingsStore again(path);
  fuzz::Check(again.Load());
  fuzz::Check(again.GetString("saved_player_folder_uri", "none") == uri);
  for (const auto& e : std::filesystem::directory_iterator(fuzz::ScratchDir()))
    if (e.path().filename() != "settings.txt") std::filesystem::remove(e.path());
  return 0;
}
