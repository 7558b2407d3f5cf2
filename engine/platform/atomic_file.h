// Atomic file writing for the game's own files: the bytes go to a temporary file in the same folder,
// which is flushed and synced before it is renamed over the target (and the folder is synced), so a
// crash or a full disk leaves either the old file or the new one, never a truncated one.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "engine/platform/file_read.h"  // ReadFileBytes, for the readers of the files written here

namespace eng {

// False (with a reason in `error` when given) when any step fails; the target is then untouched and
// the temporary file removed.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Removes the temporaries (".NAME.tmpPID_N") that writers which died mid-write left in `dir`: only
// those whose process is gone, so a live writer's file stays. Every WriteFileAtomic does this first.
void RemoveStaleTemporaries(const std::string& dir);

// Test hook: called once the first half of the temporary file is written (a crash simulation can end
// the process here). Pass an empty function to remove it.
void SetAtomicWriteFaultForTesting(std::function<void(const std::string& tempPath)> hook);

}  // namespace eng
