// RenderDevice: the backend behind the renderer's resources (GL ES 3.0 or null). Resources keep their
// CPU-side data and a version number; the device uploads on demand when it sees a newer version and
// frees its objects when a resource goes away. The null device keeps nothing on a GPU.
#pragma once

#include <cstdint>

namespace eng {

class RenderDevice {
 public:
  virtual ~RenderDevice() = default;
  virtual bool isNull() const = 0;
  // A resource with this id was destroyed; free its GPU objects (main thread).
  virtual void ReleaseTexture(uint64_t id) = 0;
  virtual void ReleaseMesh(uint64_t id) = 0;

  static RenderDevice* Current();  // never null: a null device until a backend installs itself
  static void Install(RenderDevice* d);  // null restores the null device
};

// Unique ids for resources (never reused in a process).
uint64_t NextResourceId();

}  // namespace eng
