// YandexMobileAdsScript: the adapter between the ads manager and the ads SDK (an AdsProvider). It
// loads, shows and hides, logs each step, and retries a failed load after 60 s of real time. A failed
// ad has at most one retry pending, and a new load of it (after a dismissed interstitial, say) takes the
// pending retry's place, so retries never pile up.
#pragma once

#include <string>

#include "services/ads_provider.h"

class GeneralAdsManager;

class YandexMobileAdsScript : public AdsListener {
 public:
  static inline YandexMobileAdsScript* Instance = nullptr;
  static constexpr double kRetrySeconds = 60;
  static constexpr int kBannerWidth = 400, kBannerMaxHeight = 50;

  std::string bannerUnitId = "softcar-house-banner";
  std::string interstitialUnitId = "softcar-house-interstitial";

  YandexMobileAdsScript(AdsProvider& sdk, GeneralAdsManager& manager);
  ~YandexMobileAdsScript() override;

  void LoadBanner();
  void LoadVideo();
  void ShowBanner() { sdk_.SetBannerVisible(true); }
  void HideBanner() { sdk_.SetBannerVisible(false); }
  void ShowInterstitial() { sdk_.ShowInterstitial(); }
  void SetUserConsent(bool personalised) { sdk_.SetUserConsent(personalised); }
  // Runs due retries; per frame, with the real time since start.
  void Update(double realTime);
  bool bannerRetryPending() const { return bannerRetryAt_ >= 0; }
  bool videoRetryPending() const { return videoRetryAt_ >= 0; }

  void OnBannerLoaded() override;
  void OnBannerFailedToLoad(const std::string& message) override;
  void OnBannerClicked() override;
  void OnBannerImpression() override;
  void OnInterstitialLoaded() override;
  void OnInterstitialFailedToLoad(const std::string& message) override;
  void OnInterstitialShown() override;
  void OnInterstitialFailedToShow(const std::string& message) override;
  void OnInterstitialDismissed() override;
  void OnInterstitialClicked() override;
  void OnInterstitialImpression() override;

 private:
  AdsProvider& sdk_;
  GeneralAdsManager& manager_;
  double now_ = 0;
  double bannerRetryAt_ = -1, videoRetryAt_ = -1;  // real time; -1 none pending
};
