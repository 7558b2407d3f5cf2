// Positions come from a float texture, one texel per vertex, addressed by the vertex index; the
// mesh's own positions are ignored. This is how the soft body's visible mesh follows its frame.
layout(location = 0) in vec3 a_Position;

uniform highp sampler2D _globalVerticesTexture;
uniform float _globalVerticesTextureSize;
uniform mat4 u_View;
uniform mat4 u_Proj;

void main() {
  int size = int(_globalVerticesTextureSize);
  ivec2 texel = ivec2(gl_VertexID % size, gl_VertexID / size);
  vec3 p = texelFetch(_globalVerticesTexture, texel, 0).xyz + a_Position * 0.0;
  gl_Position = u_Proj * u_View * vec4(p, 1.0);
}
