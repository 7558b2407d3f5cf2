#include "engine/platform/document_tree.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/platform/atomic_file.h"
#include "engine/platform/file_read.h"

namespace fs = std::filesystem;

namespace eng {

namespace {

constexpr std::string_view kTreePrefix = "content://softcar.documents/tree/";
constexpr std::string_view kDocPart = "/document/";

std::mutex g_pickerMutex;
std::function<std::string()> g_picker;

struct Parsed {
  std::string root;   // absolute folder of the tree
  std::string docId;  // "root" or "root:rel"
};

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

std::string ChildId(const std::string& parentId, const std::string& name) {
  return parentId == "root" ? "root:" + name : parentId + "/" + name;
}

}  // namespace

std::string DocumentTree::Encode(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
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
    if (i + 2 >= s.size()) return false;
    const int hi = val(s[i + 1]), lo = val(s[i + 2]);
    if (hi < 0 || lo < 0) return false;
    const char c = static_cast<char>(hi * 16 + lo);
    if (c == '\0') return false;
    out += c;
    i += 2;
  }
  return true;
}

std::string DocumentTree::TreeUriForFolder(const std::string& folder) {
  std::error_code ec;
  std::string abs = fs::absolute(folder, ec).lexically_normal().string();
  while (abs.size() > 1 && abs.back() == '/') abs.pop_back();
  return std::string(kTreePrefix) + Encode(abs);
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

bool DocumentTree::CopyUriToPath(const std::string& uri, const std::string& destPath) {
  const std::string src = ResolvePath(uri);
  std::error_code ec;
  if (src.empty() || !fs::is_regular_file(src, ec)) return false;
  std::string bytes;
  if (!ReadFileBytes(src, bytes)) return false;
  return WriteFileAtomic(destPath, bytes);
}

std::vector<DocumentRecord> DocumentTree::GetFilesRecursive(const std::string& treeUri, const std::string& documentId) {
  std::vector<DocumentRecord> out;
  Parsed p;
  if (!ParseUri(treeUri, p)) return out;
  const std::string folder = Confined(p.root, documentId);
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec)) return out;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code fec;
    if (!it->is_regular_file(fec)) continue;
    const std::string rel = fs::relative(it->path(), folder, fec).generic_string();
    if (fec || rel.empty()) continue;
    const std::string id = documentId == "root" ? "root:" + rel : documentId + "/" + rel;
    if (Confined(p.root, id).empty()) continue;  // a link that leads outside the tree
    out.push_back({rel, DocUri(p.root, id)});
  }
  std::sort(out.begin(), out.end(), [](const DocumentRecord& a, const DocumentRecord& b) { return a.name < b.name; });
  return out;
}

std::string DocumentTree::FindFile(const std::string& uri, const std::string& displayName) {
  Parsed p;
  if (!ParseUri(uri, p) || displayName.empty() || displayName.find('/') != std::string::npos) return "";
  const std::string id = ChildId(p.docId, displayName);
  const std::string path = Confined(p.root, id);
  std::error_code ec;
  if (path.empty() || !fs::exists(path, ec)) return "";
  return DocUri(p.root, id);
}

bool DocumentTree::StartPicker(std::function<void(const std::string&)> onSelected) {
  std::function<std::string()> picker;
  {
    std::lock_guard<std::mutex> lock(g_pickerMutex);
    picker = g_picker;
  }
  if (!picker) return false;
  const std::string folder = picker();
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec)) return false;
  if (onSelected) onSelected(TreeUriForFolder(folder));
  return true;
}

void DocumentTree::SetPicker(std::function<std::string()> pickFolder) {
  std::lock_guard<std::mutex> lock(g_pickerMutex);
  g_picker = std::move(pickFolder);
}

}  // namespace eng
