precision highp float;

uniform vec4 _Color;
#ifdef TEXTURE
uniform sampler2D _MainTex;
#endif
#ifdef TINT
uniform vec4 _TintColor;
#endif
#include "fog.glsl"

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
  c.rgb = ApplyFog(c.rgb, v_ViewDepth);
#endif
  o_Color = c;
}
