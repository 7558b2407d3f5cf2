// Analytics kept on this machine: each event is one JSON line appended to a file in the data directory
// ("analytics.jsonl": time in seconds since the epoch, event name, parameters). Nothing is sent anywhere.
#pragma once

#include <functional>
#include <string>

#include "services/analytics_provider.h"

class LocalAnalyticsProvider : public AnalyticsProvider {
 public:
  explicit LocalAnalyticsProvider(std::string path) : path_(std::move(path)) {}
  static std::string DefaultPath();

  // Answered on the next Update: the file's folder must be writable.
  void CheckAndFixDependencies(std::function<void(bool, const std::string&)> done) override { pending_ = std::move(done); }
  void LogEvent(const std::string& name, const std::string& paramsJson = "{}") override;
  void Update() override;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool available_ = false;
  std::function<void(bool, const std::string&)> pending_;
};
