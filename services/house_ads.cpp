/*
 * Presents the example car mods as a banner and a full-screen card, reporting to a listener as an
 * ads SDK would. Load requests only set flags; Update answers them, reading the art from disk the
 * first time, and builds the banner. Both pieces hang under one canvas made on demand. An empty
 * handle beside a set flag tells Update that a scene change took the UI, upon which it rebuilds
 * the banner or reports the card dismissed.
 */
#include "services/house_ads.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/platform/file_read.h"
#include "engine/ui/ui_builder.h"

namespace {

using eng::Color;
using eng::Vec2;

const Color kBannerBack(0.10f, 0.13f, 0.2f, 0.95f);
const Color kAccent(1.0f, 0.78f, 0.3f, 1);

// The mod's title from its parameters.xml header (our own files: a plain <title> element), else the
// folder name.
std::string TitleOf(const std::filesystem::path& dir) {
  std::string xml;
  if (eng::ReadFileBytes((dir / "parameters.xml").string(), xml)) {
    const size_t a = xml.find("<title>"), b = xml.find("</title>");
    // The 7 is the length of "<title>": in "<title>Taxi</title>" a is 0 and b is 11, so 4
    // characters from position 7 give "Taxi". An empty title fails b > a + 7 and falls back to the
    // folder name.
    if (a != std::string::npos && b != std::string::npos && b > a + 7) return xml.substr(a + 7, b - a - 7);
  }
  return dir.filename().string();
}

}  // namespace

HouseAdsProvider::~HouseAdsProvider() {
  // The button listeners capture this provider, so the canvas must not be left behind.
  if (eng::World::Current() && canvas_) eng::World::Current()->Destroy(canvas_.get());
}

bool HouseAdsProvider::LoadArt() {
  // The folder is read once; a first attempt that found nothing is remembered, and later requests
  // fail without touching the disk.
  if (artTried_) return !art_.empty();
  artTried_ = true;
  std::error_code ec;
  std::vector<std::filesystem::path> dirs;
  // With the error code, a missing folder gives an empty range instead of an exception.
  for (const auto& e : std::filesystem::directory_iterator(carsDir_, ec))
    if (e.is_directory()) dirs.push_back(e.path());
  // Directory order is unspecified; sorting fixes which car the banner takes (the first) and the
  // order in which cards rotate.
  std::sort(dirs.begin(), dirs.end());
  for (const auto& d : dirs) {
    std::string bytes;
    // A folder whose preview cannot be read or decoded is skipped, so it does not fail the whole
    // load.
    if (!eng::ReadFileBytes((d / "preview.png").string(), bytes)) continue;
    auto tex = std::make_shared<eng::Texture2D>(1, 1, eng::TextureFormat::RGBA32, false);
    if (!tex->LoadImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) continue;
    tex->Apply();
    art_.push_back({TitleOf(d), tex});
  }
  return !art_.empty();
}

eng::GameObject* HouseAdsProvider::Canvas() {
  eng::World* w = eng::World::Current();
  if (!w) return nullptr;
  if (!canvas_) {
    canvas_ = eng::ui::CreateCanvas(*w, "HouseAds", kCanvasOrder)->gameObject();
    // The old banner and card lived under the lost canvas, so their handles are dropped with it.
    banner_ = card_ = {};
  }
  return canvas_.get();
}

// Banner size: 400 x 50 dp, a dp being a pixel at 160 dpi; a desktop counts 720 lines as that.
void HouseAdsProvider::BuildBanner() {
  eng::GameObject* c = Canvas();
  if (!c || banner_ || art_.empty()) return;
  const float dp = std::max(1.0f, static_cast<float>(eng::Input::screenHeight()) / 720.0f);
  eng::ui::Image* back = eng::ui::CreateImage("HouseAdBanner", c->transform(), kBannerBack);
  // At 1440 lines dp is 2 and the strip 800 x 100; at 720 lines or fewer it stays 400 x 50.
  back->rectTransform()->Place({0.5f, 1}, {0, 0}, {400 * dp, 50 * dp}, {0.5f, 1});
  back->gameObject()->AddComponent<eng::ui::Button>()->onClick.AddListener([this] {
    if (listener) listener->OnBannerClicked();
  });
  const Art& a = art_[0];
  auto* pic = eng::ui::CreateRect("Preview", back->transform())->gameObject()->AddComponent<eng::ui::RawImage>();
  pic->texture = a.preview;
  // The picture takes no pointer hits; the strip behind it is the button.
  pic->raycastTarget = false;
  pic->rectTransform()->Place({0, 0.5f}, {4 * dp, 0}, {70 * dp, 42 * dp}, {0, 0.5f});
  eng::ui::Text* t = eng::ui::CreateText("Text", back->transform(), "Car mod: " + a.title, static_cast<int>(18 * dp),
                                         kAccent, eng::ui::TextAnchor::MiddleLeft);
  t->rectTransform()->Place({0, 0.5f}, {84 * dp, 0}, {310 * dp, 46 * dp}, {0, 0.5f});
  banner_ = back->gameObject();
  // Built hidden; Update switches it on if it is wanted.
  banner_->SetActive(false);
}

