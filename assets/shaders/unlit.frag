precision highp float;

uniform vec4 _Color;
#ifdef TEXTURE
uniform sampler2D _MainTex;
#endif
#ifdef TINT
uniform vec4 _TintColor;
#endif
uniform vec3 u_FogColor;
uniform vec3 u_FogParams;

in vec2 v_UV;
in vec4 v_Color;
in float v_ViewDepth;

out vec4 o_Color;

void main() {
  vec4 c = _Color;
#ifdef TEXTURE
  c *= texture(_MainTex, v_UV);
#endif
#ifdef VERTEX_COLOR
  c *= v_Color;
#endif
#ifdef TINT
  c *= 2.0 * _TintColor;
#endif
#ifndef NOFOG
  if (u_FogParams.z > 0.5) {
    float f = clamp((u_FogParams.y - v_ViewDepth) / max(u_FogParams.y - u_FogParams.x, 1e-4), 0.0, 1.0);
    c.rgb = mix(u_FogColor, c.rgb, f);
  }
#endif
  o_Color = c;
}
