precision mediump float;
// The chunk comes in directly and again through another chunk; it has no guard, so a second copy
// would not compile.
#include "green_chunk.glsl"
  #include "includes_green_chunk.glsl"
out vec4 o_Color;
void main() { o_Color = Green(); }
