/*
 * Moves the player's settings between the static fields and a text file. Reading parses each line
 * into locals and assigns the fields only after the last line has passed, so a failed read changes
 * nothing. Loading falls back to the defaults, writes them out at once, and in either case hands
 * the resulting quality level to the engine.
 */
#include "ui/menuoptions.h"

#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/number_parse.h"
#include "engine/core/quality_settings.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/paths.h"
#include "ui/texts/ui_strings.h"

namespace {

bool ParseInt16(const std::string& s, int& out) {
  int v;
  if (!eng::ParseInt(s, v) || v < -32768 || v > 32767) return false;
  out = v;
  return true;
}

}  // namespace

std::string menuoptions::OptionsPath() { return eng::Paths::dataDir() + "/option.qmr"; }

void menuoptions::SetDefaults() {
  quallvl = 2;
  reflect = 2;
  UIStrings::lang = 0;
  bots = 1;
  water = 1;
  sfps = 0;
  rulen = 0;
  gear = 0;
  mirrors = 0;
  deformMode = 0;
  limitfps = 1;
  soundVolume = 1.0f;
}

bool menuoptions::ReadOptions(std::string* error) {
  std::string text;
  if (!eng::ReadFileBytes(OptionsPath(), text)) {
    if (error) *error = "cannot read " + OptionsPath();
    return false;
  }
  const std::vector<std::string> lines = eng::SplitTextLines(text);
  if (lines.size() < 10 || lines.size() > 12) {
    if (error) *error = "has " + std::to_string(lines.size()) + " lines";
    return false;
  }
  // The last entry starts at 1 and the volume at 1.0, so a 10-line file gets the same frame limit
  // and volume as SetDefaults gives.
  int v[11] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  float volume = 1.0f;
  for (size_t i = 0; i < lines.size(); ++i) {
    // Only index 11 is parsed as a decimal; isfinite refuses infinity and NaN.
    const bool ok = i < 11 ? ParseInt16(lines[i], v[i]) : (eng::ParseFloat(lines[i], volume) && std::isfinite(volume));
    if (!ok) {
      if (error) *error = "line " + std::to_string(i + 1) + " is not a number";
      return false;
    }
  }
  quallvl = v[0];
  reflect = v[1];
  UIStrings::lang = v[2];
  bots = v[3];
  water = v[4];
  sfps = v[5];
  rulen = v[6];
  gear = v[7];
  mirrors = v[8];
  deformMode = v[9];
  limitfps = v[10];
  soundVolume = volume;
  return true;
}

bool menuoptions::WriteOptions() {
  std::string text;
  // The order must match v[0] to v[10] in ReadOptions, because the file carries no names.
  for (int x : {quallvl, reflect, UIStrings::lang.load(), bots, water, sfps, rulen, gear, mirrors, deformMode, limitfps})
    text += std::to_string(x) + "\n";
  text += eng::FormatFloat(soundVolume) + "\n";
  std::string error;
  if (!eng::WriteFileAtomic(OptionsPath(), text, &error)) {
    eng::Log::Error("options not saved: " + error);
    return false;
  }
  return true;
}

void menuoptions::LoadOrCreateOptions() {
  std::string error;
  if (!ReadOptions(&error)) {
    // The error_code overload reports failure without throwing. A file that does not exist yet
    // gets the defaults without a warning.
    std::error_code ec;
    if (std::filesystem::exists(OptionsPath(), ec))
      eng::Log::Warning("option.qmr " + error + "; replaced by the default settings");
    SetDefaults();
    WriteOptions();
  }
  eng::QualitySettings::SetQualityLevel(quallvl);
}
