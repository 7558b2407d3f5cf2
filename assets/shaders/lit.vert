// Lit surfaces: one directional sun, ambient light and linear fog. Variants by define:
// SPECULAR (Blinn-Phong, gloss in the texture's alpha), BUMP (tangent-space normal map), SELFILLUM.
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec4 a_Tangent;
layout(location = 4) in vec2 a_UV;

uniform mat4 u_Model;
uniform mat4 u_View;
uniform mat4 u_Proj;
uniform mat3 u_NormalMatrix;
uniform vec4 _MainTex_ST;

out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV;
out float v_ViewDepth;
#ifdef BUMP
out vec3 v_Tangent;
out vec3 v_Bitangent;
#endif

void main() {
  vec4 world = u_Model * vec4(a_Position, 1.0);
  vec4 view = u_View * world;
  v_WorldPos = world.xyz;
  v_Normal = normalize(u_NormalMatrix * a_Normal);
  v_UV = a_UV * _MainTex_ST.xy + _MainTex_ST.zw;
  v_ViewDepth = view.z;
#ifdef BUMP
  v_Tangent = normalize(mat3(u_Model) * a_Tangent.xyz);
  v_Bitangent = cross(v_Normal, v_Tangent) * a_Tangent.w;
#endif
  gl_Position = u_Proj * view;
}
