/*
 * Holds the current render device as a pointer it does not own, falling back to a static null
 * device, and hands out resource ids from an atomic counter starting at 1.
 */
#include "engine/render/device.h"

#include <atomic>

namespace eng {

namespace {
class NullDevice : public RenderDevice {
 public:
  bool isNull() const override { return true; }
  void ReleaseTexture(uint64_t) override {}
  void ReleaseMesh(uint64_t) override {}
};
NullDevice g_null;
RenderDevice* g_device = &g_null;
std::atomic<uint64_t> g_nextId{1};
}  // namespace

RenderDevice* RenderDevice::Current() { return g_device; }
void RenderDevice::Install(RenderDevice* d) { g_device = d ? d : &g_null; }
uint64_t NextResourceId() { return g_nextId++; }

}  // namespace eng
