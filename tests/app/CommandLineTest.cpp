/*
 * Tests the command line parser from both sides: one long line that must be accepted with its
 * values landing in the right fields, and a table of short lines that must each be refused. The
 * parser reports through the `error` string of its result, empty on success, so both kinds of test
 * read the same thing.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "support/CaseNames.h"

namespace {

TEST(CommandLineTest, ReadsEveryOptionInBothSpellings) {
  // Only `--seconds=2.5` joins its value with an equals sign. The other options that take a value
  // get it as the next argument, and `--headless` and `--ads-fail` stand alone.
  const auto r = app::ParseCommandLine({"--headless",
                                        "--frames",
                                        "120",
                                        "--seconds=2.5",
                                        "--frame-time",
                                        "0.02",
                                        "--script",
                                        "s.txt",
                                        "--scene",
                                        "GameScene",
                                        "--screenshot",
                                        "a.png",
                                        "--state",
                                        "s.json",
                                        "--log",
                                        "l.txt",
                                        "--record-audio",
                                        "a.wav",
                                        "--data-dir",
                                        "D",
                                        "--config-dir",
                                        "C",
                                        "--seed",
                                        "7",
                                        "--system-language",
                                        "ru",
                                        "--input",
                                        "mouse",
                                        "--size",
                                        "800x600",
                                        "--ads-fail"});
  // An assertion that stops the test, because the optionals dereferenced below may be empty after
  // a refused line.
  ASSERT_EQ(r.error, "");
  const app::Options& o = r.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(*o.frames, 120);
  EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
  EXPECT_DOUBLE_EQ(o.frameTime, 0.02);
  EXPECT_EQ(o.scene, "GameScene");
  EXPECT_EQ(o.recordAudio, "a.wav");
  EXPECT_EQ(*o.seed, 7u);
  EXPECT_TRUE(o.mouseInput);
  EXPECT_EQ(o.width, 800);
  EXPECT_EQ(o.height, 600);
  EXPECT_TRUE(o.adsFail);
}

// One refused line; `error` is a fragment that the message must contain, not the whole message.
struct BadLine {
  const char* name;
  std::vector<std::string> args;
  const char* error;
};

class CommandLineErrorTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(CommandLineErrorTest, BadOptionsAreRefusedWithAReason) {
  const auto r = app::ParseCommandLine(GetParam().args);
  // A line accepted by mistake fails here too, since an empty error contains none of the
  // fragments.
  EXPECT_NE(r.error.find(GetParam().error), std::string::npos) << r.error;
}

// Each row should have one fault only, so that the fragment proves which check refused it: the
// `.webm` row passes `--headless` to reach the check of the ending. `12x` catches a number reader
// that stops at the first letter and accepts 12, and `nan` one that takes whatever converts to a
// double.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineErrorTest,
    ::testing::Values(
        BadLine{"unknown option", {"--bogus"}, "unknown option --bogus"},
        BadLine{"missing value", {"--frames"}, "--frames needs a value"},
        BadLine{"negative frames", {"--frames", "-3"}, "positive whole number"},
        BadLine{"frames with letters", {"--frames", "12x"}, "positive whole number"},
        BadLine{"seconds not a number", {"--seconds", "nan"}, "positive number"},
        BadLine{"unknown input", {"--input", "pen"}, "touch or mouse"},
        BadLine{"size too small", {"--size", "10x10"}, "WIDTHxHEIGHT"},
        BadLine{"frame time zero", {"--frame-time", "0"}, "between 0 and 1"},
        BadLine{"recording with a window", {"--record-audio", "a.wav"}, "only with --headless"},
        BadLine{"a clip that is not an mp4", {"--headless", "--export-replay", "clip.webm"}, "ending in .mp4"},
        BadLine{"a clip with a window", {"--export-replay", "clip.mp4"}, "only with --headless"},
        BadLine{"flag with a value", {"--headless=1"}, "takes no value"},
        BadLine{"failing advertisements with a value", {"--ads-fail=yes"}, "--ads-fail takes no value"}),
    testing_support::ByName{});

}  // namespace
