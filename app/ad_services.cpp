/*
 * Picks one set of ad, consent and analytics providers in the constructor, then drives them
 * through Start and a per-frame Update. The manager and the analytics starter are built from the
 * chosen providers, so the choice stands for the life of the object.
 */
#include "app/ad_services.h"

#include "app/options.h"
#include "engine/core/time.h"
#include "engine/platform/paths.h"
#include "engine/platform/settings_store.h"
#include "services/consent_dialog.h"
#include "services/firebase_analitics_start.h"
#include "services/general_ads_manager.h"
#include "services/house_ads.h"
#include "services/local_analytics.h"
#include "services/null_providers.h"
#include "services/time_ad.h"

namespace app {

AdServices::AdServices(const Options& o, bool headless) {
  eng::SettingsStore& store = eng::SettingsStore::Default();
  // A store without the setting gives 1, so house ads are on by default; a headless run or noAds
  // wins over the stored value.
  houseAds_ = !headless && !o.noAds && store.GetInt(kHouseAdsSetting, 1) != 0;
  if (houseAds_) {
    ads_ = std::make_unique<HouseAdsProvider>(eng::Paths::assetsDir() + "/Mods/Cars");
    consent_ = std::make_unique<ConsentDialogProvider>(store);
  } else {
    ads_ = std::make_unique<NullAdsProvider>();
    consent_ = std::make_unique<NullConsentProvider>();
  }
  if (headless)
    analytics_ = std::make_unique<NullAnalyticsProvider>();
  else
    analytics_ = std::make_unique<LocalAnalyticsProvider>(LocalAnalyticsProvider::DefaultPath());
  // Members are destroyed in reverse order of declaration, so the manager goes before the
  // providers it was given.
  manager_ = std::make_unique<GeneralAdsManager>(*ads_, *consent_);
  manager_->privacyPolicyLink = store.GetString(kPrivacyPolicySetting, kDefaultPrivacyPolicyLink);
  analyticsStart_ = std::make_unique<FirebaseAnaliticsStart>(*analytics_);
  timeAd::timeRemainForVideoAd = 0;
}

// Defined here because the header only forward declares the types that the unique_ptr members
// delete.
AdServices::~AdServices() = default;

void AdServices::Start() {
  manager_->Start();
  analyticsStart_->Start();
}

void AdServices::Update() {
  timeAd::Update(eng::Time::unscaledDeltaTime);
  consent_->Update();
  analytics_->Update();
  manager_->Update(eng::Time::realtimeSinceStartup);
}

}  // namespace app
