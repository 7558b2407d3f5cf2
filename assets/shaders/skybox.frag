precision highp float;

uniform sampler2D _FrontTex;
uniform sampler2D _BackTex;
uniform sampler2D _LeftTex;
uniform sampler2D _RightTex;
uniform sampler2D _UpTex;
uniform sampler2D _DownTex;
uniform sampler2D _FrontTex2;  // the night set, shown by "_Blend" (0 day, 1 night)
uniform sampler2D _BackTex2;
uniform sampler2D _LeftTex2;
uniform sampler2D _RightTex2;
uniform sampler2D _UpTex2;
uniform sampler2D _DownTex2;
uniform float _Blend;
uniform vec4 _Tint;

in vec2 v_UV;
flat in int v_Face;

out vec4 o_Color;

void main() {
  vec4 c;
  // The face is constant over each triangle, so the implicit derivatives stay valid.
  if (v_Face == 0) c = texture(_FrontTex, v_UV);
  else if (v_Face == 1) c = texture(_BackTex, v_UV);
  else if (v_Face == 2) c = texture(_LeftTex, v_UV);
  else if (v_Face == 3) c = texture(_RightTex, v_UV);
  else if (v_Face == 4) c = texture(_UpTex, v_UV);
  else c = texture(_DownTex, v_UV);
  if (_Blend > 0.0) {
    vec4 n;
    if (v_Face == 0) n = texture(_FrontTex2, v_UV);
    else if (v_Face == 1) n = texture(_BackTex2, v_UV);
    else if (v_Face == 2) n = texture(_LeftTex2, v_UV);
    else if (v_Face == 3) n = texture(_RightTex2, v_UV);
    else if (v_Face == 4) n = texture(_UpTex2, v_UV);
    else n = texture(_DownTex2, v_UV);
    c = mix(c, n, clamp(_Blend, 0.0, 1.0));
  }
  o_Color = vec4(c.rgb * _Tint.rgb * 2.0, 1.0);
}
