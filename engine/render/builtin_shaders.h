// The engine's shader table: every name the game asks for, mapped to a GLSL ES program variant in
// assets/shaders with its properties and render state.
#pragma once

#include <vector>

#include "engine/render/shader.h"

namespace eng {

std::vector<ShaderDesc> BuiltinShaders();

}  // namespace eng
