// Display: what the runtime needs from a windowing backend. The headless runtime uses NullDisplay;
// the windowed runtime gets an SDL window with a GL ES 3.0 context from engine/render.
#pragma once

#include <memory>
#include <string>

namespace eng {

struct DisplayConfig {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  std::string title = "SoftCar";
};

class Display {
 public:
  virtual ~Display() = default;
  // Feeds window and input events to the engine; false once the user closed the window.
  virtual bool PumpEvents() = 0;
  virtual void Present() = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
  // Writes the last presented frame as PNG; false when there is nothing to read back.
  virtual bool SaveScreenshot(const std::string& path) = 0;
  virtual bool headless() const = 0;
};

class NullDisplay : public Display {
 public:
  explicit NullDisplay(const DisplayConfig& c) : w_(c.width), h_(c.height) {}
  bool PumpEvents() override { return true; }
  void Present() override {}
  int width() const override { return w_; }
  int height() const override { return h_; }
  bool SaveScreenshot(const std::string&) override { return false; }
  bool headless() const override { return true; }

 private:
  int w_, h_;
};

}  // namespace eng
