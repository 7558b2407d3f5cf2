// Water surfaces: two scrolling ripple samples, the position on screen for the planar views, and the
// view depth for fog.
layout(location = 0) in vec3 a_Position;

uniform mat4 u_Model;
uniform mat4 u_View;
uniform mat4 u_Proj;
uniform float _WaveScale;
uniform vec4 _WaveOffset;

out vec3 v_WorldPos;
out vec2 v_Bump0;
out vec2 v_Bump1;
out vec4 v_Screen;
out float v_ViewDepth;

void main() {
  vec4 world = u_Model * vec4(a_Position, 1.0);
  vec4 view = u_View * world;
  vec4 clip = u_Proj * view;
  vec2 t = world.xz * _WaveScale;
  v_WorldPos = world.xyz;
  v_Bump0 = t + _WaveOffset.xy;
  v_Bump1 = t * vec2(0.4, 0.45) + _WaveOffset.zw;
  v_Screen = clip;
  v_ViewDepth = view.z;
  gl_Position = clip;
}
