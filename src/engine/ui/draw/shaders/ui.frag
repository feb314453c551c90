#version 330 core
in vec2 vUv;
in vec4 vColour;
flat in int vMode;
uniform sampler2D uPicture;
uniform sampler2D uGlyphs;
out vec4 fragColour;
void main() {
  if (vMode == 1) {
    fragColour = vec4(vColour.rgb, vColour.a * texture(uGlyphs, vUv).r);
  } else if (vMode == 0) {
    fragColour = texture(uPicture, vUv) * vColour;
  } else {
    fragColour = vColour;
  }
}
