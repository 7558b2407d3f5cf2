// Ads, consent and analytics for one run of the game, living beside the world for the whole process
// (scene loads keep them). A window gets the game's own providers: house ads from the package, the
// consent dialog and analytics in a local file; a headless run, and a window with house ads switched
// off (--no-ads, or the setting "house_ads" 0), gets providers that load nothing and ask nothing.
#pragma once

#include <memory>
#include <string>

#include "app/build_settings.h"

class AdsProvider;
class AnalyticsProvider;
class ConsentProvider;
class FirebaseAnaliticsStart;
class GeneralAdsManager;

namespace app {

struct Options;

class AdServices {
 public:
  static constexpr const char* kHouseAdsSetting = "house_ads";
  static constexpr const char* kPrivacyPolicySetting = "privacy_policy_link";
  static constexpr const char* kDefaultPrivacyPolicyLink = build::kPrivacyPolicyUrl;  // a setting of the build

  AdServices(const Options& o, bool headless);
  ~AdServices();
  // After the first scene exists (the consent dialog needs a world to show in).
  void Start();
  // Per frame, before the components' Update.
  void Update();
  bool houseAds() const { return houseAds_; }

 private:
  bool houseAds_ = false;
  std::unique_ptr<AdsProvider> ads_;
  std::unique_ptr<ConsentProvider> consent_;
  std::unique_ptr<AnalyticsProvider> analytics_;
  std::unique_ptr<GeneralAdsManager> manager_;
  std::unique_ptr<FirebaseAnaliticsStart> analyticsStart_;
};

}  // namespace app
