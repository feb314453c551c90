/*
 * Checks Curve from two sides: evaluating curves built in code, and reading them from JSON through
 * the same field operations that settings use. Evaluation is tested between keys, on them, outside
 * their range and for non-finite times. The JSON tests cover sorting, the short number form and
 * refusal without side effects.
 */
#include "engine/core/Curve.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace engine {
namespace {

// Calls the Curve's read operation directly, with no asset store in the context, and copies out
// the collected error text on request.
bool Read(const nlohmann::json& json, Curve& curve, std::string* errors = nullptr) {
  ReadContext ctx("test.json", nullptr);
  const bool ok = FieldTraits<Curve>::kOps.read(json, &curve, ctx);
  if (errors) *errors = ctx.ErrorText();
  return ok;
}

TEST(CurveTest, LinearKeysInterpolateAndHoldTheirEndValues) {
  // Between keys the value is a straight blend: at 0.25 it is 1 + (0 - 1) * 0.25 = 0.75, at 1.5 it
  // is 0 + (4 - 0) * 0.5 = 2. Times before 0 give 1 and times after 2 give 4.
  const Curve c({{0.0f, 1.0f}, {1.0f, 0.0f}, {2.0f, 4.0f}});
  const std::vector<std::pair<float, float>> cases = {{-5.0f, 1.0f}, {0.0f, 1.0f}, {0.25f, 0.75f}, {1.0f, 0.0f},
                                                      {1.5f, 2.0f},  {2.0f, 4.0f}, {30.0f, 4.0f}};
  for (const auto& [t, v] : cases) EXPECT_FLOAT_EQ(c.Evaluate(t), v) << "at " << t;
}

TEST(CurveTest, SmoothKeysPassThroughEveryKeyAndEaseAtTheEnds) {
  const Curve c({{0.0f, 0.0f}, {1.0f, 1.0f}}, true);
  EXPECT_FLOAT_EQ(c.Evaluate(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(1.0f), 1.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 0.5f);
  EXPECT_LT(c.Evaluate(0.1f), 0.1f) << "flat start: slower than the straight line";
  EXPECT_GT(c.Evaluate(0.9f), 0.9f) << "flat end";
  const Curve three({{0.0f, 0.0f}, {1.0f, 2.0f}, {2.0f, 0.0f}}, true);
  EXPECT_FLOAT_EQ(three.Evaluate(1.0f), 2.0f);
  EXPECT_GT(three.Evaluate(0.9f), three.Evaluate(0.5f));
}

TEST(CurveTest, EmptyConstantAndNotANumberReadExplicitValues) {
  EXPECT_EQ(Curve().Evaluate(0.3f), 0.0f) << "no keys reads 0";
  EXPECT_EQ(Curve::Constant(2.5f).Evaluate(-1.0f), 2.5f);
  EXPECT_EQ(Curve::Constant(2.5f).Evaluate(100.0f), 2.5f);
  const Curve c({{0.0f, 3.0f}, {1.0f, 0.0f}});
  // NaN compares false with everything, so a search through the keys needs a defined answer for
  // it.
  EXPECT_EQ(c.Evaluate(std::numeric_limits<float>::quiet_NaN()), 3.0f) << "a 0/0 distance reads the first key";
  EXPECT_EQ(c.Evaluate(std::numeric_limits<float>::infinity()), 0.0f);
}

TEST(CurveTest, ReadsKeysOrANumberFromJson) {
  Curve c;
  ASSERT_TRUE(Read(nlohmann::json::parse(R"({"keys": [[1, 0], [0, 1]], "smooth": true})"), c));
  EXPECT_TRUE(c.smooth());
  ASSERT_EQ(c.keys().size(), 2u);
  EXPECT_EQ(c.keys()[0].time, 0.0f) << "keys are sorted by time";
  EXPECT_FLOAT_EQ(c.Evaluate(0.0f), 1.0f);
  // A bare number replaces the whole curve, including the smooth flag left by the previous read.
  ASSERT_TRUE(Read(7, c));
  EXPECT_FALSE(c.smooth());
  EXPECT_EQ(c.Evaluate(0.5f), 7.0f);
}

TEST(CurveTest, BadJsonIsRefusedWithItsPathAndLeavesTheCurve) {
  const std::vector<std::string> bad = {R"("steep")", R"({"keys": [[0, 1, 2]]})", R"({"keys": 3})",
                                        R"({"keys": [[0, 1]], "smooth": 1})", R"({"key": [[0, 1]]})"};
  for (const std::string& text : bad) {
    // The constant 4 marks the curve, so a partly applied read would show up in the last check.
    Curve c = Curve::Constant(4.0f);
    std::string errors;
    EXPECT_FALSE(Read(nlohmann::json::parse(text), c, &errors)) << text;
    EXPECT_NE(errors.find("test.json"), std::string::npos) << errors;
    EXPECT_EQ(c.Evaluate(0.0f), 4.0f) << text;
  }
}

}  // namespace
}  // namespace engine
