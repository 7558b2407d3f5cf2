// FolderChooser: the desktop's folder picker, drawn inside the mods panel: the current folder as a
// path field one can type into, Up and Home buttons, the list of its subfolders (a press opens one)
// and Select / Cancel. It is installed as the document tree provider's asynchronous picker, so the
// chosen folder reaches the mods panel as a tree address, the way the Android picker's answer does.
// It opens at the home folder. Hidden folders (names starting with ".") are not listed.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/platform/document_tree.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

namespace app {

class FolderChooser : public eng::Component {
 public:
  static constexpr int kMaxRows = 400;     // a huge folder lists its first subfolders
  static constexpr float kRowHeight = 84;  // UI units

  // Builds the chooser (hidden) over `parent` and installs it as the picker.
  static FolderChooser* Build(eng::Transform* parent);

  void Open(eng::DocumentTree::FolderAnswer done);
  bool isOpen() const;
  // Shows `folder` when it is a readable folder; false (nothing changes) otherwise.
  bool GoTo(const std::string& folder);
  // A typed path: "~" is the home folder, a relative path is taken from the shown folder.
  bool GoToTyped(const std::string& typed);
  void Up();
  void Home();
  void Choose();
  void Cancel();

  const std::string& current() const { return current_; }
  const std::vector<std::string>& subfolders() const { return subfolders_; }
  static std::string HomeFolder();

  // The panel closed under an open chooser (Back, Escape): the pick is cancelled.
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Close();
  void Refresh();

  std::string current_;
  std::vector<std::string> subfolders_;  // names, sorted without regard to case
  eng::DocumentTree::FolderAnswer done_;
  eng::Handle<eng::ui::InputField> pathField_;
  eng::Handle<eng::ui::RectTransform> listContent_;
  eng::Handle<eng::ui::Text> moreText_;  // how many subfolders the list leaves out
  std::vector<eng::Handle<eng::GameObject>> rows_;
};

}  // namespace app
