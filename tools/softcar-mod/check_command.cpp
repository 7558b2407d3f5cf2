#include "tools/softcar-mod/check_command.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/number_parse.h"
#include "engine/platform/paths.h"
#include "mods/folder_path.h"
#include "mods/mod_log.h"

namespace fs = std::filesystem;

namespace {

void Usage() { std::fprintf(stderr, "usage: softcar-mod check DIR [--car|--map] [--plain]\n"); }

std::string Rgb(const eng::Color& c) {
  return eng::FormatFloat(c.r) + " " + eng::FormatFloat(c.g) + " " + eng::FormatFloat(c.b);
}

bool IEquals(const std::string& a, const char* b) {
  const std::string s(b);
  if (a.size() != s.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

}  // namespace

std::string StripColorTags(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, 7, "<color=") == 0) {
      const size_t end = text.find('>', i);
      if (end != std::string::npos) {
        i = end + 1;
        continue;
      }
    }
    if (text.compare(i, 8, "</color>") == 0) {
      i += 8;
      continue;
    }
    out += text[i++];
  }
  return out;
}

int RunCheckCommand(int argc, char** argv) {
  std::string dir;
  bool plain = false;
  int kind = -1;  // -1 from the folder, 0 car, 1 map
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--plain") plain = true;
    else if (a == "--car") kind = 0;
    else if (a == "--map") kind = 1;
    else if (a.rfind("--", 0) == 0 || !dir.empty()) {
      Usage();
      return 2;
    } else {
      dir = a;
    }
  }
  std::error_code ec;
  if (dir.empty() || !fs::is_directory(dir, ec)) {
    if (!dir.empty()) std::fprintf(stderr, "softcar-mod: %s is not a folder\n", dir.c_str());
    Usage();
    return 2;
  }
  const fs::path abs = fs::absolute(dir, ec).lexically_normal();
  fs::path folder = abs;
  if (folder.filename().empty()) folder = folder.parent_path();
  if (kind < 0) {
    const std::string parent = folder.parent_path().filename().string();
    kind = IEquals(parent, "Maps") ? 1 : IEquals(parent, "Cars") ? 0 : fs::exists(folder / "map.dae", ec) ? 1 : 0;
  }

  eng::Log::SetStderr(false);
  const fs::path cache = fs::temp_directory_path(ec) / ("softcar-mod-" + std::to_string(::getpid()));
  fs::create_directories(cache, ec);
  eng::Paths::SetCacheDir(cache.string());
  ModLog::Clear();

  auto f = FolderPath::MakeDefault(folder.string());
  if (kind == 0)
    f->UpdateDataVariablesForCar();
  else
    f->UpdateDataVariablesForMap();

  const std::string log = ModLog::Text();
  std::fputs((plain ? StripColorTags(log) : log).c_str(), stdout);
  std::printf("kind: %s\n", kind == 0 ? "car" : "map");
  std::printf("folder: %s\n", f->Info().c_str());
  std::printf("title: %s\n", f->Title.c_str());
  if (f->Preview)
    std::printf("preview: preview.png %dx%d\n", f->Preview->width(), f->Preview->height());
  else
    std::printf("preview: none\n");
  if (kind == 0) {
    std::printf("body color 1: %s\n", Rgb(f->BodyColors.color1).c_str());
    std::printf("body color 2: %s\n", Rgb(f->BodyColors.color2).c_str());
    std::printf("camera distance: %s\n", eng::FormatFloat(f->CameraDistantion).c_str());
  }
  const int red = ModLog::RedLines();
  std::printf("red lines: %d\n", red);
  std::fflush(stdout);
  fs::remove_all(cache, ec);
  return red > 0 ? 1 : 0;
}
