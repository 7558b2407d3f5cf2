#include "app/runtime.h"

namespace app {

std::unique_ptr<eng::Display> CreateDisplay(const Options& o, std::string& error) {
  eng::DisplayConfig c;
  c.width = o.width;
  c.height = o.height;
  c.fullscreen = o.fullscreen;
  if (o.headless) return std::make_unique<eng::NullDisplay>(c);
  error = "windowed mode is not built yet; run with --headless";
  return nullptr;
}

}  // namespace app
