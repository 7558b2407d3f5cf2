// `softcar-mod level DIR [--png FILE] [--plain]`: reads a map mod's "level.xml" the way the map level
// does, prints the mod log, the checker's findings (errors red, warnings orange) and a summary, and
// with --png draws the graph top down over the map's triangles: waypoints (spawn points larger),
// arrows to their successors, traffic lights, waypoints with rules, player triggers and speed zones.
// Exit code 0, or 1 when the log has a red line or a finding is an error, 2 for a usage error.
#pragma once

int RunLevelCommand(int argc, char** argv);
