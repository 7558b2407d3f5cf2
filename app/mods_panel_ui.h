// The garage's mods panel (menuoptions state 9) inside its menuModsCanvas container, whose page title
// and Back button (bottom right) are the container's: the "User mods folder" caption, the chosen
// folder and what its subfolders hold, the Select and Clear selection buttons at the bottom left and,
// on the desktop, the folder chooser over it all.
// Labels are string-table rows; object names are what the input script's ui_tap uses.
#pragma once

namespace eng {
class Transform;
}
class FileLoader;
class ModsPanel;

namespace app {

// Builds the panel's content under `panel` and returns its component, which does the panel's
// operations. `fileLoader` (may be null) rescans the mods after a change of folder.
ModsPanel* BuildModsPanel(eng::Transform* panel, FileLoader* fileLoader);

}  // namespace app
