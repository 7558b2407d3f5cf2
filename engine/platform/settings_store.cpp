/*
 * Keeps typed settings in memory as text and moves them to and from a line-based file. Load parses
 * the file into the map and sets a flag when something on disk could not be taken in; the next
 * Save sees that flag and renames the old file before writing the new one. The setters change the
 * map alone, so a change reaches the disk when Save is called. A mutex guards the map and the
 * flag, and the shared stores have a separate lock of their own.
 */
#include "engine/platform/settings_store.h"

#include <filesystem>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/number_parse.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/paths.h"

namespace eng {

namespace {

constexpr const char* kHeader = "softcar-settings 1";

// Tab and line feed separate fields and lines, and Load strips a carriage return from a line's
// end, so none of them may appear raw in a key or value. The backslash is escaped too, or Unescape
// could not tell a real one from the start of an escape.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

bool Unescape(std::string_view s, std::string& out) {
  out.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    // Steps onto the character after the backslash; a backslash that ends the text has none, which
    // makes the whole field malformed.
    if (++i == s.size()) return false;
    switch (s[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: return false;
    }
  }
  return true;
}

}  // namespace

bool SettingsStore::Load() {
  std::string text;
  std::lock_guard<std::mutex> lock(mutex_);
  // Cleared before the read, so the early returns below leave an empty store rather than the
  // previous contents.
  values_.clear();
  keepAside_ = false;
  switch (ReadFileLimited(path_, kMaxFileBytes, text)) {
    case ReadStatus::Ok: break;
    case ReadStatus::Missing: return true;
    case ReadStatus::TooLarge:
    case ReadStatus::Failed:
      Log::Warning("settings file " + path_ + " cannot be read; starting empty");
      keepAside_ = true;
      return false;
  }
  if (text.empty()) return true;
  std::string_view rest(text);
  bool first = true;
  while (!rest.empty()) {
    const size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    // The last line may lack a line feed. Without this case nl + 1 would wrap to 0, rest would
    // stay the same and the loop would not end.
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    // A file edited on another system may end its lines with CR LF (a CR in a value is escaped).
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first) {
      first = false;
      if (line != kHeader) {
        Log::Warning("settings file " + path_ + " is not a settings file; starting empty");
        keepAside_ = true;
        return false;
      }
      continue;
    }
    if (line.empty()) continue;
    const size_t t1 = line.find('\t');
    const size_t t2 = t1 == std::string_view::npos ? t1 : line.find('\t', t1 + 1);
    std::string key, value;
    // For the line s<TAB>name<TAB>Bob, t1 is 1 and t2 is 6, so the key is the 4 characters from 2
    // and the value starts at 7. Testing t1 and t2 first keeps the substr calls and line[0] within
    // the line.
    if (t1 != 1 || t2 == std::string_view::npos || !Unescape(line.substr(2, t2 - 2), key) ||
        !Unescape(line.substr(t2 + 1), value) || (line[0] != 's' && line[0] != 'i' && line[0] != 'f')) {
      Log::Warning("settings file " + path_ + ": skipped a malformed line");
      keepAside_ = true;
      continue;
    }
    // When a key occurs twice, the later line wins.
    values_[key] = Value{line[0], value};
  }
  return !first;
}

bool SettingsStore::Save() const {
  std::string text = std::string(kHeader) + "\n";
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [k, v] : values_) text += std::string(1, v.type) + "\t" + Escape(k) + "\t" + Escape(v.text) + "\n";
    // Has to come before the write, which replaces path_, and inside the lock, since KeepAside
    // changes the flag.
    if (keepAside_ && !KeepAside()) return false;
  }
  std::string error;
  if (!WriteFileAtomic(path_, text, &error)) {
    Log::Error("settings not saved: " + error);
    return false;
  }
  return true;
}

bool SettingsStore::KeepAside() const {
  std::error_code ec;
  // With no file at the path there is nothing left to preserve, so the flag can be dropped.
  if (!std::filesystem::exists(path_, ec)) {
    keepAside_ = false;
    return true;
  }
  // Tries .unreadable, then .unreadable.1 up to .unreadable.99, passing over names already taken
  // so that earlier kept copies survive. If none works, the flag stays set and Save gives up
  // without writing.
  for (int i = 0; i < 100; ++i) {
    const std::string aside = path_ + ".unreadable" + (i ? "." + std::to_string(i) : "");
    if (std::filesystem::exists(aside, ec)) continue;
    std::filesystem::rename(path_, aside, ec);
    if (ec) break;
    Log::Warning("settings file " + path_ + " could not be read whole; kept as " + aside);
    keepAside_ = false;
    return true;
  }
  Log::Error("settings not saved: " + path_ + " could not be read whole and cannot be kept aside");
  return false;
}

bool SettingsStore::HasKey(const std::string& key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return values_.count(key) != 0;
}

void SettingsStore::DeleteKey(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  values_.erase(key);
}

void SettingsStore::DeleteAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  values_.clear();
}

void SettingsStore::SetString(const std::string& key, const std::string& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  values_[key] = Value{'s', value};
}

void SettingsStore::SetInt(const std::string& key, int value) {
  std::lock_guard<std::mutex> lock(mutex_);
  values_[key] = Value{'i', std::to_string(value)};
}

void SettingsStore::SetFloat(const std::string& key, float value) {
  std::lock_guard<std::mutex> lock(mutex_);
  values_[key] = Value{'f', FormatFloat(value)};
}

std::string SettingsStore::GetString(const std::string& key, const std::string& def) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = values_.find(key);
  return it != values_.end() && it->second.type == 's' ? it->second.text : def;
}

int SettingsStore::GetInt(const std::string& key, int def) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = values_.find(key);
  int v;
  // v has no value until ParseInt succeeds; the && order ensures it is read only then, and a
  // missing key, another type or unparsable text gives def.
  return it != values_.end() && it->second.type == 'i' && ParseInt(it->second.text, v) ? v : def;
}

float SettingsStore::GetFloat(const std::string& key, float def) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = values_.find(key);
  float v;
  return it != values_.end() && it->second.type == 'f' && ParseFloat(it->second.text, v) ? v : def;
}

SettingsStore& SettingsStore::Default() {
  // One store per data directory, kept for the process, so references handed out stay valid.
  static std::mutex m;
  static std::map<std::string, std::unique_ptr<SettingsStore>> stores;
  std::lock_guard<std::mutex> lock(m);
  const std::string path = Paths::dataDir() + "/settings.txt";
  // Indexing adds a null entry for a path not seen before, which is then filled and loaded under
  // the lock, so two threads cannot both create it. Stores for earlier paths stay in the map.
  auto& store = stores[path];
  if (!store) {
    store = std::make_unique<SettingsStore>(path);
    store->Load();
  }
  return *store;
}

}  // namespace eng
