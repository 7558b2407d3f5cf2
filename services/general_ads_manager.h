// GeneralAdsManager: what the menus call for ads. One per process (the first made becomes `instance`;
// it lives beside the world, so scene loads keep it and its flags). It runs the consent step, loads a
// banner and an interstitial through the adapter, shows the banner while the menus want it, and shows
// an interstitial between actions at most every timeAd::timeForVideoAd seconds: the waiting screen,
// 2 s of real time, the ad, and the action once the ad is dismissed or fails to show. Without an ad
// the action goes on at once, so ads never hold the game up.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/object.h"

class AdsProvider;
class ConsentProvider;
class YandexMobileAdsScript;
namespace eng {
class GameObject;
}

class GeneralAdsManager {
 public:
  static inline GeneralAdsManager* instance = nullptr;
  static constexpr const char* ADS_PERSONALIZATION_CONSENT = "Ads";
  static constexpr double kWaitBeforeVideoSeconds = 2;

  bool YandexBannerLoaded = false;   // a banner has been loaded
  bool YandexVideoLoaded = false;    // an interstitial is loaded and not yet shown
  bool isBannerShow = false;         // the menus want the banner
  bool isYandexBannerShow = false;   // the banner is visible
  bool isVideoShow = false;          // an interstitial is being shown

  std::string privacyPolicyLink;

  GeneralAdsManager(AdsProvider& ads, ConsentProvider& consent);
  ~GeneralAdsManager();
  GeneralAdsManager(const GeneralAdsManager&) = delete;
  GeneralAdsManager& operator=(const GeneralAdsManager&) = delete;

  // The consent step, then the banner and interstitial loads (which do not wait for the dialog).
  void Start();
  // Per frame with the real time since start: the adapter's retries and the show sequence.
  void Update(double realTime);

  void ShowBanner();
  void HideBanner();
  void TryShowVideoAd(eng::Handle<eng::GameObject> screenWait, std::function<void()> onComplete);
  // The menus' call: the manager's TryShowVideoAd, or `onComplete` at once when there is no manager.
  static void TryShowVideoAdOrContinue(eng::Handle<eng::GameObject> screenWait, std::function<void()> onComplete);
  // Shows the consent dialog and, once it is closed, passes the answer to the ads SDK; then `done`.
  void ShowGDPRConsentDialogAndWait(std::function<void()> done = {});
  bool isVideoLoaded() const { return YandexVideoLoaded; }
  // Whether consent rules apply to this user (the main menu shows its personalisation button then).
  bool consentRulesApply() const;
  bool showingSequence() const { return sequence_ != Sequence::Idle; }
  YandexMobileAdsScript& adapter() { return *adapter_; }

  void ShowVideo();
  void OnYandexBannerLoaded();
  void OnYandexVideoLoaded() { YandexVideoLoaded = true; }
  void OnYandexVideoClosed();
  // Failed to show: the wait for the ad ends as if it had been dismissed; the ad stays loaded.
  void OnYandexVideoFailedToShow();

 private:
  void ConsentStep();
  void UpdateGDRP();
  void LoadYandexBanner();
  void LoadYandexVideo();
  void FinishSequence();

  ConsentProvider& consent_;
  std::unique_ptr<YandexMobileAdsScript> adapter_;
  enum class Sequence { Idle, Waiting, Showing };
  Sequence sequence_ = Sequence::Idle;
  double now_ = 0;
  double sequenceStart_ = 0;  // real time
  eng::Handle<eng::GameObject> screenWait_;
  std::function<void()> onComplete_;
};
