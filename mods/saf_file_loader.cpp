/*
 * Keeps the address of the picked folder and turns its contents into catalogue entries. Init
 * restores a stored address, OnFolderSelected replaces it and ClearFolderSelection drops it.
 * ProcessFolders lists that tree, groups the files by mod folder into MapsData and CarsData, and
 * builds one FolderPath per group into FileLoader's two lists. The state is static and unlocked,
 * and Init has to run before the first scan for a stored choice to be seen.
 */
#include "mods/saf_file_loader.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <tuple>

#include "engine/core/log.h"
#include "engine/platform/document_tree.h"
#include "engine/platform/settings_store.h"
#include "mods/file_loader.h"
#include "mods/mod_log.h"

using eng::DocumentTree;

namespace {

std::string Lower(std::string s) {
  // The unsigned char parameter matters: tolower is undefined for the negative values a plain char
  // can hold in UTF-8 names.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// A failure of the document provider ends the scan like any other error.
void ThrowIfUnreadable(const std::string& treeUri) {
  // Throwing separates an unreadable tree, which stops the scan, from a missing subfolder, which
  // only costs a warning.
  const std::string why = DocumentTree::TreeError(treeUri);
  if (!why.empty()) throw std::runtime_error(why);
}

// Builds a SAF entry per mod folder with its header read, in scan order.
void BuildEntries(const SAFFileLoader::ModFiles& data, const char* category, bool isCar, FolderList& out) {
  for (const auto& [name, files] : data.entries) {
    // A car folder Foo gets the path "UserModsFolder"/Cars/Foo, with the quotes as part of the
    // string.
    auto folder = FolderPath::MakeSAF(std::string("\"UserModsFolder\"/") + category + "/" + name, files);
    if (isCar)
      folder->UpdateDataVariablesForCar();
    else
      folder->UpdateDataVariablesForMap();
    out.push_back(folder);
  }
}

}  // namespace

std::vector<SAFFileInfo>& SAFFileLoader::ModFiles::operator[](const std::string& folder) {
  for (auto& e : entries)
    if (e.first == folder) return e.second;
  // Adding may move the whole vector, so a reference from an earlier call must not be held across
  // this one.
  entries.emplace_back(folder, std::vector<SAFFileInfo>());
  return entries.back().second;
}

const std::vector<SAFFileInfo>* SAFFileLoader::ModFiles::find(const std::string& folder) const {
  for (const auto& e : entries)
    if (e.first == folder) return &e.second;
  return nullptr;
}

void SAFFileLoader::Init() {
  if (_isInited) return;
  _isInited = true;
  eng::SettingsStore& store = eng::SettingsStore::Default();
  if (store.HasKey(SAVE_URI_KEY)) _playerFolderURI = store.GetString(SAVE_URI_KEY);
}

bool SAFFileLoader::OpenPicker(std::function<void(const std::string&)> onSelected) {
  if (DocumentTree::StartPicker(std::move(onSelected))) return true;
  eng::Log::Info("SAFFileLoader.OpenPicker: no folder picker on this platform");
  return false;
}

void SAFFileLoader::OnFolderSelected(const std::string& uriString) {
  // Set before permission is requested, so a refusal or exception still leaves this folder to
  // scan.
  _playerFolderURI = uriString;
  try {
    TakePersistablePermission(uriString);
  } catch (const std::exception& e) {
    ModLog::Log(std::string("Exception: ") + e.what(), "red");
  }
}

void SAFFileLoader::TakePersistablePermission(const std::string& uri) {
  std::string error;
  if (!DocumentTree::TakePersistableUriPermission(uri, &error)) {
    // The choice holds for this run only.
    ModLog::Log("Safe permission error: " + error, "red");
    return;
  }
  eng::SettingsStore& store = eng::SettingsStore::Default();
  // Stored only once the permission is held, so the next start does not restore an address it was
  // refused.
  store.SetString(SAVE_URI_KEY, uri);
  store.Save();
}

void SAFFileLoader::ClearFolderSelection() {
  if (_playerFolderURI.empty()) return;
  // Releasing needs the address, so it comes before the clear; a failed release is logged and the
  // choice is forgotten anyway.
  ReleaseFolderPermission(_playerFolderURI);
  _playerFolderURI.clear();
  eng::SettingsStore& store = eng::SettingsStore::Default();
  store.DeleteKey(SAVE_URI_KEY);
  store.Save();
}

void SAFFileLoader::ReleaseFolderPermission(const std::string& uriString) {
  std::string error;
  if (DocumentTree::ReleasePersistableUriPermission(uriString, &error))
    eng::Log::Info("Release permission success: " + uriString);
  else
    ModLog::Log("Release permission error: " + error, "red");
}

void SAFFileLoader::ProcessFolders() {
  // Emptied before the early return, so a scan after the choice was cleared also removes the old
  // entries.
  MapsData.clear();
  CarsData.clear();
  IsCarsFolderFound = IsMapsFolderFound = false;
  FileLoader::carModeSAFDirectoryList.clear();
  FileLoader::mapModeSAFDirectoryList.clear();
  if (_playerFolderURI.empty()) return;
  try {
    ThrowIfUnreadable(_playerFolderURI);
    for (auto [name, found, data] : {std::tuple{"Maps", &IsMapsFolderFound, &MapsData},
                                     std::tuple{"Cars", &IsCarsFolderFound, &CarsData}}) {
      if (DocumentTree::FindFile(_playerFolderURI, name).empty()) {
        eng::Log::Warning(std::string("Not found \"") + name + "\" folder in directory " + _playerFolderURI);
        continue;
      }
      *found = true;
      ProcessCategory(_playerFolderURI, name, *data);
    }
    // Built only after both categories are listed: an exception while listing leaves both
    // catalogue lists empty, though MapsData may already be filled.
    BuildEntries(CarsData, "Cars", true, FileLoader::carModeSAFDirectoryList);
    BuildEntries(MapsData, "Maps", false, FileLoader::mapModeSAFDirectoryList);
  } catch (const std::exception& e) {
    eng::Log::Error(std::string("SAFFileLoader.ProcessFolders error: ") + e.what());
  }
}

void SAFFileLoader::ProcessCategory(const std::string& treeUriString, const std::string& folderName,
                                    ModFiles& targetDict) {
  const std::string category = DocumentTree::FindFile(treeUriString, folderName);
  if (category.empty()) return;
  const std::string id = DocumentTree::GetDocumentId(category);
  for (const eng::DocumentRecord& r : DocumentTree::GetFilesRecursive(treeUriString, id)) {
    const size_t slash = r.name.find('/');
    if (slash == std::string::npos) continue;  // a file directly in the category folder
    // "Foo/Textures/Body.PNG" is stored under "Foo" as "textures/body.png". The folder keeps its
    // case, so "Foo" and "foo" stay separate mods.
    targetDict[r.name.substr(0, slash)].push_back({Lower(r.name.substr(slash + 1)), r.uri});
  }
}

void SAFFileLoader::ResetForTesting() {
  _isInited = false;
  _playerFolderURI.clear();
  IsCarsFolderFound = IsMapsFolderFound = false;
  CarsData.clear();
  MapsData.clear();
}
