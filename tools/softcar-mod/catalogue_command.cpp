/*
 * Drives the catalogue scan from a bare frame loop and prints the two lists it leaves behind. The
 * loaders' static state, the settings and the mod log are prepared first, then a temporary world
 * hosts the FileLoader component and frames run until the scan reports its end. The lists are
 * static, so they are printed after that world is cleared and the earlier one is current again.
 */
#include "tools/softcar-mod/catalogue_command.h"

#include <cstdio>
#include <sstream>
#include <string>

#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/tasks.h"
#include "engine/core/world.h"
#include "engine/platform/paths.h"
#include "engine/platform/settings_store.h"
#include "mods/file_loader.h"
#include "mods/main_thread_action_controller.h"
#include "mods/mod_log.h"
#include "mods/saf_file_loader.h"

namespace {

void Usage() { std::fprintf(stderr, "usage: softcar-mod catalogue DATA_DIR [--package DIR]\n"); }

// A title from a mod may hold tabs or line ends; they would break the one-line-per-entry format.
std::string OneLine(std::string s) {
  // The cast matters for UTF-8 titles: bytes from 0x80 up can be negative as plain char and would
  // be taken for control characters.
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return s;
}

void Print(const char* kind, const std::shared_ptr<const FolderList>& list) {
  // A list that was never set prints nothing.
  if (!list) return;
  for (size_t i = 0; i < list->size(); ++i)
    std::printf("%s %zu %s\t%s\n", kind, i, OneLine((*list)[i]->Title).c_str(), OneLine((*list)[i]->Info()).c_str());
}

}  // namespace

int RunCatalogueCommand(int argc, char** argv, const char* executable) {
  std::string dataDir, package;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // As the last argument, --package has no value, so it falls to the next branch and ends as a
    // usage error.
    if (a == "--package" && i + 1 < argc) {
      package = argv[++i];
    } else if (a.rfind("--", 0) == 0 || !dataDir.empty()) {
      Usage();
      return 2;
    } else {
      dataDir = a;
    }
  }
  if (dataDir.empty()) {
    Usage();
    return 2;
  }
  eng::Log::SetStderr(false);
  if (!eng::Paths::Init(executable, dataDir, package)) {
    std::fprintf(stderr, "softcar-mod: cannot create the data directory %s\n", dataDir.c_str());
    return 2;
  }
  ModLog::Clear();
  FileLoader::ResetForTesting();
  SAFFileLoader::ResetForTesting();
  eng::SettingsStore::Default().Load();  // as a fresh start of the game reads it

  eng::World world;
  eng::World* previous = eng::World::Current();
  eng::World::SetCurrent(&world);
  eng::GameObject* go = world.CreateObject("FileLoader");
  auto* loader = go->AddComponent<FileLoader>();
  loader->mainThreadActionController = go->AddComponent<MainThreadActionController>();
  // The user mods folder the game would read, so the ids are the game's.
  loader->links.initUserFolder = [] { SAFFileLoader::Init(); };
  loader->links.processUserFolders = [] { SAFFileLoader::ProcessFolders(); };
  auto& loop = eng::FrameLoop::Instance();
  // One frame runs before the first poll, because the loop below is skipped while no scan has
  // begun.
  loop.RunFrame(world, 0.02);
  while (FileLoader::IsScanRunning()) {
    loop.RunFrame(world, 0.02);
    eng::Tasks::SleepMs(1);
  }
  world.Clear();
  // Tasks still running are joined while this world is current and before the lists are read.
  eng::Tasks::JoinAll();
  eng::World::SetCurrent(previous);

  Print("car", FileLoader::carModeDirectoryList);
  Print("map", FileLoader::mapModeDirectoryList);
  std::fflush(stdout);
  std::istringstream log(ModLog::Text());
  for (std::string line; std::getline(log, line);)
    if (line.rfind("-<color=red>", 0) == 0) std::fprintf(stderr, "%s\n", line.c_str());
  return ModLog::RedLines() > 0 ? 1 : 0;
}
