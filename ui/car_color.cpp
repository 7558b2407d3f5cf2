/*
 * Holds two body colours while the player edits them, and stores them in a text file of plain
 * numbers. Start loads the selected car's pair; a colour button then chooses which one is edited
 * and keeps its old value, and palette picks and copies change and repaint it. Accept writes the
 * file, while Cancel restores the kept value. The static ind ties these steps together: it selects
 * the edited colour, and Update switches between the colour menu and Swaps by it.
 */
#include "ui/car_color.h"

#include "economy/consts.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/number_parse.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/paths.h"
#include "engine/ui/event_system.h"
#include "player/spawn.h"
#include "ui/palette_pick.h"

namespace {

std::string DefaultContent() {
  std::string text;
  for (int i = 0; i < CarColor::kDefaultLines; ++i) text += eng::FormatFloat(CarColor::kDefaultValue) + "\n";
  return text;
}

// Reading past the end gives 0, so a short or absent file yields black.
float ValueAt(const std::vector<float>& values, size_t i) { return i < values.size() ? values[i] : 0.0f; }

eng::Color ColorAt(const std::vector<float>& values, size_t first) {
  return {ValueAt(values, first), ValueAt(values, first + 1), ValueAt(values, first + 2), 1.0f};
}

void SetActive(const eng::Handle<eng::GameObject>& h, bool on) {
  if (h) h->SetActive(on);
}

}  // namespace

std::string CarColor::ColorsPath() { return eng::Paths::dataDir() + "/save.qmr"; }

std::vector<float> CarColor::ReadValues(int* lineCount) {
  std::string text;
  const bool read = eng::ReadFileBytes(ColorsPath(), text);
  const std::vector<std::string> lines = read ? eng::SplitTextLines(text) : std::vector<std::string>();
  // -1 marks a file that could not be read, telling it apart from an empty one.
  if (lineCount) *lineCount = read ? static_cast<int>(lines.size()) : -1;
  std::vector<float> values(lines.size(), 0.0f);
  for (size_t i = 0; i < lines.size(); ++i)
    if (!eng::ParseFloat(lines[i], values[i])) values[i] = 0;
  return values;
}

eng::Color CarColor::GetDefaultColor1(int id) { return ColorAt(ReadValues(), static_cast<size_t>(id) * kLinesPerCar); }

// Car 2 starts at value 12, counting from 0, so its colour 2 is values 15 to 17.
eng::Color CarColor::GetDefaultColor2(int id) {
  return ColorAt(ReadValues(), static_cast<size_t>(id) * kLinesPerCar + 3);
}

void CarColor::Start() {
  Instance = this;
  ReadValues(&ij);
  if (ij != consts::KolvoCar * kLinesPerCar) {
    std::string error;
    if (!eng::WriteFileAtomic(ColorsPath(), DefaultContent(), &error)) eng::Log::Error("colours not saved: " + error);
  }
  // Read again, because the file may just have been replaced.
  const std::vector<float> values = ReadValues();
  const size_t first = static_cast<size_t>(std::max(0, spawn::numbcar)) * kLinesPerCar;
  const eng::Color c1 = ColorAt(values, first), c2 = ColorAt(values, first + 3);
  // The file holds no alpha, so each colour keeps the alpha it had.
  col1 = {c1.r, c1.g, c1.b, col1.a};
  col2 = {c2.r, c2.g, c2.b, col2.a};
  ApplyColors();
}

void CarColor::Update() {
  // lastInd starts at -1, so the first frame sets both objects even when nothing is edited.
  if (ind == lastInd) return;
  lastInd = ind;
  SetActive(ColorMenu, ind != 0);
  SetActive(Swaps, ind == 0);
}

void CarColor::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void CarColor::ClickButtonColor1() {
  ind = 1;
  savecol = col1;
}

void CarColor::ClickButtonColor2() {
  ind = 2;
  savecol = col2;
}

void CarColor::GetColorFromTexture(const eng::ui::PointerEventData& eventData) {
  isGetColorNow = true;
  if (ind == 0 || !palitra || !palitraRect) return;
  if (PickPaletteColor(*palitra, *palitraRect, eventData.position, Edited())) ApplyColors();
}

void CarColor::ClickButtonCopy() {
  if (ind == 1) col1 = col2;
  if (ind == 2) col2 = col1;
  ApplyColors();
}

void CarColor::ClickButtonCancel() {
  // Must run before ind is cleared, because Edited() picks the colour by ind.
  if (ind != 0) Edited() = savecol;
  ind = 0;
  ApplyColors();
}

void CarColor::ClickButtonAccept() {
  ind = 0;
  WriteColorFile();
  ApplyColors();
}

void CarColor::ApplyColors() const { spawn::SetCarColor(nullptr, col1, col2); }

bool CarColor::WriteColorFile() const {
  // Starts from the stored values so that the other cars keep theirs; resize then cuts extra
  // values or pads with 0. Car 1 replaces values 6 to 11.
  std::vector<float> values = ReadValues();
  values.resize(static_cast<size_t>(std::max(0, consts::KolvoCar)) * kLinesPerCar, 0.0f);
  const int car = spawn::numbcar;
  if (car >= 0 && car < consts::KolvoCar) {
    const float mine[kLinesPerCar] = {col1.r, col1.g, col1.b, col2.r, col2.g, col2.b};
    for (int i = 0; i < kLinesPerCar; ++i) values[static_cast<size_t>(car) * kLinesPerCar + i] = mine[i];
  }
  std::string text;
  for (float v : values) text += eng::FormatFloat(v) + "\n";
  std::string error;
  if (eng::WriteFileAtomic(ColorsPath(), text, &error)) return true;
  eng::Log::Error("colours not saved: " + error);
  return false;
}
