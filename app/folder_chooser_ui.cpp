/*
 * Lets the player browse directories and hands the picked path to a callback. Build makes the
 * hidden widget tree and registers Open as the picker; Open stores the callback and shows the home
 * folder. Moves go through GoTo, which opens the directory first and only then replaces the shown
 * path and its subfolder names, and Refresh redraws from those. Choose and Cancel both take the
 * callback out before closing, so it is called at most once per Open.
 */
#include "app/folder_chooser_ui.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "app/menu_widgets.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/paths.h"
#include "engine/ui/ui_builder.h"

namespace fs = std::filesystem;

namespace app {

namespace {

using eng::Color;
using eng::Vec2;
using eng::ui::Button;
using eng::ui::RectTransform;

const Color kBackground(0.04f, 0.05f, 0.08f, 0.97f);
const Color kRowColor(0.09f, 0.11f, 0.15f, 1);

// The unsigned char parameter matters: tolower is undefined for negative values, which bytes of
// non-ASCII names can be in a plain char.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

// Gives "/" when HOME is unset, empty or not a directory; the error_code form of is_directory
// reports a failed check without throwing.
std::string FolderChooser::HomeFolder() {
  const char* home = std::getenv("HOME");
  std::error_code ec;
  if (home && *home && fs::is_directory(home, ec)) return eng::Paths::NormalizedAbsolute(home);
  return "/";
}

FolderChooser* FolderChooser::Build(eng::Transform* parent) {
  eng::ui::Image* bg = eng::ui::CreateImage("FolderChooser", parent, kBackground);
  bg->rectTransform()->Stretch(20);
  auto* chooser = bg->gameObject()->AddComponent<FolderChooser>();
  eng::Handle<FolderChooser> h(chooser);
  // Wraps a member function as a button action that tests the handle first, so a press does
  // nothing once the chooser is gone.
  auto call = [h](void (FolderChooser::*fn)()) {
    return [h, fn] {
      if (h) (h.get()->*fn)();
    };
  };
  eng::Transform* root = bg->transform();

  const Vec2 centre{0.5f, 0.5f};
  MenuButton("ButtonFolderUp", root, "..", {0, 1}, {90, -70}, {140, 100}, call(&FolderChooser::Up), 40, centre);
  MenuButton("ButtonFolderHome", root, "~", {0, 1}, {250, -70}, {140, 100}, call(&FolderChooser::Home), 40,
             centre);
  eng::ui::InputField* field = eng::ui::CreateInputField("InputFolderPath", root, "/", 36);
  RectTransform* fr = field->gameObject()->GetComponent<RectTransform>();
  fr->SetAnchors({0, 1}, {1, 1});
  fr->pivot = {0, 0.5f};
  fr->anchoredPosition = {340, -70};
  // The anchors span the parent's width, so this is a difference: the field is 360 narrower than
  // the parent. Starting at 340, it ends 20 before the right edge.
  fr->sizeDelta = {-360, 100};
  field->onEndEdit.AddListener([h](const std::string& typed) {
    if (h && !h->GoToTyped(typed)) h->Refresh();  // an unknown path puts the shown one back
  });
  chooser->pathField_ = eng::Handle<eng::ui::InputField>(field);

  eng::ui::ScrollRect* list = eng::ui::CreateScrollView("FolderList", root, Color(0, 0, 0, 0.35f));
  RectTransform* lr = list->gameObject()->GetComponent<RectTransform>();
  lr->SetAnchors({0, 0}, {1, 1});
  lr->sizeDelta = {-40, -360};  // between the top row (to 120 below the top) and the bottom one (to 150)
  // Raised by 20, the list leaves 160 free above it and 200 below.
  lr->anchoredPosition = {0, 20};
  list->viewport->Stretch(0);
  chooser->listContent_ = eng::Handle<RectTransform>(list->content);

  eng::ui::Text* more = eng::ui::CreateText("FolderMore", root, "", 32, Color(0.75f, 0.8f, 0.9f, 1),
                                            eng::ui::TextAnchor::MiddleLeft);
  more->rectTransform()->Place({0, 0}, {40, 90}, {600, 60}, {0, 0.5f});
  chooser->moreText_ = eng::Handle<eng::ui::Text>(more);

  // Escape and the controller's B close the chooser before the page under it.
  MenuButton("ButtonFolderCancel", root, "string_from_language 15", {1, 0}, {-690, 90}, {420, 110},
             call(&FolderChooser::Cancel), 40, centre)
      ->isCancel = true;
  MenuButton("ButtonFolderChoose", root, "string_from_language 94", {1, 0}, {-250, 90}, {420, 110},
             call(&FolderChooser::Choose), 40, centre);

  // done_ is still empty here, so hiding the chooser for the first time cancels nothing.
  bg->gameObject()->SetActive(false);
  eng::DocumentTree::SetAsyncPicker([h](eng::DocumentTree::FolderAnswer done) {
    if (h) h->Open(std::move(done));
  });
  return chooser;
}

// Close also deactivates the object, but it empties done_ first. A callback still held here
// therefore means that something other than Choose or Cancel hid the chooser.
void FolderChooser::OnDisable() {
  if (done_) Cancel();
}

void FolderChooser::OnDestroy() {
  // Without its chooser the platform has no picker again.
  eng::DocumentTree::SetAsyncPicker(nullptr);
}

void FolderChooser::Open(eng::DocumentTree::FolderAnswer done) {
  done_ = std::move(done);
  gameObject()->SetActive(true);
  if (!GoTo(HomeFolder())) GoTo("/");
}

bool FolderChooser::isOpen() const { return gameObject()->activeSelf(); }

bool FolderChooser::GoTo(const std::string& folder) {
  if (folder.empty()) return false;
  const std::string target = eng::Paths::NormalizedAbsolute(folder);
  std::error_code ec;
  // With skip_permission_denied a folder the user may not read opens as an empty one; a missing
  // path or a plain file sets ec, and the shown folder stays as it was.
  fs::directory_iterator it(target, fs::directory_options::skip_permission_denied, ec);
  if (ec) return false;
  std::vector<std::string> names;
  for (fs::directory_iterator end; it != end; it.increment(ec)) {
    // An error in the middle of the listing ends it, and the names found so far are kept.
    if (ec) break;
    const std::string name = it->path().filename().string();
    std::error_code dec;
    // An entry whose type can't be read counts as no directory and is left out.
    if (!name.empty() && name[0] != '.' && it->is_directory(dec)) names.push_back(name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string la = Lower(a), lb = Lower(b);
    // Names that differ only in case are ordered by the exact comparison, so "Mods" comes before
    // "mods" whatever order the file system gave.
    return la != lb ? la < lb : a < b;
  });
  current_ = target;
  subfolders_ = std::move(names);
  Refresh();
  return true;
}

// "~/cars" becomes the home folder plus "/cars", and "cars" the shown folder plus "/cars". An
// empty string reaches GoTo, which refuses it.
bool FolderChooser::GoToTyped(const std::string& typed) {
  if (typed == "~" || typed.rfind("~/", 0) == 0) return GoTo(HomeFolder() + typed.substr(1));
  if (!typed.empty() && typed[0] != '/') return GoTo(current_ + "/" + typed);
  return GoTo(typed);
}

// The parent of "/" is "/" itself, so at the root this only lists it again.
void FolderChooser::Up() { GoTo(fs::path(current_).parent_path().string()); }
void FolderChooser::Home() { GoTo(HomeFolder()); }

void FolderChooser::Choose() {
  // Both values are taken before Close, which empties done_. The copy of the path also keeps it
  // steady if the callback opens the chooser again and so changes current_.
  eng::DocumentTree::FolderAnswer done = std::move(done_);
  const std::string chosen = current_;
  Close();
  if (done) done(chosen);
}

// Answers with an empty string in place of a folder.
void FolderChooser::Cancel() {
  eng::DocumentTree::FolderAnswer done = std::move(done_);
  Close();
  if (done) done("");
}

void FolderChooser::Close() {
  // A move need not leave its source empty, so done_ is cleared explicitly. This must precede the
  // deactivation, because OnDisable cancels whatever callback it still finds.
  done_ = nullptr;
  gameObject()->SetActive(false);
}

void FolderChooser::Refresh() {
  if (auto* f = pathField_.get()) f->SetTextWithoutNotify(current_);
  for (auto& r : rows_)
    if (r) eng::World::Current()->DestroyImmediate(r.get());
  rows_.clear();
  RectTransform* content = listContent_.get();
  if (!content) return;
  // With 450 subfolders, 400 rows are built and moreText_ reads "+50".
  const int shown = std::min<int>(static_cast<int>(subfolders_.size()), kMaxRows);
  eng::Handle<FolderChooser> h(this);
  for (int i = 0; i < shown; ++i) {
    // The click handler keeps its own copy of the path, since subfolders_ is replaced by the next
    // GoTo.
    const std::string folder = (fs::path(current_) / subfolders_[i]).string();
    Button* b = eng::ui::CreateButton("FolderRow" + std::to_string(i), content->transform(), subfolders_[i], 36);
    RectTransform* r = b->gameObject()->GetComponent<RectTransform>();
    r->SetAnchors({0, 1}, {1, 1});
    r->pivot = {0.5f, 1};
    // Rows hang from the content's top: row 2 starts at -2 * 84 - 4 = -172 and is 76 high, which
    // leaves 8 between rows.
    r->anchoredPosition = {0, -i * kRowHeight - 4};
    r->sizeDelta = {-16, kRowHeight - 8};
    if (auto* img = b->gameObject()->GetComponent<eng::ui::Image>()) img->color = kRowColor;
    if (auto* label = b->gameObject()->GetComponentInChildren<eng::ui::Text>()) {
      label->alignment = eng::ui::TextAnchor::MiddleLeft;
      label->rectTransform()->Stretch(24);
    }
    b->onClick.AddListener([h, folder] {
      if (h) h->GoTo(folder);
    });
    rows_.emplace_back(b->gameObject());
  }
  content->sizeDelta = {0, shown * kRowHeight};
  if (auto* more = moreText_.get())
    more->text = subfolders_.size() > static_cast<size_t>(shown) ? "+" + std::to_string(subfolders_.size() - shown) : "";
}

}  // namespace app
