#include "engine/ui/draw/UiDrawList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace engine {
namespace {

// Whether screen point p is covered by any triangle of the list.
bool Covered(const UiDrawList& list, glm::vec2 p) {
  const auto& v = list.vertices();
  const auto& idx = list.indices();
  for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
    const glm::vec2 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
    auto side = [](glm::vec2 p0, glm::vec2 p1, glm::vec2 q) {
      return (p1.x - p0.x) * (q.y - p0.y) - (p1.y - p0.y) * (q.x - p0.x);
    };
    const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
    const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    if (!(neg && pos)) return true;
  }
  return false;
}

// The share of a 100×100 rectangle covered, sampled on a grid.
float CoveredShare(const UiDrawList& list) {
  int hit = 0, total = 0;
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 50; ++x) {
      ++total;
      hit += Covered(list, {static_cast<float>(x) * 2.0f + 1.0f, static_cast<float>(y) * 2.0f + 1.0f});
    }
  }
  return static_cast<float>(hit) / static_cast<float>(total);
}

const UiRect kBox{{0.0f, 0.0f}, {100.0f, 100.0f}};

TEST(UiDrawListTest, RadialFillSweepsFromItsEdgeInTheScreensClockSense) {
  struct Case {
    FillOrigin origin;
    bool clockwise;
    float amount;
    glm::vec2 inside, outside;  // screen points (y down)
  };
  const Case cases[] = {
      // From the bottom, a quarter turn clockwise on screen covers the lower-left quarter.
      {FillOrigin::Bottom, true, 0.25f, {25, 75}, {75, 75}}, {FillOrigin::Bottom, false, 0.25f, {75, 75}, {25, 75}},
      {FillOrigin::Top, true, 0.25f, {75, 25}, {25, 25}},    {FillOrigin::Left, true, 0.5f, {30, 20}, {30, 80}},
      {FillOrigin::Right, true, 0.75f, {20, 30}, {80, 20}},
  };
  for (const auto& c : cases) {
    UiDrawList list;
    list.AddFilledRadial(nullptr, kBox, c.origin, c.clockwise, c.amount, glm::vec4(1.0f));
    EXPECT_TRUE(Covered(list, c.inside)) << static_cast<int>(c.origin) << " " << c.amount;
    EXPECT_FALSE(Covered(list, c.outside)) << static_cast<int>(c.origin) << " " << c.amount;
    EXPECT_NEAR(CoveredShare(list), c.amount, 0.03f);
  }
}

TEST(UiDrawListTest, FillAmountsOutsideTheRangeClamp) {
  for (float amount : {-0.5f, 0.0f}) {
    UiDrawList list;
    list.AddFilledRadial(nullptr, kBox, FillOrigin::Top, true, amount, glm::vec4(1.0f));
    list.AddFilledLinear(nullptr, kBox, FillOrigin::Left, amount, glm::vec4(1.0f));
    EXPECT_TRUE(list.indices().empty()) << amount;
  }
  UiDrawList full;
  full.AddFilledLinear(nullptr, kBox, FillOrigin::Left, 3.0f, glm::vec4(1.0f));
  EXPECT_NEAR(CoveredShare(full), 1.0f, 1e-6f);
}

TEST(UiDrawListTest, LinearFillCutsThePictureAndItsCoordinatesAlike) {
  UiDrawList list;
  list.AddFilledLinear(nullptr, kBox, FillOrigin::Bottom, 0.3f, glm::vec4(1.0f));
  EXPECT_TRUE(Covered(list, {50, 90}));
  EXPECT_FALSE(Covered(list, {50, 60}));
  float minV = 1.0f;
  for (const auto& v : list.vertices()) minV = std::min(minV, v.uv.y);
  EXPECT_NEAR(minV, 0.7f, 1e-6f);  // the bottom 30 % of the picture, not all of it squeezed
}

TEST(UiDrawListTest, NineSliceKeepsCornersAndShrinksBordersThatDoNotFit) {
  // A 96-pixel picture with 32-pixel borders on a 300×60 rectangle: corners stay 32 wide, the
  // 32 + 32 border height does not fit 60 and shrinks to 30 + 30.
  UiDrawList list;
  list.AddSliced(reinterpret_cast<Texture*>(0x1), {96, 96}, {{0, 0}, {300, 60}}, glm::vec4(32.0f), 1.0f,
                 glm::vec4(1.0f));
  ASSERT_EQ(list.vertices().size(), 24u);  // six quads: the middle row has no height left
  std::vector<float> xs, ys;
  for (const auto& v : list.vertices()) {
    xs.push_back(v.position.x);
    ys.push_back(v.position.y);
  }
  auto has = [](const std::vector<float>& values, float x) {
    return std::any_of(values.begin(), values.end(), [x](float v) { return std::abs(v - x) < 1e-4f; });
  };
  EXPECT_TRUE(has(xs, 32.0f) && has(xs, 268.0f));
  EXPECT_TRUE(has(ys, 30.0f));
  EXPECT_FALSE(has(ys, 32.0f));
}

TEST(UiDrawListTest, PiecesBatchUntilThePictureOrClipChanges) {
  Texture* a = reinterpret_cast<Texture*>(0x1);
  Texture* b = reinterpret_cast<Texture*>(0x2);
  UiDrawList list;
  list.AddQuad(nullptr, kBox, kBox, glm::vec4(1.0f));  // plain colour fits any batch
  list.AddQuad(a, kBox, kBox, glm::vec4(1.0f));
  list.AddQuad(a, kBox, kBox, glm::vec4(1.0f));
  list.AddQuad(b, kBox, kBox, glm::vec4(1.0f));
  list.SetClip(glm::ivec4(0, 0, 10, 10));
  list.AddQuad(b, kBox, kBox, glm::vec4(1.0f));
  ASSERT_EQ(list.commands().size(), 3u);
  EXPECT_EQ(list.commands()[0].texture, a);
  EXPECT_EQ(list.commands()[0].indexCount, 18);
  EXPECT_EQ(list.commands()[1].texture, b);
  EXPECT_TRUE(list.commands()[2].clip.has_value());
}

}  // namespace
}  // namespace engine
