#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
class Engine;
}  // namespace engine

namespace game {

class MainMenuObjectHelper;

enum class MenuTab { Levels, Skins, Balls };

/// The main menu: the account score and three tabs of tiles (levels, skins, balls) in catalogue
/// order. An object opens by itself once the account score reaches its cost (the score is a
/// threshold, never spent; -1 never opens by score); openings of one build are saved once. A
/// level tile starts its level through the scene transition; skin and ball tiles choose.
///
/// The menu builds itself when it is created if the data are already loaded (the data manager
/// loads in its own Awake, which usually comes first), and on every DataLoaded while it is
/// enabled, so a save (a reward, the seasonal achievement) rebuilds it. A rebuild keeps the tab
/// the player is on; only the first build of a menu shows the levels tab. Main thread only.
class MainMenuLogic : public engine::Behaviour {
  TUMBLE_COMPONENT(MainMenuLogic)

 public:
  // --- designer settings, in this order
  engine::Ref<engine::Text> textScore;
  engine::Ref<engine::Button> levelsButton;
  engine::Ref<engine::GameObject> levelsPanel;
  engine::Ref<engine::Button> skinsButton;
  engine::Ref<engine::GameObject> skinsPanel;
  engine::Ref<engine::Button> ballsButton;
  engine::Ref<engine::GameObject> ballsPanel;
  engine::Asset<engine::Template> prefabButtonLevel;
  engine::Ref<engine::GameObject> parentLevels;
  engine::Asset<engine::Template> prefabButtonSkin;
  engine::Ref<engine::GameObject> parentSkins;
  engine::Asset<engine::Template> prefabButtonBall;
  engine::Ref<engine::GameObject> parentBalls;
  /// The block of tabs and lists: beside the figure on a wide screen, below it on a tall one.
  engine::Ref<engine::RectTransform> menuPanel;
  /// The camera that shows the figure, moved by `portraitCameraOffset` and turned by
  /// `portraitCameraTurn` (degrees) on a tall screen so the figure stays in view above the lists.
  engine::Ref<engine::GameObject> menuCamera;
  glm::vec3 portraitCameraOffset{0.0f};
  glm::vec3 portraitCameraTurn{0.0f};

  void Reflect(engine::Fields& f) override;

  /// The menu of the active scene, if any.
  static MainMenuLogic* Instance();
  /// True until a menu has been built for the first time since the engine started.
  static bool FirstLoad();

  void OpenLevelsPanel();
  void OpenSkinsPanel();
  void OpenBallsPanel();
  MenuTab CurrentTab() const { return _tab; }
  /// Starts the level through the scene transition; "LevelID" is stored only when the switch was
  /// accepted, so a press during a switch under way leaves the choice as it was.
  void ClickPlay(const std::string& levelID);
  /// Stores "SkinID", puts the skin's texture on its material and moves the selection mark.
  void ClickSetSkin(const std::string& skinID);
  /// Stores "BallID" and moves the selection mark.
  void ClickSetBall(const std::string& ballID);
  /// Starts the chosen level (the menu's Play button).
  void PlayCurrentLevel();

  const std::vector<engine::Ref<MainMenuObjectHelper>>& LevelObjects() const { return _levelObjects; }
  const std::vector<engine::Ref<MainMenuObjectHelper>>& SkinObjects() const { return _skinObjects; }
  const std::vector<engine::Ref<MainMenuObjectHelper>>& BallObjects() const { return _ballObjects; }
  int BuildCount() const { return _buildCount; }
  /// One warning per object for the life of this menu: its tile shows a plain card.
  void ReportMissingPicture(const std::string& objectID);

  void ReflectOperations(engine::Operations& ops) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  void UpdateData();
  template <class Record>
  void CreateObjects(const std::vector<engine::Asset<Record>>& records, const engine::Asset<engine::Template>& prefab,
                     const engine::Ref<engine::GameObject>& parent,
                     std::vector<engine::Ref<MainMenuObjectHelper>>& tiles);
  void TryDeleteAllObjects();
  static void DeleteObjects(std::vector<engine::Ref<MainMenuObjectHelper>>& tiles);
  void OpenObject(const std::string& objectID);
  bool CheckOpened(const std::string& objectID) const;
  bool CanOpen(std::int32_t cost) const;
  std::string GetSkinID() const;
  std::string GetBallID() const;
  void OpenPanel(MenuTab tab);
  void FitToScreen();
  static void FitContentHeight(engine::GameObject* parent);

  bool _needSaveOpenedObjects = false;
  bool _built = false;
  int _buildCount = 0;
  MenuTab _tab = MenuTab::Levels;
  std::set<std::string> _missingPictures;
  glm::vec3 _cameraStart{0.0f};
  glm::quat _cameraStartRotation{1.0f, 0.0f, 0.0f, 0.0f};
  // The orientation the layout was last fitted to: refitted only when the screen turns.
  std::optional<bool> _fittedTall;
  std::vector<engine::Ref<MainMenuObjectHelper>> _levelObjects;
  std::vector<engine::Ref<MainMenuObjectHelper>> _skinObjects;
  std::vector<engine::Ref<MainMenuObjectHelper>> _ballObjects;
};

/// The state-file keys "menu" (the shown tab, the number of builds and every tile's objectID, open
/// and selected flags, cost text and object path; null while no menu exists) and "figureTexture"
/// (the texture the figure of the active scene wears).
void AddMenuStateKeys(engine::Engine& engine);

}  // namespace game
