#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 3) in vec4 aPositionSize;
layout(location = 4) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uProjection;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vec4 eye = uView * vec4(aPositionSize.xyz, 1.0);
  eye.xy += aCorner * aPositionSize.w * 0.5;
  vCorner = aCorner;
  vColor = aColor;
  gl_Position = uProjection * eye;
}
