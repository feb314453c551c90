// Game-level run: the real program's HUD shows the throw hint of the input kind it was started with.
#include <gtest/gtest.h>

#include <string>

#include "support/ProgramRun.h"

namespace {

struct InputCase {
  const char* name;
  const char* options;
  const char* hint;
};

class HintRunTest : public testing_support::ProgramRunTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(HintRunTest, TheHudNamesTheWayToThrow) {
  const auto s = Play("at 1 quit\n", GetParam().options);
  EXPECT_EQ(s["hint"], GetParam().hint) << Log();
}

INSTANTIATE_TEST_SUITE_P(InputKinds, HintRunTest,
                         ::testing::Values(InputCase{"Mouse", "--input mouse", "Click to throw"},
                                           InputCase{"Touch", "--input touch", "Tap to throw"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
