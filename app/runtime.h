// The game's runtime: sets up paths, log, input script and telemetry, then runs the frame loop on a
// display (a window, or none when headless) until the window closes, a frame or time limit is reached
// or the game quits.
#pragma once

#include <memory>

#include "app/options.h"
#include "engine/core/display.h"

namespace app {

// Creates the display for the options: NullDisplay when headless, otherwise a window.
std::unique_ptr<eng::Display> CreateDisplay(const Options& o, std::string& error);

// Returns the process exit status.
int RunGame(const Options& o, const char* argv0);

}  // namespace app
