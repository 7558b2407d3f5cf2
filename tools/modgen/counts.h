// The text of example_counts.h, computed from the car builders (modgen --counts writes it).
#pragma once

#include <string>

namespace modgen {

std::string CountsHeader();

}  // namespace modgen
