// A render device that draws nothing and remembers every pass it was asked for, so headless tests see
// what a component rendered: into which target, which cube face, at what size, cleared to what.
#pragma once

#include <vector>

#include "engine/render/device.h"

class RecordingDevice : public eng::RenderDevice {
 public:
  std::vector<eng::RenderPass> passes;

  bool isNull() const override { return false; }
  void ReleaseTexture(uint64_t) override {}
  void ReleaseMesh(uint64_t) override {}
  void BeginPass(const eng::RenderPass& p) override { passes.push_back(p); }

  // Passes into `target`.
  std::vector<eng::RenderPass> Into(const eng::Texture* target) const {
    std::vector<eng::RenderPass> out;
    for (const eng::RenderPass& p : passes)
      if (p.target == target) out.push_back(p);
    return out;
  }
};

// Installs a recording device for the lifetime of the scope.
struct RecordingDeviceScope {
  RecordingDevice device;
  RecordingDeviceScope() { eng::RenderDevice::Install(&device); }
  ~RecordingDeviceScope() { eng::RenderDevice::Install(nullptr); }
};
