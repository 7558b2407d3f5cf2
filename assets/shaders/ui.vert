// The 2D draw list: window pixels, origin at the bottom left.
layout(location = 0) in vec2 a_Position;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in vec2 a_UV;

uniform vec2 u_ScreenSize;

out vec2 v_UV;
out vec4 v_Color;

void main() {
  v_UV = a_UV;
  v_Color = a_Color;
  gl_Position = vec4(a_Position / u_ScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
