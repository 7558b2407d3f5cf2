// The shell command that starts one of the build's programs: its path in the build's bin folder, behind
// the emulator that runs the build's binaries when they were cross-compiled (CMake's
// CMAKE_CROSSCOMPILING_EMULATOR; nothing on a native build).
#pragma once

#include <string>

namespace testsupport {

inline std::string BinCommand(const std::string& program) {
  return std::string(SOFTCAR_RUN_PREFIX) + SOFTCAR_BIN_DIR + "/" + program;
}

}  // namespace testsupport
