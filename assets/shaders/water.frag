precision highp float;

// Without PLANAR: the water colour turning to the horizon colour at grazing angles. With PLANAR: the
// reflection view (stored mirrored left to right) over the water colour (_WaterMode 0) or over the
// refraction view tinted by the water colour (_WaterMode 1), blended by a Fresnel term.
uniform sampler2D _BumpMap;
uniform vec4 _Color;
uniform vec4 _HorizonColor;
uniform float _ReflDistort;
uniform float _RefrDistort;
#ifdef PLANAR
uniform sampler2D _ReflectionTex;
uniform sampler2D _RefractionTex;
uniform float _WaterMode;
#endif

uniform vec3 u_CameraPos;
uniform vec3 u_Ambient;
uniform vec3 u_SunDir;
uniform vec3 u_SunColor;
#include "fog.glsl"

in vec3 v_WorldPos;
in vec2 v_Bump0;
in vec2 v_Bump1;
in vec4 v_Screen;
in float v_ViewDepth;

out vec4 o_Color;

void main() {
  vec3 b = (texture(_BumpMap, v_Bump0).xyz + texture(_BumpMap, v_Bump1).xyz) - 1.0;
  // Tangent space of a level surface: x east, y north, z up.
  vec3 n = normalize(vec3(b.x, max(b.z, 0.2), b.y));
  vec3 v = normalize(u_CameraPos - v_WorldPos);
  float facing = clamp(dot(v, n), 0.0, 1.0);
  float fresnel = 0.02 + 0.98 * pow(1.0 - facing, 5.0);
  vec3 lit = u_Ambient + u_SunColor * max(u_SunDir.y, 0.0);
  vec3 water = _Color.rgb * lit;
#ifdef PLANAR
  vec2 s = v_Screen.xy / v_Screen.w * 0.5 + 0.5;
  vec2 ripple = b.xy * 0.05;
  vec3 refl = texture(_ReflectionTex, vec2(1.0 - s.x, s.y) - ripple * _ReflDistort).rgb;
  vec3 col;
  if (_WaterMode > 0.5) {
    vec3 refr = texture(_RefractionTex, s + ripple * _RefrDistort).rgb * mix(vec3(1.0), _Color.rgb * 2.0, 0.5);
    col = mix(refr, refl, fresnel);
  } else {
    col = mix(water, refl, mix(0.3, 1.0, fresnel));
  }
#else
  vec3 col = mix(water, _HorizonColor.rgb * lit, fresnel);
#endif
  float specular = pow(max(dot(reflect(-u_SunDir, n), v), 0.0), 200.0);
  col += u_SunColor * specular;
  col = ApplyFog(col, v_ViewDepth);
  o_Color = vec4(col, 1.0);
}
