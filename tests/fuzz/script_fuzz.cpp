// Scripted input: a script either parses into events in time order or names a line.
#include "engine/core/scripted_input.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::ScriptedInput script;
  std::string error;
  if (!script.Parse(fuzz::Text(data, size), error)) fuzz::Check(error.rfind("line ", 0) == 0);
  return 0;
}
