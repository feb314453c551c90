#include "engine/platform/Folders.h"

#include <gtest/gtest.h>

#include "engine/platform/EnvironmentGuard.h"

namespace engine {
namespace {

using testing::EnvironmentGuard;

TEST(FoldersTest, DefaultsFollowTheXdgRules) {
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
    EnvironmentGuard env;
    env.Set("HOME", "/home/p");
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
  Folders::Set("relative/data", "");
  EXPECT_EQ(Folders::Data(), std::filesystem::current_path() / "relative/data");
  Folders::Set({}, {});
}

}  // namespace
}  // namespace engine
