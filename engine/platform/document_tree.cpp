/*
 * Maps content addresses onto real folders and back. ParseUri splits an address into a root folder
 * and a document id, and Confined turns such a pair into a local path or refuses it; copying,
 * listing and finding files go through these two, so the rules against leaving the tree sit in one
 * place. Beside that, the code keeps a text file of granted trees, read again for each query and
 * rewritten on a change, and two picker slots. The grants file and the pickers have a mutex each,
 * and the two are not held together.
 */
#include "engine/platform/document_tree.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/platform/atomic_file.h"
#include "engine/platform/file_read.h"
#include "engine/platform/paths.h"

namespace fs = std::filesystem;

namespace eng {

namespace {

constexpr std::string_view kTreePrefix = "content://softcar.documents/tree/";
constexpr std::string_view kDocPart = "/document/";

std::mutex g_pickerMutex;
std::function<std::string()> g_picker;
std::function<void(DocumentTree::FolderAnswer)> g_asyncPicker;

std::mutex g_grantsMutex;

std::string GrantsPath() { return Paths::dataDir() + "/document_grants.txt"; }

// The recorded grants, one tree address a line (under g_grantsMutex).
std::vector<std::string> ReadGrants() {
  std::vector<std::string> out;
  std::string text;
  // A missing file reads as no grants, so the first grant taken creates it.
  if (!ReadFileBytes(GrantsPath(), text)) return out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) out.push_back(line);
    start = end + 1;
  }
  return out;
}

bool WriteGrants(const std::vector<std::string>& grants, std::string* error) {
  std::string text;
  for (const std::string& g : grants) text += g + "\n";
  return WriteFileAtomic(GrantsPath(), text, error);
}

struct Parsed {
  std::string root;   // absolute folder of the tree
  std::string docId;  // "root" or "root:rel"
};

// Splits at the first "/document/", which cannot occur inside an encoded part because Encode turns
// "/" into "%2F". With "%2Fmods/document/root%3Aa.txt" after the prefix, the root is "/mods" and
// the id "root:a.txt"; without a document part the id is "root". The id is only decoded here, and
// its form is checked by RelativeOfId.
bool ParseUri(const std::string& uri, Parsed& out) {
  if (uri.compare(0, kTreePrefix.size(), kTreePrefix) != 0) return false;
  std::string rest = uri.substr(kTreePrefix.size());
  std::string encRoot = rest, encDoc;
  const size_t d = rest.find(kDocPart);
  if (d != std::string::npos) {
    encRoot = rest.substr(0, d);
    encDoc = rest.substr(d + kDocPart.size());
  }
  if (!DocumentTree::Decode(encRoot, out.root) || out.root.empty() || out.root.front() != '/') return false;
  if (d == std::string::npos) {
    out.docId = "root";
    return true;
  }
  return DocumentTree::Decode(encDoc, out.docId);
}

