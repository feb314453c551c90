#pragma once

#include <gtest/gtest.h>

#include "engine/ui/text/FontSet.h"

namespace ui_test {

/// The game's font chain, loaded once per test suite (the CJK face alone is 4 MB).
class DefaultFontsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fonts = new engine::FontSet();
    ASSERT_TRUE(fonts->AddDefaultFaces()) << "run scripts/install-deps for the font packages";
  }
  static void TearDownTestSuite() {
    delete fonts;
    fonts = nullptr;
  }
  static inline engine::FontSet* fonts = nullptr;
};

}  // namespace ui_test
