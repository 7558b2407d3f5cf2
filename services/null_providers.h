// Providers that load nothing, for headless runs (tests, tools, benchmarks) and for a game with house
// ads switched off: no ad ever loads (and none fails, so nothing retries), consent rules do not apply,
// analytics answers at once and records nothing. Nothing waits on them.
#pragma once

#include "services/ads_provider.h"
#include "services/analytics_provider.h"
#include "services/consent_provider.h"

class NullAdsProvider : public AdsProvider {
 public:
  void CreateBanner(const std::string&, int, int) override {}
  void SetBannerVisible(bool) override {}
  void DestroyBanner() override {}
  void LoadInterstitial(const std::string&) override {}
  void ShowInterstitial() override {
    if (listener) listener->OnInterstitialFailedToShow("no ads in this run");
  }
  void DestroyInterstitial() override {}
  void SetUserConsent(bool) override {}
};

class NullConsentProvider : public ConsentProvider {
 public:
  bool RulesApply() const override { return false; }
  ConsentState State(const std::string&) const override { return ConsentState::Unknown; }
  void ShowDialog(const ConsentDialogContent&, std::function<void()> closed) override {
    if (closed) closed();
  }
};

class NullAnalyticsProvider : public AnalyticsProvider {
 public:
  void CheckAndFixDependencies(std::function<void(bool, const std::string&)> done) override {
    if (done) done(true, "");
  }
  void LogEvent(const std::string&, const std::string&) override {}
};
