// A GL ES 3.0 context without a window (Mesa's surfaceless EGL platform), for tests and tools that
// render into render textures and read them back. No X server is needed.
#pragma once

#include <string>

namespace eng {

class EglContext {
 public:
  EglContext() = default;
  ~EglContext();
  EglContext(const EglContext&) = delete;
  // Creates the context and makes it current; false with the reason in `error`.
  bool Create(std::string& error);

 private:
  void* display_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace eng
