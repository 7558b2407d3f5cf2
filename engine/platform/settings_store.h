// Stored key-value settings (strings, ints, floats), kept in a text file in the data directory and
// saved atomically, so a crash during Save leaves the previous file readable. Reading a key as a
// different type than it was stored with yields the default. Thread-safe.
//
// File: a header line "softcar-settings 1", then one "TYPE<TAB>KEY<TAB>VALUE" line per key, TYPE being
// s, i or f; tab, line feed, carriage return and backslash are escaped in keys and values.
#pragma once

#include <map>
#include <mutex>
#include <string>

namespace eng {

class SettingsStore {
 public:
  explicit SettingsStore(std::string path) : path_(std::move(path)) {}

  // Replaces the contents with the file's; a missing file gives an empty store (true). False when the
  // file exists but cannot be read or is not a settings file (the store is then empty). Lines may end
  // in LF or CR LF; malformed lines are skipped.
  bool Load();
  // Writes the file atomically. False (with the reason logged) when it cannot be written. A file that
  // Load could not read whole (not a settings file, unreadable, or with skipped lines) is first
  // renamed to PATH.unreadable (or PATH.unreadable.N), so no save ever loses what it did not read.
  bool Save() const;

  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  void SetString(const std::string& key, const std::string& value);
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  std::string GetString(const std::string& key, const std::string& def = "") const;
  int GetInt(const std::string& key, int def = 0) const;
  float GetFloat(const std::string& key, float def = 0.0f) const;

  const std::string& path() const { return path_; }

  // The game's store: Paths::dataDir() + "/settings.txt", loaded on first use (and again when the data
  // directory has changed since).
  static SettingsStore& Default();

 private:
  struct Value {
    char type;  // 's', 'i', 'f'
    std::string text;
  };
  static constexpr size_t kMaxFileBytes = size_t{16} << 20;
  bool KeepAside() const;  // with mutex_ held

  std::string path_;
  mutable std::mutex mutex_;
  mutable bool keepAside_ = false;  // the file on disk holds what Load could not read (under mutex_)
  std::map<std::string, Value> values_;
};

}  // namespace eng
