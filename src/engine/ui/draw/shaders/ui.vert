#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
layout(location = 3) in float aMode;
uniform vec2 uTarget;
out vec2 vUv;
out vec4 vColour;
flat out int vMode;
void main() {
  gl_Position = vec4(aPosition.x / uTarget.x * 2.0 - 1.0, 1.0 - aPosition.y / uTarget.y * 2.0, 0.0, 1.0);
  vUv = aUv;
  vColour = aColour;
  vMode = int(aMode + 0.5);
}