// The path below the root that a document id names; false for ids that could leave the tree.
bool RelativeOfId(const std::string& docId, std::string& rel) {
  if (docId == "root") {
    rel.clear();
    return true;
  }
  if (docId.compare(0, 5, "root:") != 0) return false;
  rel = docId.substr(5);
  if (rel.empty() || rel.front() == '/' || rel.find('\\') != std::string::npos) return false;
  size_t start = 0;
  // The bound includes rel.size() so that a trailing slash is seen: for "a/" the second round
  // starts at 2, finds an empty part and refuses the id. "a//b" fails the same way.
  while (start <= rel.size()) {
    const size_t slash = rel.find('/', start);
    const std::string part = rel.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

// Local path of (root, id), or empty when the result (links resolved) lies outside the root.
std::string Confined(const std::string& root, const std::string& docId) {
  std::string rel;
  if (!RelativeOfId(docId, rel)) return "";
  std::error_code ec;
  // weakly_canonical resolves links in the part of the path that exists and accepts a missing
  // tail, so a name that does not exist yet still gets a path; callers test for existence
  // themselves. Both sides are resolved before the comparison, because the root may itself be
  // reached through a link.
  const fs::path canonRoot = fs::weakly_canonical(root, ec);
  if (ec) return "";
  const fs::path p = rel.empty() ? fs::path(root) : fs::path(root) / rel;
  const fs::path canon = fs::weakly_canonical(p, ec);
  if (ec) return "";
  return PathIsInside(canonRoot.string(), canon.string()) ? p.string() : "";
}

std::string DocUri(const std::string& root, const std::string& docId) {
  return std::string(kTreePrefix) + DocumentTree::Encode(root) + std::string(kDocPart) + DocumentTree::Encode(docId);
}

// The first level is joined with ":" and deeper ones with "/": "root" and "a" give "root:a", then
// "b" gives "root:a/b".
std::string ChildId(const std::string& parentId, const std::string& name) {
  return parentId == "root" ? "root:" + name : parentId + "/" + name;
}

}  // namespace

std::string DocumentTree::Encode(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The bytes are taken as unsigned because isalnum and the table index below need values from 0
  // to 255; a plain char may be negative for UTF-8 text.
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// Undoes Encode, taking hex digits in either case: "%2F" gives 2 * 16 + 15 = 47, which is "/". On
// failure `out` may hold the part decoded so far, so it is of use only when the result is true.
bool DocumentTree::Decode(const std::string& s, std::string& out) {
  auto val = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  out.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      if (s[i] == '/') return false;  // separators are always encoded
      out += s[i];
      continue;
    }
    // Both digits must be present, so "%2" at the end of the text is refused.
    if (i + 2 >= s.size()) return false;
    const int hi = val(s[i + 1]), lo = val(s[i + 2]);
    if (hi < 0 || lo < 0) return false;
    const char c = static_cast<char>(hi * 16 + lo);
    // A zero byte would cut the path short once it is passed on as a C string.
    if (c == '\0') return false;
    out += c;
    i += 2;
  }
  return true;
}

std::string DocumentTree::TreeUriForFolder(const std::string& folder) {
  // Normalizing first gives "/mods/" and "/mods" the same address, which matters because grants
  // are compared as plain text.
  return std::string(kTreePrefix) + Encode(Paths::NormalizedAbsolute(folder));
}

std::string DocumentTree::ResolvePath(const std::string& uri) {
  Parsed p;
  if (!ParseUri(uri, p)) return "";
  return Confined(p.root, p.docId);
}

std::string DocumentTree::GetDocumentId(const std::string& uri) {
  Parsed p;
  if (!ParseUri(uri, p)) return "";
  std::string rel;
  return RelativeOfId(p.docId, rel) ? p.docId : "";
}

bool DocumentTree::CopyUriToPath(const std::string& uri, const std::string& destPath, size_t maxBytes,
                                 bool* tooLarge) {
  if (tooLarge) *tooLarge = false;
  const std::string src = ResolvePath(uri);
  std::error_code ec;
  if (src.empty() || !fs::is_regular_file(src, ec)) return false;
  std::string bytes;
  // The whole document is held in memory before the destination is touched, so a failed or
  // oversized read leaves the old destination file as it was.
  const ReadStatus read = ReadFileLimited(src, maxBytes, bytes);
  if (read == ReadStatus::TooLarge && tooLarge) *tooLarge = true;
  return read == ReadStatus::Ok && WriteFileAtomic(destPath, bytes);
}

std::vector<DocumentRecord> DocumentTree::GetFilesRecursive(const std::string& treeUri, const std::string& documentId) {
  std::vector<DocumentRecord> out;
  Parsed p;
  if (!ParseUri(treeUri, p)) return out;
  // The folder comes from `documentId` alone; a document part in `treeUri` is parsed but has no
  // influence on what is listed.
  const std::string folder = Confined(p.root, documentId);
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec)) return out;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
  // Links to directories are not followed, so a link cycle cannot trap the walk. An error while
  // advancing ends it, and the files found until then are still returned.
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code fec;
    if (!it->is_regular_file(fec)) continue;
    const std::string rel = fs::relative(it->path(), folder, fec).generic_string();
    if (fec || rel.empty()) continue;
    const std::string id = documentId == "root" ? "root:" + rel : documentId + "/" + rel;
    if (Confined(p.root, id).empty()) continue;  // a link that leads outside the tree
    out.push_back({rel, DocUri(p.root, id)});
  }
  // Directory order is unspecified; sorting by the bytes of the name makes the result repeatable.
  std::sort(out.begin(), out.end(), [](const DocumentRecord& a, const DocumentRecord& b) { return a.name < b.name; });
  return out;
}

