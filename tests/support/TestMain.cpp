#include <gtest/gtest.h>

#include "engine/core/Log.h"

// Tests keep standard error quiet; they read the log through LogCapture.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  engine::Log::SetEchoToStderr(std::getenv("TUMBLE_TEST_LOG") != nullptr);
  return RUN_ALL_TESTS();
}
