precision mediump float;
#include "no_such_chunk.glsl"
out vec4 o_Color;
void main() { o_Color = vec4(1.0); }
