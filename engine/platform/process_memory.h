// The process's resident memory, for soak runs and profiling telemetry (0 where it cannot be read).
#pragma once

namespace eng {

double ResidentMemoryMb();

}  // namespace eng
