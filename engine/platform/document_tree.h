// A document tree provider of our own over real folders: it serves the storage plugin's three calls
// (copy a document to a file, open the folder picker, list every file below a folder) and the few
// document-tree queries the user mods folder needs, with content addresses instead of paths:
//   tree      "content://softcar.documents/tree/" + enc(absolute folder)
//   document  tree + "/document/" + enc(document id)
// A document id is "root" for the tree's folder and "root:" + the "/"-separated path below it.
// enc() is percent-encoding of everything but unreserved characters. Addresses never reach outside
// their tree: ids with "..", absolute parts, or links that resolve outside the tree are refused.
//
// The interface is the platform's: on Android engine/platform/android/storage_bridge.cpp implements
// the same calls over the system's document providers through the storage plugin (addresses are then
// the system's content addresses). The calls marked "desktop provider" exist only in this backend.
//
// Persistable permissions: the desktop provider records the grants in the data directory
// ("document_grants.txt", one tree address a line) so they survive restarts as on Android. A tree
// is readable with or without a grant (the folders are the user's own); the grants are bookkeeping
// that keeps the take/release protocol the same on both platforms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

struct DocumentRecord {
  std::string name;  // path relative to the listed folder, "/"-separated
  std::string uri;   // document address
};

class DocumentTree {
 public:
  // Desktop provider: the tree address of a local folder.
  static std::string TreeUriForFolder(const std::string& folder);

  // Writes the document's bytes to `destPath`, replacing it. False when the address is not a file of
  // a tree, the document is larger than `maxBytes` (then `tooLarge` is set, and nothing is read), or
  // the copy fails.
  static bool CopyUriToPath(const std::string& uri, const std::string& destPath, size_t maxBytes = SIZE_MAX,
                            bool* tooLarge = nullptr);
  // Every file below the folder `documentId` of the tree, at any depth, sorted by name. Empty when the
  // address or the id is not a folder of the tree.
  static std::vector<DocumentRecord> GetFilesRecursive(const std::string& treeUri, const std::string& documentId);
  // Opens the folder picker; `onSelected` gets the picked folder's tree address on the main thread
  // (at once for a synchronous picker, later for one that is UI); a cancelled pick never calls it.
  // False when the platform has no picker (nothing opened). The desktop picker is whatever SetPicker
  // or SetAsyncPicker installed (the asynchronous one wins).
  static bool StartPicker(std::function<void(const std::string& treeUri)> onSelected);
  // Desktop provider: a picker that returns a local folder at once (empty: cancelled).
  static void SetPicker(std::function<std::string()> pickFolder);
  // Desktop provider: a picker that answers later, on the main thread, by calling `done` with a
  // local folder (empty: cancelled).
  using FolderAnswer = std::function<void(const std::string& folder)>;
  static void SetAsyncPicker(std::function<void(FolderAnswer done)> pickFolder);
  static bool HasPicker();
  // Hands an answer that reached another thread (Android's UI thread) to its `onSelected`; the main
  // thread calls it every frame. Nothing to do where answers come on the main thread.
  static void DeliverPickerAnswer();

  // Keeps (takes) or gives back (releases) the long-term read and write access to a tree. False, with
  // the reason in `error`, when the tree cannot be granted or, for a release, no grant is held.
  static bool TakePersistableUriPermission(const std::string& treeUri, std::string* error = nullptr);
  static bool ReleasePersistableUriPermission(const std::string& treeUri, std::string* error = nullptr);
  // The trees granted so far, oldest first.
  static std::vector<std::string> GetPersistedUriPermissions();
  // Why the tree cannot be read now (not a tree address, folder gone, access lost); empty when it can.
  static std::string TreeError(const std::string& treeUri);

  // The tree's or a folder document's direct child with that display name, as a document address;
  // empty when none.
  static std::string FindFile(const std::string& uri, const std::string& displayName);
  // Document id of a tree or document address; empty when the address is not one of ours.
  static std::string GetDocumentId(const std::string& uri);
  // Desktop provider: local path of a tree or document address, confined to its tree; empty when
  // refused.
  static std::string ResolvePath(const std::string& uri);

  // Desktop provider: the address encoding.
  static std::string Encode(const std::string& s);
  static bool Decode(const std::string& s, std::string& out);
};

}  // namespace eng
