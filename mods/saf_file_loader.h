// SAFFileLoader: the user mods folder. The player picks one folder anywhere in shared storage; its
// subfolders "Cars" and "Maps" hold one mod folder each (files at any depth below it). The choice
// survives restarts through a persistable permission and the stored setting "saved_player_folder_uri";
// each catalogue scan lists the folder through the document tree provider and builds the SAF entries
// the mod library appends after its own mods.
//
// Everything runs on the main thread: the scan task reaches ProcessFolders through the main-thread
// action queue, and the header reads create textures.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "mods/folder_path.h"

class SAFFileLoader {
 public:
  static constexpr const char* SAVE_URI_KEY = "saved_player_folder_uri";

  // Files of each mod folder found by the last scan, in the order the folders were first seen.
  struct ModFiles {
    std::vector<std::pair<std::string, std::vector<SAFFileInfo>>> entries;
    size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    void clear() { entries.clear(); }
    // The file list of `folder`, added empty when the folder is new.
    std::vector<SAFFileInfo>& operator[](const std::string& folder);
    const std::vector<SAFFileInfo>* find(const std::string& folder) const;
  };

  static inline bool IsCarsFolderFound = false;
  static inline bool IsMapsFolderFound = false;
  static inline ModFiles CarsData;
  static inline ModFiles MapsData;

  // Tree address of the chosen folder; empty when none is chosen.
  static const std::string& PlayerFolderURI() { return _playerFolderURI; }

  // Reads the stored choice, once per process.
  static void Init();
  // Opens the platform's folder picker; `onSelected` gets the picked tree address on the main
  // thread. False (after one log line) when the platform has none.
  static bool OpenPicker(std::function<void(const std::string& uriString)> onSelected);
  // Records a newly picked folder and keeps access to it. The caller clears the old choice first.
  static void OnFolderSelected(const std::string& uriString);
  // Forgets the chosen folder: releases its permission and deletes the stored setting.
  static void ClearFolderSelection();
  static void TakePersistablePermission(const std::string& uri);
  static void ReleaseFolderPermission(const std::string& uriString);

  // Rebuilds CarsData, MapsData, the found flags and the mod library's SAF catalogue lists.
  static void ProcessFolders();
  // Lists every file below the tree's subfolder `folderName` into `targetDict` by mod folder.
  static void ProcessCategory(const std::string& treeUriString, const std::string& folderName, ModFiles& targetDict);

  // Forgets the process-wide state, stored setting untouched (tests: a fresh process).
  static void ResetForTesting();

 private:
  static inline bool _isInited = false;
  static inline std::string _playerFolderURI;
};
