// Text helpers for the generated files: fixed, locale-independent number formatting ("." always, no
// exponent, trailing zeros dropped, never "-0"), so the output is byte-identical on every run.
#pragma once

#include <string>
#include <vector>

namespace modgen {

// `v` rounded to `decimals` places.
std::string Num(double v, int decimals = 4);
std::string Int(long long v);
// Numbers joined by single spaces (the COLLADA reader splits at every single space).
std::string JoinNums(const std::vector<double>& values, int decimals);
std::string JoinInts(const std::vector<int>& values);

}  // namespace modgen
