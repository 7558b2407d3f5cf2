// `softcar-mod catalogue DATA_DIR [--package DIR]`: runs the catalogue scan the game runs on that data
// directory (mod folders created, example files copied from the app package, headers read on the
// main thread through the action queue) and prints one line per entry in catalogue order:
// "car ID TITLE<TAB>INFO" for the cars, then "map ID TITLE<TAB>INFO" for the maps. The package is the
// game's default (the "package" folder beside the binary) unless --package names one. Red mod log
// lines go to stderr. Exit code 0, or 1 when the mod log has a red line, 2 for a usage error.
#pragma once

int RunCatalogueCommand(int argc, char** argv, const char* executable);
