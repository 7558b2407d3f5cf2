/*
 * Shows the folder state kept in SAFFileLoader as two texts and drives changes to it. Picking and
 * clearing both end in RescanAndRefresh, which leads back to UpdateModsCanvas. Update hands over
 * pending picker answers and redraws after a language change.
 */
#include "ui/mods_panel.h"

#include "engine/core/log.h"
#include "engine/platform/document_tree.h"
#include "mods/file_loader.h"
#include "mods/saf_file_loader.h"
#include "ui/languages.h"
#include "ui/menuoptions.h"

namespace {

// The search resumes after the inserted text, so a replacement that contains the placeholder is
// not expanded again. An empty placeholder would match at every position and the loop would not
// end.
std::string Replaced(std::string s, const std::string& what, const std::string& with) {
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size())) s.replace(at, what.size(), with);
  return s;
}

// With the English row 98, "Cars" and 3 become: Mods found in subfolder "Cars": 3.
std::string SubfolderLine(const char* name, bool found, size_t count) {
  const auto& t = languages::textstr();
  if (!found) return "<color=red>" + Replaced(t[97], "folder_name", name) + "</color>\n\n";
  return Replaced(Replaced(t[98], "folder_name", name), "count_value", std::to_string(count)) + "\n\n";
}

}  // namespace

std::string ModsPanel::FirstLine() {
  const std::string& uri = SAFFileLoader::PlayerFolderURI();
  return uri.empty() ? languages::textstr()[96] : uri;
}

std::string ModsPanel::SecondLine() {
  if (SAFFileLoader::PlayerFolderURI().empty()) return "";
  return SubfolderLine("Cars", SAFFileLoader::IsCarsFolderFound, SAFFileLoader::CarsData.size()) +
         SubfolderLine("Maps", SAFFileLoader::IsMapsFolderFound, SAFFileLoader::MapsData.size());
}

void ModsPanel::UpdateModsCanvas() {
  if (auto* t = _modsInfoText.get()) t->text = FirstLine();
  if (auto* t = _modsInfo2Text.get()) t->text = SecondLine();
  lastLang_ = languages::lang;
}

void ModsPanel::ClickButtonMods() {
  menuoptions::ind = kMenuState;
  UpdateModsCanvas();
}

void ModsPanel::ClickButtonModsSelect() {
  // The answer can arrive after this panel is gone, so the callback holds a handle and tests it
  // instead of capturing this.
  eng::Handle<ModsPanel> self(this);
  SAFFileLoader::OpenPicker([self](const std::string& uri) {
    if (self) self->OnFolderSelected(uri);
  });
}

void ModsPanel::OnFolderSelected(const std::string& uriString) {
  SAFFileLoader::ClearFolderSelection();
  SAFFileLoader::OnFolderSelected(uriString);
  RescanAndRefresh();
}

void ModsPanel::ClickButtonModsClearSelection() {
  SAFFileLoader::ClearFolderSelection();
  RescanAndRefresh();
}

void ModsPanel::RescanAndRefresh() {
  eng::Handle<ModsPanel> self(this);
  auto refresh = [self] {
    if (self) self->UpdateModsCanvas();
  };
  if (FileLoader* loader = _fileLoader.get()) {
    // The loader receives the refresh as a callback, and returning here avoids drawing the counts
    // before the scan has reported.
    loader->UpdateAllModsInfos(refresh);
    return;
  }
  eng::Log::Warning("ModsPanel: no mod library in this scene, the catalogue is not rescanned");
  refresh();
}

void ModsPanel::Update() {
  eng::DocumentTree::DeliverPickerAnswer();
  if (languages::lang != lastLang_) UpdateModsCanvas();
}
