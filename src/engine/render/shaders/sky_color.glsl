uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyBottom;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunDisc;
vec3 SkyColor(vec3 dir, float sunAmount) {
  float y = dir.y;
  vec3 c;
  if (y >= 0.0) {
    c = mix(uSkyHorizon, uSkyTop, pow(smoothstep(0.0, 1.0, y), 0.55));
  } else {
    c = mix(uSkyHorizon, uSkyBottom, smoothstep(0.0, 0.22, -y));
  }
  float s = max(dot(dir, uSunDir), 0.0);
  c += uSunColor * sunAmount * (pow(s, 10.0) * 0.12 + pow(s, 90.0) * 0.35 + smoothstep(0.9993, 0.9997, s) * 1.4);
  return c;
}
