/*
 * Appends events to a local file as JSON lines, opening and closing it for each one. A dependency
 * check is parked until Update, which answers it by trying to open the file. Until that succeeds,
 * LogEvent drops events.
 */
#include "services/local_analytics.h"

#include <chrono>
#include <cstdio>

#include "engine/core/json.h"
#include "engine/platform/paths.h"

std::string LocalAnalyticsProvider::DefaultPath() { return eng::Paths::dataDir() + "/analytics.jsonl"; }

void LocalAnalyticsProvider::Update() {
  if (!pending_) return;
  std::FILE* f = std::fopen(path_.c_str(), "ab");
  available_ = f != nullptr;
  if (f) std::fclose(f);
  // available_ is set before the callback runs, so an event logged from inside it is written.
  auto done = std::move(pending_);
  pending_ = nullptr;
  done(available_, available_ ? "ok" : "cannot write " + path_);
}

void LocalAnalyticsProvider::LogEvent(const std::string& name, const std::string& paramsJson) {
  if (!available_) return;
  std::FILE* f = std::fopen(path_.c_str(), "ab");
  if (!f) return;
  const double t = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  // paramsJson goes in unquoted and must already be valid JSON.
  const std::string line = "{\"time\":" + std::to_string(static_cast<long long>(t)) + ",\"event\":" + eng::JsonQuote(name) +
                           ",\"params\":" + (paramsJson.empty() ? "{}" : paramsJson) + "}\n";
  std::fwrite(line.data(), 1, line.size(), f);
  std::fclose(f);
}
