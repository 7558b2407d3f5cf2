// A document tree provider of our own over real folders: it serves the storage plugin's three calls
// (copy a document to a file, open the folder picker, list every file below a folder) and the few
// document-tree queries the user mods folder needs, with content addresses instead of paths:
//   tree      "content://softcar.documents/tree/" + enc(absolute folder)
//   document  tree + "/document/" + enc(document id)
// A document id is "root" for the tree's folder and "root:" + the "/"-separated path below it.
// enc() is percent-encoding of everything but unreserved characters. Addresses never reach outside
// their tree: ids with "..", absolute parts, or links that resolve outside the tree are refused.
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
  static std::string TreeUriForFolder(const std::string& folder);

  // Writes the document's bytes to `destPath`, replacing it. False when the address is not a file of
  // a tree, the document is larger than `maxBytes` (then `tooLarge` is set, and nothing is read), or
  // the copy fails.
  static bool CopyUriToPath(const std::string& uri, const std::string& destPath, size_t maxBytes = SIZE_MAX,
                            bool* tooLarge = nullptr);
  // Every file below the folder `documentId` of the tree, at any depth, sorted by name. Empty when the
  // address or the id is not a folder of the tree.
  static std::vector<DocumentRecord> GetFilesRecursive(const std::string& treeUri, const std::string& documentId);
  // Hands a tree address to `onSelected` when the user has picked a folder. The desktop picker is
  // whatever SetPicker installed; without one nothing is picked and false is returned.
  static bool StartPicker(std::function<void(const std::string& treeUri)> onSelected);
  static void SetPicker(std::function<std::string()> pickFolder);

  // The tree's or a folder document's direct child with that display name, as a document address;
  // empty when none.
  static std::string FindFile(const std::string& uri, const std::string& displayName);
  // Document id of a tree or document address; empty when the address is not one of ours.
  static std::string GetDocumentId(const std::string& uri);
  // Local path of a tree or document address, confined to its tree; empty when refused.
  static std::string ResolvePath(const std::string& uri);

  static std::string Encode(const std::string& s);
  static bool Decode(const std::string& s, std::string& out);
};

}  // namespace eng
