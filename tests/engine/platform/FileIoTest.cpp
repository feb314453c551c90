#include "engine/platform/FileIo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/platform/ScratchFolder.h"

namespace engine {
namespace {

using testing::ScratchFolder;

TEST(FileIoTest, WriteAtomicReplacesTheWholeContentAndLeavesNoTemporaryFile) {
  ScratchFolder folder;
  const auto file = folder / "save.txt";
  ASSERT_TRUE(FileIo::WriteAtomic(file, "a much longer first content").ok());
  ASSERT_TRUE(FileIo::WriteAtomic(file, "short").ok());
  EXPECT_EQ(FileIo::ReadAll(file).value(), "short");
  EXPECT_FALSE(std::filesystem::exists(FileIo::TemporaryFor(file)));
}

TEST(FileIoTest, AFailedWriteKeepsTheOldFile) {
  ScratchFolder folder;
  // Root may write anywhere, so the folder is made unwritable by what stands in the way instead of
  // by permissions: a file where the folder should be, a folder where the file should be.
  ScratchFolder::Write(folder / "blocker", "not a folder");
  const auto status = FileIo::WriteAtomic(folder / "blocker" / "save.txt", "new");
  ASSERT_FALSE(status.ok());
  EXPECT_THAT(status.error(), ::testing::StartsWith("IoError: "));

  const auto target = folder / "save.txt";
  std::filesystem::create_directories(target / "inside");
  EXPECT_FALSE(FileIo::WriteAtomic(target, "new").ok());
  EXPECT_TRUE(std::filesystem::is_directory(target / "inside"));
  EXPECT_FALSE(std::filesystem::exists(FileIo::TemporaryFor(target)));
}

TEST(FileIoTest, ReadAllReportsAMissingFileAndAFolder) {
  ScratchFolder folder;
  EXPECT_FALSE(FileIo::ReadAll(folder / "absent").ok());
  EXPECT_FALSE(FileIo::ReadAll(folder.path()).ok());
  ScratchFolder::Write(folder / "bytes", std::string("\0\xff\n", 3));
  EXPECT_EQ(FileIo::ReadAll(folder / "bytes").value(), std::string("\0\xff\n", 3));
}

}  // namespace
}  // namespace engine
