// Cuts a level's picture out of a screenshot of the level: the middle of the frame, clear of the
// interface at the edges, scaled down to the size of a menu tile's picture.
// Usage: level_picture_crop SCREENSHOT OUTPUT
#include <cstdio>
#include <vector>

#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: level_picture_crop SCREENSHOT OUTPUT\n");
    return 2;
  }
  int w = 0, h = 0, channels = 0;
  unsigned char* shot = stbi_load(argv[1], &w, &h, &channels, 3);
  if (!shot) {
    std::fprintf(stderr, "level_picture_crop: cannot read %s: %s\n", argv[1], stbi_failure_reason());
    return 1;
  }
  // The score, hearts and body diagram sit in the left quarter and the top sixth, the buttons on
  // the right and the hint at the bottom: keep the 5:8-high middle band of a 16:9 frame.
  const int cropW = w * 5 / 8, cropH = h * 5 / 7;
  const int x0 = (w - cropW) / 2, y0 = h * 3 / 20;
  constexpr int kOutW = 320, kOutH = 224;
  std::vector<unsigned char> out(static_cast<std::size_t>(kOutW) * kOutH * 3);
  const unsigned char* start = shot + (static_cast<std::size_t>(y0) * w + x0) * 3;
  const int ok = stbir_resize_uint8(start, cropW, cropH, w * 3, out.data(), kOutW, kOutH, kOutW * 3, 3);
  stbi_image_free(shot);
  if (!ok || stbi_write_png(argv[2], kOutW, kOutH, 3, out.data(), kOutW * 3) == 0) {
    std::fprintf(stderr, "level_picture_crop: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
