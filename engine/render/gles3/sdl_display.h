// The windowed display: an SDL2 window with a GL ES 3.0 context and the GL device installed. Frames
// are drawn into an off-screen framebuffer that Present() copies to the window, so the presented frame
// can still be read back for a screenshot after the buffers are swapped. SDL events feed eng::Input:
// keys, the mouse as finger 0, touches, the wheel, text, a game controller (its left stick, when
// pushed, stands in for the tilt) and the accelerometer where the device has one. F11 toggles full
// screen.
#pragma once

#include <memory>
#include <string>

#include "engine/core/display.h"

namespace eng {

// Null with the reason in `error` when no window or context can be made.
std::unique_ptr<Display> CreateSdlDisplay(const DisplayConfig& config, std::string& error);

// Writes RGBA rows (bottom row first) as a PNG through a temporary file and a rename.
bool WritePngAtomically(const std::string& path, const uint8_t* rgbaBottomUp, int width, int height);

}  // namespace eng
