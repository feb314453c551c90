/*
 * Checks that FileRead returns a regular file's exact bytes and refuses other things with an error
 * that says why. All and Check are given the same path and bound, and must agree on the verdict
 * and the wording. The bad files come from a shared support list.
 */
#include "engine/core/FileRead.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/platform/ScratchFolder.h"
#include "support/BadFiles.h"

namespace engine {
namespace {

using testing::ScratchFolder;
using testing_support::BadFile;

TEST(FileReadTest, ARegularFileComesBackByteForByteUpToItsBound) {
  ScratchFolder folder;
  // The length is given because the text starts with a zero byte, where a plain C string would
  // end. Three bytes against a bound of 3 shows that the bound itself is allowed.
  ScratchFolder::Write(folder / "bytes", std::string("\0\xff\n", 3));
  EXPECT_EQ(FileRead::All(folder / "bytes", 3).value(), std::string("\0\xff\n", 3));
  EXPECT_TRUE(FileRead::Check(folder / "bytes", 3).ok());
  const auto absent = FileRead::All(folder / "absent", 100);
  ASSERT_FALSE(absent.ok());
  EXPECT_THAT(absent.error(), ::testing::StartsWith("IoError: Cannot open the file: "));
}

class FileReadRefusalTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(FileReadRefusalTest, AnythingButARegularFileOfASaneSizeIsRefusedAtOnce) {
  ScratchFolder folder;
  const auto path = folder / "file";
  constexpr std::size_t kBound = 1000;
  // The case gets the bound too, so it can build a file that is wrong relative to it.
  GetParam().Make(path, kBound);
  // A FIFO with no writer would block a plain open for ever; a device never ends.
  const auto read = FileRead::All(path, kBound);
  ASSERT_FALSE(read.ok());
  EXPECT_THAT(read.error(), ::testing::StartsWith("IoError: "));
  EXPECT_THAT(read.error(), ::testing::HasSubstr(GetParam().why));
  const auto checked = FileRead::Check(path, kBound);
  ASSERT_FALSE(checked.ok());
  EXPECT_EQ(checked.error(), read.error());
  // A refusal must leave what is at the path in place.
  EXPECT_TRUE(GetParam().StillThere(path));
}

INSTANTIATE_TEST_SUITE_P(BadFiles, FileReadRefusalTest, ::testing::ValuesIn(testing_support::BadFiles()),
                         testing_support::BadFileName());

}  // namespace
}  // namespace engine
