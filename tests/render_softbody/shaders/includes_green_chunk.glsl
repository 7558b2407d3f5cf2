#include "green_chunk.glsl"
