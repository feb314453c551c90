// What an Image puts in the draw list for each of its kinds, from the look it takes when populated.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/draw/UiDrawList.h"

namespace ui_test {
namespace {

// Makes an opaque white picture of four bytes per pixel. The sizes are widened before multiplying,
// so the product is not computed in int.
std::shared_ptr<engine::Sprite> Picture(int width, int height, glm::vec4 border = glm::vec4(0.0f)) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 255);
  return engine::Sprite::FromPicture(width, height, std::move(rgba), border);
}

// One row of the table: setUp changes a fresh image before it is drawn, and bounds is not looked
// at when vertices is 0.
struct ImageCase {
  std::string name;
  std::function<void(engine::Image&)> setUp;
  std::size_t vertices;
  glm::vec4 bounds;  // min x, min y, max x, max y in screen pixels; the image spans 910..1010 by 490..590
};

class ImageGeometry : public UiTest, public ::testing::WithParamInterface<ImageCase> {};

// Compares the vertex count first, then the smallest box around the vertices, so a shape of the
// right count in the wrong place fails too.
TEST_P(ImageGeometry, DrawsItsKindWithinItsRectangle) {
  engine::GameObject* canvas = MakeCanvas();
  engine::Image* image = MakeImage("Image", canvas, {0, 0}, {100, 100});
  GetParam().setUp(*image);
  const engine::UiDrawList& list = ui->BuildDrawList();
  ASSERT_EQ(list.vertices().size(), GetParam().vertices);
  if (list.vertices().empty()) return;
  // The limits start far beyond any screen position and the wrong way round, so the first vertex
  // replaces both.
  glm::vec2 low(1e9f);
  glm::vec2 high(-1e9f);
  for (const engine::UiVertex& v : list.vertices()) {
    low = glm::min(low, v.position);
    high = glm::max(high, v.position);
  }
  EXPECT_NEAR(low.x, GetParam().bounds.x, 1e-3f);
  EXPECT_NEAR(low.y, GetParam().bounds.y, 1e-3f);
  EXPECT_NEAR(high.x, GetParam().bounds.z, 1e-3f);
  EXPECT_NEAR(high.y, GetParam().bounds.w, 1e-3f);
}

// The last argument turns each case's name into the test's name, so names must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ImageGeometry,
    ::testing::Values(ImageCase{"PlainColourIsOneQuad", [](engine::Image&) {}, 4, {910, 490, 1010, 590}},
                      ImageCase{"InvisibleDrawsNothing", [](engine::Image& i) { i.color.a = 0.0f; }, 0, {}},
                      ImageCase{"HalfFilledFromTheLeft",
                                [](engine::Image& i) {
                                  i.type = engine::ImageType::Filled;
                                  i.fillMethod = engine::FillMethod::Horizontal;
                                  // Half of the 100 pixel width: the right edge moves from 1010 to
                                  // 910 + 50 = 960.
                                  i.fillAmount = 0.5f;
                                },
                                4,
                                {910, 490, 960, 590}},
                      ImageCase{"SlicedWithABorderIsNineQuads",
                                [](engine::Image& i) {
                                  i.type = engine::ImageType::Sliced;
                                  // A border of 4 on each side cuts the picture into three columns
                                  // by three rows: 9 quads of 4 vertices make 36.
                                  i.sprite = {"framed", Picture(16, 16, glm::vec4(4.0f))};
                                },
                                36,
                                {910, 490, 1010, 590}},
                      ImageCase{"SlicedWithoutABorderIsOneQuad",
                                [](engine::Image& i) {
                                  i.type = engine::ImageType::Sliced;
                                  // With no border there is nothing to cut, so Sliced comes down
                                  // to a single quad.
                                  i.sprite = {"plain", Picture(16, 16)};
                                },
                                4,
                                {910, 490, 1010, 590}},
                      ImageCase{"PreservedAspectFitsTheWidth",
                                [](engine::Image& i) {
                                  i.preserveAspect = true;
                                  // A 20 by 10 picture at 100 pixels wide is 50 tall, centred on y
                                  // = 540: from 515 to 565.
                                  i.sprite = {"wide", Picture(20, 10)};
                                },
                                4,
                                {910, 515, 1010, 565}}),
    [](const ::testing::TestParamInfo<ImageCase>& info) { return info.param.name; });

}  // namespace
}  // namespace ui_test
