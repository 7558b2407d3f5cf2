// The UI string table: one array of 100 rows per language (0 English, 1 Russian), and the current
// language. Kept apart from the UI components so that lower layers (the mod library's loading titles)
// can read rows without depending on the menus. `languages` (ui/languages.h) exposes the same data
// under the names the game code uses.
#pragma once

#include <atomic>
#include <string>
#include <vector>

class UIStrings {
 public:
  static constexpr int kRows = 100;
  static const std::vector<std::vector<std::string>>& stringTables();
  // Rows of the current language; a language other than 1 reads English.
  static const std::vector<std::string>& textstr();
  static inline std::atomic<int> lang{0};
};
