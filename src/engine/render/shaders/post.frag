#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uSource;
uniform vec4 uSourceRect;  // the view's part of the source, in texture coordinates
uniform float uVignette;
uniform float uAspect;
void main() {
  vec3 c = texture(uSource, uSourceRect.xy + vUv * uSourceRect.zw).rgb;
  vec2 d = (vUv - 0.5) * vec2(uAspect, 1.0) / length(vec2(uAspect, 1.0)) * 2.0;
  c *= 1.0 - uVignette * smoothstep(0.45, 1.05, length(d));
  fragColor = vec4(c, 1.0);
}
