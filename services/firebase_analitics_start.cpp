/*
 * Starts analytics for the object that first claims the static instance; the dependency answer
 * then leads to an app_open event or an error log.
 */
#include "services/firebase_analitics_start.h"

#include "engine/core/log.h"
#include "services/analytics_provider.h"

FirebaseAnaliticsStart::~FirebaseAnaliticsStart() {
  if (instance == this) instance = nullptr;
}

void FirebaseAnaliticsStart::Start() {
  if (instance && instance != this) return;
  instance = this;
  // The callback keeps this, so the object must outlive the answer.
  analytics_.CheckAndFixDependencies([this](bool available, const std::string& status) {
    if (!available) {
      eng::Log::Error("Could not resolve all analytics dependencies: " + status);
      return;
    }
    ready_ = true;
    eng::Log::Info("Analytics is ready");
    analytics_.LogEvent("app_open");
  });
}
