// Lit surfaces: one directional sun with its shadow map, ambient and sky light, and fog. Variants by define:
// SPECULAR (Blinn-Phong, gloss in the texture's alpha), BUMP (tangent-space normal map), SELFILLUM,
// REFLECT (the "_Cube" reflection), SOFTBODY (car body: the vertex is rebuilt in world space from the
// published frame texture instead of being read from the mesh; see softbody_skin.glsl).
#ifdef SOFTBODY
#include "softbody_skin.glsl"
#else
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec4 a_Tangent;
#endif
layout(location = 4) in vec2 a_UV;

uniform mat4 u_Model;
uniform mat4 u_View;
uniform mat4 u_Proj;
uniform mat3 u_NormalMatrix;
uniform vec4 _MainTex_ST;
uniform mat4 u_ShadowMatrix;

out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV;
out float v_ViewDepth;
out vec4 v_ShadowPos;
#ifdef BUMP
out vec3 v_Tangent;
out vec3 v_Bitangent;
// A mirror turns the cross product of normal and tangent against the mapped bitangent, so the
// handedness flips with it.
#ifdef SOFTBODY
uniform float _Cull;  // 1: a mirrored part
#define HANDEDNESS (abs(_Cull - 1.0) < 0.5 ? -1.0 : 1.0)
#else
uniform float u_Mirror;
#define HANDEDNESS u_Mirror
#endif
#endif

void main() {
#ifdef SOFTBODY
  vec3 worldPos, worldNormal;
  vec4 worldTangent;
  SoftBodySkin(worldPos, worldNormal, worldTangent);
  vec4 world = vec4(worldPos, 1.0);
  v_Normal = worldNormal;
#else
  vec4 world = u_Model * vec4(a_Position, 1.0);
  v_Normal = normalize(u_NormalMatrix * a_Normal);
#endif
  vec4 view = u_View * world;
  v_WorldPos = world.xyz;
  v_UV = a_UV * _MainTex_ST.xy + _MainTex_ST.zw;
  v_ViewDepth = view.z;
  v_ShadowPos = u_ShadowMatrix * world;
#ifdef BUMP
#ifdef SOFTBODY
  v_Tangent = worldTangent.xyz;
  v_Bitangent = cross(v_Normal, v_Tangent) * worldTangent.w * HANDEDNESS;
#else
  v_Tangent = normalize(mat3(u_Model) * a_Tangent.xyz);
  v_Bitangent = cross(v_Normal, v_Tangent) * a_Tangent.w * HANDEDNESS;
#endif
#endif
  gl_Position = u_Proj * view;
}
