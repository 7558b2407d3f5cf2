// Reading whole files into memory. The buffer is sized once from the file's size, and a limit is
// checked against that size before anything is allocated, so a huge (or sparse) file costs nothing.
// ResolveInside confines a relative name to a folder by its real path, links resolved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

enum class ReadStatus { Ok, Missing, TooLarge, Failed };

// The whole regular file at `path` into `out` when it holds at most `maxBytes` bytes.
ReadStatus ReadFileLimited(const std::string& path, size_t maxBytes, std::string& out);

// The game's own files, which it wrote itself: no limit. False when the file cannot be read.
bool ReadFileBytes(const std::string& path, std::string& out);

// The lines of the game's own text files as a text reader sees them: "\n" or "\r\n" ends a line, and a
// final line end adds no empty line.
std::vector<std::string> SplitTextLines(const std::string& text);

// The real path of `folder` + "/" + `relative` (links resolved) when it exists and lies inside the
// real path of `folder`; empty otherwise. `relative` may be empty (the folder itself).
std::string ResolveInside(const std::string& folder, const std::string& relative);

// Whether the path `inner` is `root` or lies below it, compared part by part (both already canonical).
bool PathIsInside(const std::string& root, const std::string& inner);

// "12 MiB", "512 KiB" or "300 bytes", for limits in messages.
std::string FormatByteSize(size_t bytes);

}  // namespace eng
