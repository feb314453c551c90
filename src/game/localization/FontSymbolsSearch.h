#pragma once

#include <string>
#include <vector>

namespace engine {
class Engine;
class FontSet;
class GameObject;
}  // namespace engine

namespace game {

struct AchievementGroupSO;

/// Gathers every text the player can be shown in any language, so the fonts can be checked to
/// draw all of them (the `font_symbols` command, which CI runs) and font atlases built from them.
class FontSymbolsSearch {
 public:
  /// One text and where it comes from ("templates/hud.json: HUD/TopBar/Label, German").
  struct Found {
    std::string source;
    std::string text;
  };
  /// A character no font has, with the first text that uses it.
  struct Missing {
    char32_t character;
    Found where;
  };

  /// The distinct characters of `input` in order of first appearance (whole UTF-8 characters).
  static std::string RemoveDuplicates(const std::string& input);

  /// Every translation of the labels, language lists and quality lists under `root`, active or not.
  void CollectObjects(const engine::GameObject& root, const std::string& file);
  /// An achievement group's name and every name and description of its achievements.
  void CollectAchievements(const AchievementGroupSO& group, const std::string& file);
  /// Every text of the shared table (code shows them: costs, conditions, hints).
  void CollectStringTable();
  /// Builds every scene and template under the engine's asset roots and collects from them, then
  /// the achievement records and the shared table. Load errors are returned as texts.
  std::vector<std::string> CollectShippedAssets(engine::Engine& engine);

  /// The characters of every collected text that no face of `fonts` has.
  std::vector<Missing> FindMissing(const engine::FontSet& fonts) const;

  const std::vector<Found>& found() const { return _found; }
  /// Everything collected, joined (what an atlas builder reads).
  std::string output() const;

 private:
  void Add(std::string source, std::string text);
  std::vector<Found> _found;
};

}  // namespace game
