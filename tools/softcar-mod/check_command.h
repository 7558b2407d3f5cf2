// `softcar-mod check DIR [--car|--map] [--plain|--json]`: runs the whole load the game runs on a mod
// folder (car: header, parameters, every body part's frame, model, sections, wheels, textures and
// sounds; map: header, model, colliders, markers, sky, environment, materials, then the MapChecks) and
// prints every line of the mod log with its file (and line and column where the file gives them),
// then a summary. The kind is the parent folder's ("Cars" or "Maps"), else a folder holding "map.dae"
// is a map, else a car. argv[0] is the command name.
// Exit code 0 when no line is red, 1 when one is, 2 for a usage error.
#pragma once

int RunCheckCommand(int argc, char** argv);
