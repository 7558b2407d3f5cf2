/*
 * Stands between the ads SDK and the manager: requests go down to sdk_, and SDK events come back
 * to be logged or passed to the manager. A failed load only notes a time, and Update makes the
 * request again once that time has come. Banner and interstitial keep separate retry times, a
 * negative one meaning that none is due.
 */
#include "services/yandex_mobile_ads_script.h"

#include "engine/core/log.h"
#include "services/general_ads_manager.h"

YandexMobileAdsScript::YandexMobileAdsScript(AdsProvider& sdk, GeneralAdsManager& manager) : sdk_(sdk), manager_(manager) {
  sdk_.listener = this;
  if (!Instance) Instance = this;
}

YandexMobileAdsScript::~YandexMobileAdsScript() {
  // The SDK holds a plain pointer to this object, so it is cleared before the object goes.
  sdk_.listener = nullptr;
  if (Instance == this) Instance = nullptr;
}

void YandexMobileAdsScript::LoadBanner() {
  // Cancels a pending retry, so a load requested meanwhile is not repeated by it.
  bannerRetryAt_ = -1;
  sdk_.DestroyBanner();
  sdk_.CreateBanner(bannerUnitId, kBannerWidth, kBannerMaxHeight);
  eng::Log::Info("Banner is requested");
  // A new banner starts hidden; the manager shows it when it reports loaded.
  sdk_.SetBannerVisible(false);
}

void YandexMobileAdsScript::LoadVideo() {
  videoRetryAt_ = -1;
  sdk_.DestroyInterstitial();
  sdk_.LoadInterstitial(interstitialUnitId);
  eng::Log::Info("Interstitial is requested");
}

void YandexMobileAdsScript::Update(double realTime) {
  // Set before sdk_.Update, because failures reported from inside it date their retry from now_.
  now_ = realTime;
  sdk_.Update();
  if (bannerRetryAt_ >= 0 && realTime >= bannerRetryAt_) LoadBanner();
  if (videoRetryAt_ >= 0 && realTime >= videoRetryAt_) LoadVideo();
}

void YandexMobileAdsScript::OnBannerLoaded() { manager_.OnYandexBannerLoaded(); }

void YandexMobileAdsScript::OnBannerFailedToLoad(const std::string& message) {
  eng::Log::Info("HandleAdFailedToLoad event received with message: " + message);
  // A failure at 40 s retries at 40 + kRetrySeconds; another one before then keeps the earlier
  // time.
  if (bannerRetryAt_ < 0) bannerRetryAt_ = now_ + kRetrySeconds;
}

void YandexMobileAdsScript::OnBannerClicked() { eng::Log::Info("HandleAdClicked event received"); }
void YandexMobileAdsScript::OnBannerImpression() { eng::Log::Info("HandleImpression event received"); }

void YandexMobileAdsScript::OnInterstitialLoaded() {
  eng::Log::Info("HandleInterstitialLoaded event received");
  manager_.OnYandexVideoLoaded();
}

void YandexMobileAdsScript::OnInterstitialFailedToLoad(const std::string&) {
  eng::Log::Info("HandleInterstitialFailedToLoad event received!");
  if (videoRetryAt_ < 0) videoRetryAt_ = now_ + kRetrySeconds;
}

void YandexMobileAdsScript::OnInterstitialShown() { eng::Log::Info("HandleInterstitialShown event received"); }

void YandexMobileAdsScript::OnInterstitialFailedToShow(const std::string& message) {
  eng::Log::Info("HandleInterstitialFailedToShow event received with message: " + message);
  // No new load is requested here, unlike after a dismissal, where the manager asks for both ads
  // again.
  manager_.OnYandexVideoFailedToShow();
}

void YandexMobileAdsScript::OnInterstitialDismissed() {
  eng::Log::Info("HandleInterstitialDismissed event received");
  manager_.OnYandexVideoClosed();
}

void YandexMobileAdsScript::OnInterstitialClicked() { eng::Log::Info("HandleInterstitialClicked event received"); }
void YandexMobileAdsScript::OnInterstitialImpression() { eng::Log::Info("HandleInterstitialImpression event received"); }
