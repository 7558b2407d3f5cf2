// SoftBodyPhysicDebug: one debug line per spring between the published positions of its ends, in the
// debug object's local space. The lines are kept as data; a sink set by the renderer (or a test) draws
// them after every frame.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

struct SoftBodyDebugLine {
  std::string name;  // "debug_" + spring index
  eng::Vec3 a{0}, b{0};
  float startWidth = 0.01f, endWidth = 0.01f;
};

class SoftBodyDebugLineSink {
 public:
  virtual ~SoftBodyDebugLineSink() = default;
  virtual void DrawLines(const eng::Transform* space, const std::vector<SoftBodyDebugLine>& lines) = 0;
};

class SoftBodyPhysicDebug : public eng::Component {
 public:
  bool IsDebugSpringsLines = false;
  SoftBodyDebugLineSink* sink = nullptr;

  // The debug button's click.
  void OnButtonClick() { IsDebugSpringsLines = !IsDebugSpringsLines; }
  void LateUpdate() override;
  const std::vector<SoftBodyDebugLine>& lines() const { return lines_; }

 private:
  std::vector<SoftBodyDebugLine> lines_;
  bool created_ = false;
};
