// `softcar-mod check DIR [--car|--map] [--plain]`: reads a mod folder's header the way the catalogue
// scan does and prints the mod log (colour tags kept, or stripped with --plain) and a summary: kind,
// title, preview, body colours and camera distance. The kind is the parent folder's ("Cars" or "Maps"),
// else a folder holding "map.dae" is a map, else a car. argv[0] is the command name.
// Exit code 0, or 1 when the mod log has a red line, 2 for a usage error.
#pragma once

#include <string>

int RunCheckCommand(int argc, char** argv);

// The mod log text without its colour tags.
std::string StripColorTags(const std::string& text);
