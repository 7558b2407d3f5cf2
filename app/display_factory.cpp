/*
 * Turns the options' size and fullscreen flag into a display: a null one for a headless run,
 * otherwise an SDL one, with a hint added to the error on failure.
 */
#include "app/runtime.h"
#include "engine/render/gles3/sdl_display.h"

namespace app {

std::unique_ptr<eng::Display> CreateDisplay(const Options& o, std::string& error) {
  eng::DisplayConfig c;
  c.width = o.width;
  c.height = o.height;
  c.fullscreen = o.fullscreen;
  if (o.headless) return std::make_unique<eng::NullDisplay>(c);
  std::unique_ptr<eng::Display> d = eng::CreateSdlDisplay(c, error);
  if (!d) error += " (without a display, run under xvfb-run or with --headless)";
  return d;
}

}  // namespace app
