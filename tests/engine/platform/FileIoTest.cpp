/*
 * Exercises atomic writes, the clean-up of leftover temporaries and the moving aside of files
 * against a real folder on disk. A test arranges files through ScratchFolder, calls FileIo, then
 * compares the returned status with what the folder now holds, because a good status alone does
 * not show what was left behind. One test forks two writers and reads in the parent while they
 * run. Each test makes its own ScratchFolder, so they share no files and can run in any order.
 */
#include "engine/platform/FileIo.h"

#include <csignal>
#include <regex>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/FileRead.h"
#include "engine/platform/ScratchFolder.h"

namespace engine {
namespace {

using testing::ScratchFolder;

// Lists one level only and includes subfolders by name. A set makes the comparison independent of
// the order in which the system lists entries.
std::set<std::string> Names(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(FileIoTest, WriteAtomicReplacesTheWholeContentAndLeavesNoTemporaryFile) {
  ScratchFolder folder;
  const auto file = folder / "save.txt";
  ASSERT_TRUE(FileIo::WriteAtomic(file, "a much longer first content").ok());
  // The second content is shorter on purpose: overwriting in place without truncating would leave
  // the tail of the first behind "short".
  ASSERT_TRUE(FileIo::WriteAtomic(file, "short").ok());
  EXPECT_EQ(FileRead::All(file, 100).value(), "short");
  EXPECT_EQ(Names(folder.path()), std::set<std::string>{"save.txt"});
}

TEST(FileIoTest, LeftoverTemporariesOfOneFileAreRemovedAndNothingElse) {
  ScratchFolder folder;
  const auto file = folder / "save.txt";
  ASSERT_TRUE(FileIo::WriteAtomic(file, "kept").ok());
  for (const char* name : {"save.txt.tmp-41-0", "save.txt.tmp-41-1"}) ScratchFolder::Write(folder / name, "cut off");
  ScratchFolder::Write(folder / "other.txt.tmp-41-0", "another file's");
  ScratchFolder::Write(folder / "save.txt.undecodable-20261224T212310Z", "kept aside");
  // A folder whose name fits the temporary pattern must survive as well, so of the six entries
  // only the two plain files count as removed.
  std::filesystem::create_directories(folder / "save.txt.tmp-folder");
  EXPECT_EQ(FileIo::RemoveLeftoverTemporaries(file), 2);
  EXPECT_EQ(Names(folder.path()), (std::set<std::string>{"other.txt.tmp-41-0", "save.txt", "save.txt.tmp-folder",
                                                         "save.txt.undecodable-20261224T212310Z"}));
  EXPECT_EQ(FileRead::All(file, 100).value(), "kept");
}

TEST(FileIoTest, AFailedWriteKeepsTheOldFile) {
  ScratchFolder folder;
  // Root may write anywhere, so the folder is made unwritable by what stands in the way instead of
  // by permissions: a file where the folder should be, a folder where the file should be.
  ScratchFolder::Write(folder / "blocker", "not a folder");
  // The parent of the target is a plain file, so no folder can be made there and the write fails
  // before any content is placed.
  const auto status = FileIo::WriteAtomic(folder / "blocker" / "save.txt", "new");
  ASSERT_FALSE(status.ok());
  EXPECT_THAT(status.error(), ::testing::StartsWith("IoError: "));

  const auto target = folder / "save.txt";
  // A folder that is not empty cannot be replaced by renaming a file over it. The listing below
  // also shows that the failed attempt left no temporary file.
  std::filesystem::create_directories(target / "inside");
  EXPECT_FALSE(FileIo::WriteAtomic(target, "new").ok());
  EXPECT_TRUE(std::filesystem::is_directory(target / "inside"));
  EXPECT_EQ(Names(folder.path()), (std::set<std::string>{"blocker", "save.txt"}));
}

TEST(FileIoTest, TwoProcessesWritingOneFileNeverLeaveATornOrEmptyOne) {
  ScratchFolder folder;
  const auto target = folder / "save.txt";
  // The two differ in both letter and length, so a mixture, a cut-off content or an empty file
  // equals neither.
  const std::string contents[2] = {std::string(60000, 'a'), std::string(40000, 'b')};
  // Written before the fork so that even the first read finds a whole file.
  ASSERT_TRUE(FileIo::WriteAtomic(target, contents[0]).ok());
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = ::fork();
    if (writers[w] == 0) {
      // A writer loops until it is killed and leaves by itself only when a write fails. _exit
      // keeps the child from running the test program's exit handlers.
      for (;;) {
        if (!FileIo::WriteAtomic(target, contents[w]).ok()) ::_exit(1);
      }
    }
  }
  // However the two interleave, every read finds one whole content.
  for (int read = 0; read < 200; ++read) {
    const std::string seen = ScratchFolder::Read(target);
    ASSERT_TRUE(seen == contents[0] || seen == contents[1]) << "read " << read << ": " << seen.size();
  }
  for (pid_t writer : writers) {
    ::kill(writer, SIGKILL);
    int status = 0;
    ::waitpid(writer, &status, 0);
    // A writer ended by SIGKILL was still writing; one that had left through _exit(1) counts as
    // exited, not signalled, and fails here.
    EXPECT_TRUE(WIFSIGNALED(status)) << "a writer failed a write";
  }
}

TEST(FileIoTest, KeepingAsideNeverReplacesAnEarlierKeptFile) {
  ScratchFolder folder;
  const auto stem = folder / "save.txt.kept";
  ScratchFolder::Write(stem, "first");
  // += appends to the file name itself, where / would have made a path below it.
  auto second = stem;
  second += "-2";
  ScratchFolder::Write(second, "second");
  ScratchFolder::Write(folder / "save.txt", "third");
  // The stem and its "-2" are both taken, so the first free name is "-3".
  const auto kept = FileIo::KeepAsideAs(folder / "save.txt", stem);
  ASSERT_TRUE(kept.ok()) << kept.error();
  EXPECT_EQ(kept.value().filename(), "save.txt.kept-3");
  EXPECT_EQ(ScratchFolder::Read(stem), "first");
  EXPECT_EQ(ScratchFolder::Read(second), "second");
  EXPECT_EQ(ScratchFolder::Read(kept.value()), "third");
  EXPECT_FALSE(std::filesystem::exists(folder / "save.txt"));
}

TEST(FileIoTest, KeptFilesAreNamedByTheUtcTimeAndEachKeepsAName) {
  ScratchFolder folder;
  std::set<std::string> kept;
  for (int i = 0; i < 3; ++i) {
    ScratchFolder::Write(folder / "save.txt", std::to_string(i));
    const auto moved = FileIo::KeepAside(folder / "save.txt", ".bad");
    ASSERT_TRUE(moved.ok()) << moved.error();
    const std::string name = moved.value().filename().string();
    // The suffix is optional because it depends on the clock: three moves within one second give
    // no suffix, -2 and -3, while a new second starts again without one.
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(save\.txt\.bad-\d{8}T\d{6}Z(-[23])?)"))) << name;
    EXPECT_EQ(ScratchFolder::Read(moved.value()), std::to_string(i));
    kept.insert(name);
  }
  EXPECT_EQ(kept.size(), 3u);
  const auto absent = FileIo::KeepAside(folder / "absent", ".bad");
  ASSERT_FALSE(absent.ok());
  EXPECT_THAT(absent.error(), ::testing::StartsWith("IoError: Cannot move the file aside: "));
}

}  // namespace
}  // namespace engine
