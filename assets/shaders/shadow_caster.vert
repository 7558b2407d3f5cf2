// Depth of a shadow caster in the sun's view (u_Proj carries the light's view and projection). Car
// bodies rebuild their vertices from the frame like the lit variant does, so the dented body casts.
#ifdef SOFTBODY
#include "softbody_skin.glsl"
#else
layout(location = 0) in vec3 a_Position;
#endif

uniform mat4 u_Model;
uniform mat4 u_View;
uniform mat4 u_Proj;

void main() {
#ifdef SOFTBODY
  vec3 worldPos, worldNormal;
  vec4 worldTangent;
  SoftBodySkin(worldPos, worldNormal, worldTangent);
  vec4 world = vec4(worldPos, 1.0);
#else
  vec4 world = u_Model * vec4(a_Position, 1.0);
#endif
  gl_Position = u_Proj * u_View * world;
}
