// Game-level runs: the real program starts in the shipped menu, driven by scripts. The catalogue
// is read from the shipped assets, so these hold however many levels, skins and balls it has.
#include <gtest/gtest.h>

#include "support/ProgramRun.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/Folders.h"
#include "game/data/DataManager.h"
#include "game/data/DataSaver.h"
#include "game/data/JsonSaves.h"

#ifdef TUMBLE_EXE

namespace game {
namespace {

struct Record {
  std::string id;
  int cost = 0;
  bool hide = false;
  std::string texture;  // skins: the texture the record puts on its material
};

nlohmann::json Asset(const std::string& name) {
  std::ifstream in(std::string(TUMBLE_SOURCE_ASSET_DIR) + "/" + name + ".json");
  return nlohmann::json::parse(in, nullptr, false);
}

/// The shipped catalogue of one kind ("levelsSO", "skinsSO", "ballsSO"), in menu order.
std::vector<Record> Catalogue(const std::string& key) {
  const nlohmann::json managers = Asset("templates/managers");
  std::vector<Record> records;
  for (const auto& child : managers["children"]) {
    for (const auto& component : child.value("components", nlohmann::json::array())) {
      if (component.value("type", "") != "DataManager") continue;
      for (const auto& name : component[key]) {
        const nlohmann::json r = Asset(name.get<std::string>());
        const std::string texture = r.value("textureSkin", "");
        records.push_back({r["objectID"], r.value("costToOpen", 0), r.value("hideBeforeOpen", false),
                           texture.substr(texture.rfind('/') + 1)});
      }
    }
  }
  return records;
}

const char* const kKinds[][2] = {{"levelsSO", "levels"}, {"skinsSO", "skins"}, {"ballsSO", "balls"}};

class MainMenuRunTest : public testing_support::ProgramRunTest {
 protected:
  ~MainMenuRunTest() override {
    DataSaver::SetCipher(std::nullopt);
    engine::Folders::Set({}, {});
  }
  nlohmann::json Menu(const std::string& script, const std::string& extra = "") {
    return Play(script, extra, "MainMenu");
  }
  /// A save as the game writes it, with the shipped pair, before the program starts.
  void SaveBeforeStart(int score) {
    engine::Folders::Set(Path("data"), Path("config"));
    DataSaver::SetCipher(std::nullopt);
    JsonSaves saves;
    saves.score = score;
    DataSaver::SaveData(saves, DataManager::kSaveName);
    engine::Folders::Set({}, {});
  }
  static std::set<std::string> AsSet(const nlohmann::json& list) {
    std::set<std::string> out;
    for (const auto& v : list) out.insert(v.get<std::string>());
    return out;
  }
  /// Checks every tile of the menu against the catalogue and the opened objects.
  static void ExpectTiles(const nlohmann::json& state) {
    const std::set<std::string> opened = AsSet(state["openedMenuObjects"]);
    for (const auto& kind : kKinds) {
      SCOPED_TRACE(kind[1]);
      const nlohmann::json& tiles = state["menu"][kind[1]];
      std::size_t t = 0;
      for (const Record& r : Catalogue(kind[0])) {
        SCOPED_TRACE(r.id);
        const bool open = opened.contains(r.id);
        if (r.hide && !open) continue;
        ASSERT_LT(t, tiles.size());
        const nlohmann::json& tile = tiles[t++];
        EXPECT_EQ(tile["id"], r.id) << "catalogue order";
        EXPECT_EQ(tile["open"], open);
        if (r.cost == -1) {
          EXPECT_NE(tile["cost"], "-1") << "says how to get it instead";
          EXPECT_FALSE(tile["cost"].get<std::string>().empty());
        } else {
          EXPECT_EQ(tile["cost"], std::to_string(r.cost));
        }
      }
      EXPECT_EQ(t, tiles.size()) << "one tile per listed record";
    }
  }
};

TEST_F(MainMenuRunTest, AFirstStartShowsTheScoreZeroTheLevelsAndOpensExactlyTheFreeObjects) {
  const auto s = Menu("at 1 quit\n");
  EXPECT_EQ(s["scene"], "MainMenu");
  EXPECT_EQ(s["accountScore"], 0);
  EXPECT_EQ(s["menu"]["tab"], "levels");
  const std::set<std::string> opened = AsSet(s["openedMenuObjects"]);
  for (const auto& kind : kKinds) {
    for (const Record& r : Catalogue(kind[0])) {
      if (r.cost == 0) {
        EXPECT_TRUE(opened.contains(r.id)) << r.id << " is free";
      } else if (r.cost > 0) {
        EXPECT_FALSE(opened.contains(r.id)) << r.id << " costs " << r.cost;
      }
    }
  }
  ExpectTiles(s);
  EXPECT_EQ(s["menu"]["levels"][0]["open"], true) << "the first level is open";
}

TEST_F(MainMenuRunTest, TheMenuAfterALevelIsBuiltThoughNoSaveFollowsIt) {
  // The data loaded in the level and the score was banked there: nothing tells the new menu.
  const auto s = Play("at 1 press HUD/TopBar/Menu\nat 4 quit\n");
  EXPECT_EQ(s["scene"], "MainMenu");
  EXPECT_EQ(s["sceneSwitching"], false);
  EXPECT_EQ(s["menu"]["builds"], 1);
  EXPECT_EQ(s["menu"]["tab"], "levels");
  ExpectTiles(s);
}

TEST_F(MainMenuRunTest, AStartWithAScoreOpensWhatItReachesOnceAndLaterStartsListThemOpen) {
  // A score exactly at the middle one of the costs: some objects reach it, some do not.
  std::vector<int> costs;
  for (const auto& kind : kKinds) {
    for (const Record& r : Catalogue(kind[0])) {
      if (r.cost > 0) costs.push_back(r.cost);
    }
  }
  ASSERT_FALSE(costs.empty());
  std::sort(costs.begin(), costs.end());
  const int score = costs[costs.size() / 2];
  SaveBeforeStart(score);

  const auto first = Menu("at 1 quit\n");
  EXPECT_EQ(first["accountScore"], score) << "opening spends nothing";
  const std::set<std::string> opened = AsSet(first["openedMenuObjects"]);
  EXPECT_EQ(opened.size(), first["openedMenuObjects"].size()) << "each once";
  for (const auto& kind : kKinds) {
    for (const Record& r : Catalogue(kind[0])) {
      if (r.cost == -1) continue;  // an achievement may grant it
      EXPECT_EQ(opened.contains(r.id), r.cost <= score) << r.id << " costs " << r.cost;
    }
  }
  ExpectTiles(first);

  const auto later = Menu("at 1 quit\n");
  EXPECT_EQ(later["openedMenuObjects"], first["openedMenuObjects"]) << "saved, and nothing more to open";
  ExpectTiles(later);
}

TEST_F(MainMenuRunTest, PressingALevelTileStartsThatLevelAndTheChoiceSurvivesARestart) {
  SaveBeforeStart(INT_MAX);  // everything a score opens
  std::string chosen;
  for (const Record& r : Catalogue("levelsSO")) {
    // The first level a score opens, not the default: a tile further down the list may lie
    // beyond the visible part of the scrolling grid, where a tap cannot reach it.
    if (r.cost > 0 && chosen.empty()) chosen = r.id;
  }
  ASSERT_FALSE(chosen.empty());
  const auto s = Menu("at 1 press Menu/MenuPanel/Levels/Viewport/Content/" + chosen + "\nat 4 quit\n");
  EXPECT_EQ(s["scene"], "GameScene");
  EXPECT_EQ(s["sceneSwitching"], false);
  EXPECT_EQ(s["selected"]["level"], chosen);
  EXPECT_TRUE(s["levelScore"].is_number()) << "the level is running";

  const auto again = Play("at 0.5 quit\n");
  EXPECT_EQ(again["selected"]["level"], chosen);
}

TEST_F(MainMenuRunTest, PressingASkinTileDressesTheFigureHereAndInALevelStartedDirectly) {
  SaveBeforeStart(INT_MAX);
  const auto skins = Catalogue("skinsSO");
  const Record* chosen = nullptr;
  for (const Record& r : skins) {
    if (r.cost > 0 && r.texture != skins.front().texture && !chosen) chosen = &r;
  }
  ASSERT_NE(chosen, nullptr) << "a skin a score opens that looks unlike the first";
  const auto s = Menu("at 0.5 press Menu/MenuPanel/Tabs/SkinsTab\nat 1 press Menu/MenuPanel/Skins/Viewport/Content/" +
                      chosen->id + "\nat 1.5 quit\n");
  EXPECT_EQ(s["menu"]["tab"], "skins");
  EXPECT_EQ(s["selected"]["skin"], chosen->id);
  EXPECT_EQ(s["figureTexture"], chosen->texture);
  for (const auto& tile : s["menu"]["skins"]) EXPECT_EQ(tile["selected"], tile["id"] == chosen->id) << tile["id"];

  const auto level = Play("at 0.5 quit\n");
  EXPECT_EQ(level["scene"], "GameScene");
  EXPECT_EQ(level["selected"]["skin"], chosen->id);
  EXPECT_EQ(level["figureTexture"], chosen->texture) << "the figure wears it without passing the menu";
}

}  // namespace
}  // namespace game

#endif  // TUMBLE_EXE
