/*
 * Checks how the data, configuration and videos folders are derived from explicit settings,
 * environment variables and the desktop's user-dirs file. Folders keeps what Set was given for the
 * whole process, so tests that depend on it clear it with empty paths. EnvironmentGuard puts the
 * variables back at the end of its scope, which in the table tests is one row.
 */
#include "engine/platform/Folders.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/platform/EnvironmentGuard.h"
#include "engine/platform/ScratchFolder.h"

namespace engine {
namespace {

using testing::EnvironmentGuard;

TEST(FoldersTest, DefaultsFollowTheXdgRules) {
  // Folders set earlier in the process would win over the variables under test.
  Folders::Set({}, {});
  struct Case {
    const char* dataHome;
    const char* configHome;
    const char* data;
    const char* config;
  };
  const Case cases[] = {
      {"/x/data", "/x/config", "/x/data/tumble", "/x/config/tumble"},
      {nullptr, nullptr, "/home/p/.local/share/tumble", "/home/p/.config/tumble"},
      {"", "", "/home/p/.local/share/tumble", "/home/p/.config/tumble"},
      // A relative XDG value is invalid and ignored.
      {"rel/data", "rel/config", "/home/p/.local/share/tumble", "/home/p/.config/tumble"},
  };
  for (const Case& c : cases) {
    // Made inside the loop so that each row starts from the original environment.
    EnvironmentGuard env;
    env.Set("HOME", "/home/p");
    // A null in the table unsets the variable and "" sets it to empty; both must lead to the
    // default below HOME.
    env.Set("XDG_DATA_HOME", c.dataHome);
    env.Set("XDG_CONFIG_HOME", c.configHome);
    EXPECT_EQ(Folders::Data(), c.data);
    EXPECT_EQ(Folders::Config(), c.config);
  }
}

TEST(FoldersTest, SetFoldersWinOverTheEnvironmentUntilCleared) {
  EnvironmentGuard env;
  env.Set("XDG_DATA_HOME", "/x/data");
  Folders::Set("/given/data", "/given/config");
  EXPECT_EQ(Folders::Data(), "/given/data");
  EXPECT_EQ(Folders::Config(), "/given/config");
  Folders::Set({}, {});
  EXPECT_EQ(Folders::Data(), "/x/data/tumble");
  // A relative folder is resolved against the current directory, unlike a relative XDG value,
  // which is ignored.
  Folders::Set("relative/data", "");
  EXPECT_EQ(Folders::Data(), std::filesystem::current_path() / "relative/data");
  // The setting outlives the test, so it is cleared for those that follow.
  Folders::Set({}, {});
}

TEST(FoldersTest, VideosFollowTheEnvironmentThenTheDesktopsUserDirs) {
  testing::ScratchFolder home;
  struct Case {
    const char* name;
    const char* videosDir;     // XDG_VIDEOS_DIR, or null
    const char* userDirsLine;  // a line of ~/.config/user-dirs.dirs, or null for no file
    std::string expected;      // below the home folder when relative
  };
  const Case cases[] = {
      {"environment wins", "/media/clips", "XDG_VIDEOS_DIR=\"$HOME/Filme\"", "/media/clips/Tumble"},
      {"relative environment ignored", "clips", nullptr, "Videos/Tumble"},
      {"user-dirs below home", nullptr, "XDG_VIDEOS_DIR=\"$HOME/Filme\"", "Filme/Tumble"},
      {"user-dirs absolute", nullptr, "XDG_VIDEOS_DIR=\"/srv/v\"", "/srv/v/Tumble"},
      {"user-dirs turned off", nullptr, "XDG_VIDEOS_DIR=\"$HOME\"", "Videos/Tumble"},
      {"user-dirs unquoted", nullptr, "XDG_VIDEOS_DIR=$HOME/Filme", "Videos/Tumble"},
      {"user-dirs other folders only", nullptr, "XDG_MUSIC_DIR=\"$HOME/Music\"", "Videos/Tumble"},
      {"nothing set", nullptr, nullptr, "Videos/Tumble"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnvironmentGuard env;
    env.Set("HOME", home.path().c_str());
    // Unset so that the user-dirs file is looked for below HOME, where the rows put it.
    env.Set("XDG_CONFIG_HOME", nullptr);
    env.Set("XDG_VIDEOS_DIR", c.videosDir);
    // The rows share one home, so the line of the row before must go; otherwise "nothing set"
    // would read a stale file. Removing an absent file is no error.
    std::filesystem::remove(home / ".config/user-dirs.dirs");
    if (c.userDirsLine) {
      testing::ScratchFolder::Write(home / ".config/user-dirs.dirs",
                                    std::string("# written by the desktop\n") + c.userDirsLine + "\n");
    }
    const std::filesystem::path expected(c.expected);
    // A row's "Filme/Tumble" means that path below the scratch home, while "/srv/v/Tumble" is
    // compared as it stands.
    EXPECT_EQ(Folders::Videos(), expected.is_absolute() ? expected : home.path() / expected);
  }
}

}  // namespace
}  // namespace engine
