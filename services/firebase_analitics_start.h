// FirebaseAnaliticsStart: the analytics start-up (first instance only): asks the analytics package to
// check its dependencies and, when the answer arrives, logs that analytics is ready (and records the
// start) or logs the dependency status as an error.
#pragma once

#include <string>

class AnalyticsProvider;

class FirebaseAnaliticsStart {
 public:
  static inline FirebaseAnaliticsStart* instance = nullptr;

  explicit FirebaseAnaliticsStart(AnalyticsProvider& analytics) : analytics_(analytics) {}
  ~FirebaseAnaliticsStart();
  void Start();
  bool ready() const { return ready_; }

 private:
  AnalyticsProvider& analytics_;
  bool ready_ = false;
};
