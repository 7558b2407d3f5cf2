// Scene fog by view depth: exponential-squared by u_FogDensity when that is above 0, else linear from
// start to end.
uniform vec3 u_FogColor;
uniform vec3 u_FogParams;  // start, end, on
uniform float u_FogDensity;

vec3 ApplyFog(vec3 col, float viewDepth) {
  if (u_FogParams.z < 0.5) return col;
  float f;
  if (u_FogDensity > 0.0) {
    float d = u_FogDensity * max(viewDepth, 0.0);
    f = exp(-d * d);
  } else {
    f = clamp((u_FogParams.y - viewDepth) / max(u_FogParams.y - u_FogParams.x, 1e-4), 0.0, 1.0);
  }
  return mix(u_FogColor, col, f);
}