std::string DocumentTree::FindFile(const std::string& uri, const std::string& displayName) {
  Parsed p;
  if (!ParseUri(uri, p) || displayName.empty() || displayName.find('/') != std::string::npos) return "";
  // A name such as ".." passes the test above but is refused by Confined, which checks each part
  // of the new id. A folder can be found as well as a file.
  const std::string id = ChildId(p.docId, displayName);
  const std::string path = Confined(p.root, id);
  std::error_code ec;
  if (path.empty() || !fs::exists(path, ec)) return "";
  return DocUri(p.root, id);
}

bool DocumentTree::StartPicker(std::function<void(const std::string&)> onSelected) {
  std::function<std::string()> picker;
  std::function<void(FolderAnswer)> asyncPicker;
  {
    // The pickers are copied and run after the lock is released, since g_pickerMutex is not
    // recursive and a picker that called SetPicker or HasPicker would otherwise deadlock.
    std::lock_guard<std::mutex> lock(g_pickerMutex);
    picker = g_picker;
    asyncPicker = g_asyncPicker;
  }
  // `onSelected` is captured by value because an asynchronous picker may answer long after this
  // call has returned. An answer that is not an existing folder is dropped like a cancelled pick,
  // so a true result means only that a picker was asked.
  auto answer = [onSelected](const std::string& folder) {
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return;
    if (onSelected) onSelected(TreeUriForFolder(folder));
  };
  if (asyncPicker) {
    asyncPicker(answer);
    return true;
  }
  if (!picker) return false;
  answer(picker());
  return true;
}

void DocumentTree::SetPicker(std::function<std::string()> pickFolder) {
  std::lock_guard<std::mutex> lock(g_pickerMutex);
  g_picker = std::move(pickFolder);
}

void DocumentTree::SetAsyncPicker(std::function<void(FolderAnswer)> pickFolder) {
  std::lock_guard<std::mutex> lock(g_pickerMutex);
  g_asyncPicker = std::move(pickFolder);
}

bool DocumentTree::HasPicker() {
  std::lock_guard<std::mutex> lock(g_pickerMutex);
  return g_picker || g_asyncPicker;
}

void DocumentTree::DeliverPickerAnswer() {}

std::string DocumentTree::TreeError(const std::string& treeUri) {
  Parsed p;
  if (!ParseUri(treeUri, p) || p.docId != "root") return "not a document tree address: " + treeUri;
  std::error_code ec;
  if (!fs::is_directory(p.root, ec)) return "the folder " + p.root + " does not exist";
  // Opening the folder shows whether it can be listed; is_directory also succeeds for a folder
  // without read permission.
  fs::directory_iterator probe(p.root, ec);
  if (ec) return "the folder " + p.root + " cannot be read: " + ec.message();
  return "";
}

bool DocumentTree::TakePersistableUriPermission(const std::string& treeUri, std::string* error) {
  const std::string why = TreeError(treeUri);
  if (!why.empty()) {
    if (error) *error = why;
    return false;
  }
  // The lock spans reading, changing and rewriting the file, or two threads could each write a
  // list that lacks the other's change. Taking a grant that is already held succeeds without a
  // write.
  std::lock_guard<std::mutex> lock(g_grantsMutex);
  std::vector<std::string> grants = ReadGrants();
  if (std::find(grants.begin(), grants.end(), treeUri) != grants.end()) return true;
  grants.push_back(treeUri);
  return WriteGrants(grants, error);
}

bool DocumentTree::ReleasePersistableUriPermission(const std::string& treeUri, std::string* error) {
  // The tree is not checked here, so a grant whose folder has since been deleted can still be
  // given back.
  std::lock_guard<std::mutex> lock(g_grantsMutex);
  std::vector<std::string> grants = ReadGrants();
  const auto it = std::find(grants.begin(), grants.end(), treeUri);
  if (it == grants.end()) {
    if (error) *error = "no persistable permission held for " + treeUri;
    return false;
  }
  grants.erase(it);
  return WriteGrants(grants, error);
}

std::vector<std::string> DocumentTree::GetPersistedUriPermissions() {
  std::lock_guard<std::mutex> lock(g_grantsMutex);
  return ReadGrants();
}

}  // namespace eng
