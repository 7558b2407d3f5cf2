/*
 * Takes the second number in /proc/self/statm, a count of pages, and scales it by the page size to
 * mebibytes; a failed open or parse gives 0.
 */
#include "engine/platform/process_memory.h"

#include <unistd.h>

#include <cstdio>

namespace eng {

double ResidentMemoryMb() {
  // statm: total and resident pages.
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long total = 0, resident = 0;
  const bool ok = std::fscanf(f, "%ld %ld", &total, &resident) == 2;
  std::fclose(f);
  return ok ? static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

}  // namespace eng
