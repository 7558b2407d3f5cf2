// What the game needs of an analytics package: a dependency check answered later on the main thread,
// and events with parameters (a JSON object's text).
#pragma once

#include <functional>
#include <string>

class AnalyticsProvider {
 public:
  virtual ~AnalyticsProvider() = default;
  virtual void CheckAndFixDependencies(std::function<void(bool available, const std::string& status)> done) = 0;
  virtual void LogEvent(const std::string& name, const std::string& paramsJson = "{}") = 0;
  virtual void Update() {}
};
