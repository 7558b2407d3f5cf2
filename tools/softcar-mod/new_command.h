// `softcar-mod new car DIR [--length L --width W --height H --mass M --drive front|rear|all]` and
// `softcar-mod new map DIR [--size S]`: write a complete template mod into DIR, which must be new or
// empty. The mod's title is DIR's folder name. argv[0] is the command name. Exit 0 on success, 1 when
// a file cannot be written, 2 for bad usage (unknown option, a number that is not one or is out of
// range, a DIR that is not empty).
#pragma once

int RunNewCommand(int argc, char** argv);
