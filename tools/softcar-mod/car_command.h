// `softcar-mod car FOLDER`: loads a car mod folder the way the game does (headless) and prints the mod
// log, then a summary: parts, vertices, springs, connecting edges, break groups, wheels, colliders,
// meshes and triangles. argv[0] is the command name. Exit code 0, 1 when the mod log has a red line or
// the car did not load, 2 for a usage error.
#pragma once

int RunCarCommand(int argc, char** argv);
