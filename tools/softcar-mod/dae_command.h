// `softcar-mod dae [--car|--map] FILE`: reads one COLLADA model the way the game does and prints, as
// JSON, its nodes, meshes, materials, images, the reader's notes and the mod log. argv[0] is the
// command name. Exit code 0, or 1 when the mod log has a red line, 2 for a usage error.
#pragma once

int RunDaeCommand(int argc, char** argv);