void HouseAdsProvider::BuildCard() {
  eng::GameObject* c = Canvas();
  if (!c || art_.empty()) return;
  if (card_) eng::World::Current()->Destroy(card_.get());
  // With three cars the cards show 0, 1, 2, then 0 again; the counter moves on with each card
  // built.
  const Art& a = art_[static_cast<size_t>(shownCount_++) % art_.size()];
  eng::ui::Image* back = eng::ui::CreateImage("HouseAdCard", c->transform(), Color(0.03f, 0.04f, 0.07f, 0.97f));
  back->rectTransform()->Stretch();
  const float s = std::max(0.5f, static_cast<float>(eng::Input::screenHeight()) / 1080.0f);
  auto* pic = eng::ui::CreateRect("Preview", back->transform())->gameObject()->AddComponent<eng::ui::RawImage>();
  pic->texture = a.preview;
  pic->raycastTarget = false;
  pic->rectTransform()->Place({0.5f, 0.5f}, {0, 60 * s}, {960 * s, 640 * s});
  eng::ui::Text* title = eng::ui::CreateText("Title", back->transform(), a.title, static_cast<int>(64 * s), Color::White(),
                                             eng::ui::TextAnchor::MiddleCenter);
  title->rectTransform()->Place({0.5f, 0}, {0, 190 * s}, {1400 * s, 90 * s});
  eng::ui::Text* line = eng::ui::CreateText("Line", back->transform(), "Ships with the game: Mods / Cars",
                                            static_cast<int>(38 * s), kAccent, eng::ui::TextAnchor::MiddleCenter);
  line->rectTransform()->Place({0.5f, 0}, {0, 110 * s}, {1400 * s, 60 * s});
  eng::ui::Button* close = eng::ui::CreateButton("ButtonCloseAd", back->transform(), "\u00d7", static_cast<int>(72 * s));
  close->gameObject()->GetComponent<eng::ui::RectTransform>()->Place({1, 1}, {-30 * s, -30 * s}, {120 * s, 120 * s}, {1, 1});
  close->onClick.AddListener([this] { CloseInterstitial(); });
  card_ = back->gameObject();
}

void HouseAdsProvider::CreateBanner(const std::string&, int, int) {
  // Only noted here and answered in Update. YandexMobileAdsScript::LoadBanner hides the banner
  // right after this call, so a load reported from inside it would have its banner hidden again.
  bannerRequested_ = true;
  bannerLoaded_ = false;
}

void HouseAdsProvider::SetBannerVisible(bool visible) {
  // The wish is kept even when no banner exists yet, and Update applies it once one is built.
  bannerWanted_ = visible;
  if (banner_) banner_->SetActive(visible && bannerLoaded_);
}

void HouseAdsProvider::DestroyBanner() {
  // bannerWanted_ is left alone, so the wish outlasts the banner.
  bannerLoaded_ = bannerRequested_ = false;
  if (banner_ && eng::World::Current()) eng::World::Current()->Destroy(banner_.get());
  banner_ = {};
}

void HouseAdsProvider::LoadInterstitial(const std::string&) {
  cardRequested_ = true;
  cardLoaded_ = false;
}

void HouseAdsProvider::ShowInterstitial() {
  if (!cardLoaded_ || cardShown_) {
    if (listener) listener->OnInterstitialFailedToShow(cardShown_ ? "already showing" : "not loaded");
    return;
  }
  BuildCard();
  // Without a current world no card is built; cardLoaded_ stays set, so a later call can still
  // show the ad.
  if (!card_) {
    if (listener) listener->OnInterstitialFailedToShow("no screen to show on");
    return;
  }
  cardShown_ = true;
  // One load pays for one showing; the next needs a new LoadInterstitial.
  cardLoaded_ = false;
  if (listener) {
    listener->OnInterstitialShown();
    listener->OnInterstitialImpression();
  }
}

void HouseAdsProvider::CloseInterstitial() {
  // Guards against a second close, so each shown card is dismissed once.
  if (!cardShown_) return;
  // Cleared before the listener runs, because the dismissal leads to a new load request and must
  // find the card already closed.
  cardShown_ = false;
  if (card_ && eng::World::Current()) eng::World::Current()->Destroy(card_.get());
  card_ = {};
  if (listener) listener->OnInterstitialDismissed();
}

void HouseAdsProvider::DestroyInterstitial() {
  // An open card is not touched; it still ends through CloseInterstitial or a scene change.
  cardLoaded_ = cardRequested_ = false;
}

bool HouseAdsProvider::bannerVisible() const { return banner_ && banner_->activeInHierarchy(); }
bool HouseAdsProvider::cardVisible() const { return card_ && card_->activeInHierarchy(); }

void HouseAdsProvider::Update() {
  if (bannerRequested_) {
    // Lowered before the listener is called, so a request made from the callback survives until
    // the next frame.
    bannerRequested_ = false;
    if (LoadArt()) {
      bannerLoaded_ = true;
      if (listener) listener->OnBannerLoaded();
    } else if (listener) {
      listener->OnBannerFailedToLoad("no example car in the package");
    }
  }
  if (cardRequested_) {
    cardRequested_ = false;
    if (LoadArt()) {
      cardLoaded_ = true;
      if (listener) listener->OnInterstitialLoaded();
    } else if (listener) {
      listener->OnInterstitialFailedToLoad("no example car in the package");
    }
  }
  // A scene change took the UI with it: the banner comes back where it was wanted; a card that was
  // open counts as closed.
  if (bannerLoaded_ && !banner_) {
    // The first build happens here as well: OnBannerLoaded above may have set bannerWanted_, and
    // the banner then appears in the same frame.
    BuildBanner();
    if (banner_ && bannerWanted_) {
      banner_->SetActive(true);
      if (listener) listener->OnBannerImpression();
    }
  }
  if (cardShown_ && !card_) {
    // Without this report the manager would keep isVideoShow set and its waiting action would not
    // run.
    cardShown_ = false;
    if (listener) listener->OnInterstitialDismissed();
  }
}
