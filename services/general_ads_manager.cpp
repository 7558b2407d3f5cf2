/*
 * Decides when ads appear and what has to wait for them. Start settles consent and requests both
 * ads; from then on Update drives the adapter and a show sequence that goes from Idle to Waiting
 * to Showing. Adapter callbacks only change flags and request loads, while Update polls
 * isVideoShow to end the sequence, so the waiting action runs from Update and not from inside an
 * ad callback.
 */
#include "services/general_ads_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "services/consent_provider.h"
#include "services/time_ad.h"
#include "services/yandex_mobile_ads_script.h"

// The adapter receives this manager while it is still being built, so its constructor may only
// store the reference.
GeneralAdsManager::GeneralAdsManager(AdsProvider& ads, ConsentProvider& consent)
    : consent_(consent), adapter_(std::make_unique<YandexMobileAdsScript>(ads, *this)) {}

GeneralAdsManager::~GeneralAdsManager() {
  if (instance == this) instance = nullptr;
}

void GeneralAdsManager::Start() {
  // A second manager stops here and requests no ads.
  if (instance && instance != this) return;
  instance = this;
  ConsentStep();
  LoadYandexBanner();
  LoadYandexVideo();
}

void GeneralAdsManager::LoadYandexBanner() {
  eng::Log::Info("Load banner");
  adapter_->LoadBanner();
}

void GeneralAdsManager::LoadYandexVideo() {
  eng::Log::Info("Load interstitial");
  adapter_->LoadVideo();
}

void GeneralAdsManager::ConsentStep() {
  const bool applies = consent_.RulesApply();
  const ConsentState state = consent_.State(ADS_PERSONALIZATION_CONSENT);
  eng::Log::Info(std::string("Consent rules apply: ") + (applies ? "true" : "false") +
                 ", consent state: " + std::to_string(static_cast<int>(state)));
  // Where no rules apply, UpdateGDRP returns without telling the adapter anything; a known answer
  // is passed on without asking again.
  if (!applies || state != ConsentState::Unknown) {
    UpdateGDRP();
    return;
  }
  ShowGDPRConsentDialogAndWait();
}

bool GeneralAdsManager::consentRulesApply() const { return consent_.RulesApply(); }

void GeneralAdsManager::ShowGDPRConsentDialogAndWait(std::function<void()> done) {
  // This also clears isBannerShow, so the banner stays away after the dialog until ShowBanner is
  // called again.
  HideBanner();
  ConsentDialogContent content;
  content.sectionId = ADS_PERSONALIZATION_CONSENT;
  content.privacyPolicyLink = privacyPolicyLink;
  consent_.ShowDialog(content, [this, done = std::move(done)] {
    UpdateGDRP();
    if (done) done();
  });
}

void GeneralAdsManager::UpdateGDRP() {
  if (!consent_.RulesApply()) return;
  switch (consent_.State(ADS_PERSONALIZATION_CONSENT)) {
    case ConsentState::Yes:
      adapter_->SetUserConsent(true);
      eng::Log::Info("SetUserConsent true");
      break;
    case ConsentState::No:
      adapter_->SetUserConsent(false);
      eng::Log::Info("SetUserConsent false");
      break;
    case ConsentState::Unknown: break;
  }
}

void GeneralAdsManager::ShowBanner() {
  // Before the first load only the wish is recorded; OnYandexBannerLoaded then calls back here.
  if (YandexBannerLoaded) {
    adapter_->ShowBanner();
    isYandexBannerShow = true;
  }
  isBannerShow = true;
}

void GeneralAdsManager::HideBanner() {
  if (isYandexBannerShow) {
    adapter_->HideBanner();
    isYandexBannerShow = false;
  }
  isBannerShow = false;
}

void GeneralAdsManager::OnYandexBannerLoaded() {
  YandexBannerLoaded = true;
  if (isBannerShow && !isYandexBannerShow) ShowBanner();
}

// Only an ad that is there is waited for: a wait on nothing would never end.
void GeneralAdsManager::ShowVideo() {
  if (!YandexVideoLoaded) return;
  // Raised before the call because a provider can report failure from inside it; raised
  // afterwards, the flag would stay set and the sequence would not end.
  isVideoShow = true;
  adapter_->ShowInterstitial();
}

void GeneralAdsManager::OnYandexVideoClosed() {
  YandexVideoLoaded = false;
  isVideoShow = false;
  LoadYandexBanner();
  LoadYandexVideo();
}

void GeneralAdsManager::OnYandexVideoFailedToShow() { isVideoShow = false; }

void GeneralAdsManager::TryShowVideoAdOrContinue(eng::Handle<eng::GameObject> screenWait, std::function<void()> onComplete) {
  if (instance) {
    instance->TryShowVideoAd(std::move(screenWait), std::move(onComplete));
  } else if (onComplete) {
    onComplete();
  }
}

void GeneralAdsManager::TryShowVideoAd(eng::Handle<eng::GameObject> screenWait, std::function<void()> onComplete) {
  // One sequence at a time: a second request while one runs goes on at once.
  if (timeAd::timeRemainForVideoAd > 0 || !isVideoLoaded() || sequence_ != Sequence::Idle) {
    if (onComplete) onComplete();
    return;
  }
  screenWait_ = std::move(screenWait);
  onComplete_ = std::move(onComplete);
  if (screenWait_) screenWait_->SetActive(true);
  sequence_ = Sequence::Waiting;
  // Counted from the last Update: with now_ at 50, the ad is tried on the first frame at 52 or
  // later.
  sequenceStart_ = now_;
}

void GeneralAdsManager::Update(double realTime) {
  now_ = realTime;
  adapter_->Update(realTime);
  if (sequence_ == Sequence::Waiting && realTime - sequenceStart_ >= kWaitBeforeVideoSeconds) {
    sequence_ = Sequence::Showing;
    ShowVideo();
  }
  // Checked in the same frame as ShowVideo, so an ad that is refused or fails at once does not
  // leave the waiting screen up.
  if (sequence_ == Sequence::Showing && !isVideoShow) FinishSequence();
}

void GeneralAdsManager::FinishSequence() {
  sequence_ = Sequence::Idle;
  if (screenWait_) screenWait_->SetActive(false);
  screenWait_ = {};
  // The full interval restarts after a failed show too.
  timeAd::timeRemainForVideoAd = timeAd::timeForVideoAd;
  // State is reset before the action runs, so a request made from inside it meets an idle sequence
  // and its callback is not overwritten.
  std::function<void()> done = std::move(onComplete_);
  onComplete_ = nullptr;
  if (done) done();
}
