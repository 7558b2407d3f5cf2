// Unlit colour, textured, particle and line surfaces. Variants: TEXTURE, VERTEX_COLOR, TINT
// (texture x vertex colour x 2 x _TintColor, the particle look), NOFOG, FAR_PLANE (drawn at the far
// plane, so only where the sky shows: the sun and moon discs).
layout(location = 0) in vec3 a_Position;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in vec2 a_UV;

uniform mat4 u_Model;
uniform mat4 u_View;
uniform mat4 u_Proj;
uniform vec4 _MainTex_ST;

out vec2 v_UV;
out vec4 v_Color;
out float v_ViewDepth;

void main() {
  vec4 view = u_View * (u_Model * vec4(a_Position, 1.0));
  v_UV = a_UV * _MainTex_ST.xy + _MainTex_ST.zw;
  v_Color = a_Color;
  v_ViewDepth = view.z;
  gl_Position = u_Proj * view;
#ifdef FAR_PLANE
  gl_Position.z = gl_Position.w;
#endif
}
