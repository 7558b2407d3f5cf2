// Money: the player's balance (a process-wide static, so it lives across scenes) and its label. The map
// level's Money takes the balance from the loaded progress at start; the balance may go negative.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"

class Money : public eng::Component {
 public:
  static inline float klvmoney = 100000;

  eng::Handle<eng::ui::Text> TextMoney;

  void Start() override;
  void Update() override;

  // The label text: the integer part of the balance (64-bit) and "$".
  static std::string Format(float money) { return std::to_string(static_cast<int64_t>(money)) + "$"; }

 private:
  std::string shown_;
};
