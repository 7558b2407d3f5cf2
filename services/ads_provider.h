// What the game needs of an ads SDK: one banner and one interstitial at a time, shown and hidden on
// request, and a user-consent flag. Results come back through the listener on the main thread, never
// from inside the call that caused them.
#pragma once

#include <string>

class AdsListener {
 public:
  virtual ~AdsListener() = default;
  virtual void OnBannerLoaded() = 0;
  virtual void OnBannerFailedToLoad(const std::string& message) = 0;
  virtual void OnBannerClicked() {}
  virtual void OnBannerImpression() {}
  virtual void OnInterstitialLoaded() = 0;
  virtual void OnInterstitialFailedToLoad(const std::string& message) = 0;
  virtual void OnInterstitialShown() {}
  virtual void OnInterstitialFailedToShow(const std::string& message) = 0;
  virtual void OnInterstitialDismissed() = 0;
  virtual void OnInterstitialClicked() {}
  virtual void OnInterstitialImpression() {}
};

class AdsProvider {
 public:
  virtual ~AdsProvider() = default;
  AdsListener* listener = nullptr;

  // A banner at the top centre of the screen, at most maxWidth x maxHeight density-independent
  // pixels, requesting an ad for `unitId`; it stays hidden until shown.
  virtual void CreateBanner(const std::string& unitId, int maxWidth, int maxHeight) = 0;
  virtual void SetBannerVisible(bool visible) = 0;
  virtual void DestroyBanner() = 0;
  virtual void LoadInterstitial(const std::string& unitId) = 0;
  virtual void ShowInterstitial() = 0;
  virtual void DestroyInterstitial() = 0;
  virtual void SetUserConsent(bool personalised) = 0;
  // Per frame on the main thread (providers that draw or deliver results late).
  virtual void Update() {}
};
