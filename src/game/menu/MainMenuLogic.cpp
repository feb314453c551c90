#include "game/menu/MainMenuLogic.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/ClassWide.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Operations.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SingleInstance.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/UiSystem.h"
#include "game/GameSpeed.h"
#include "game/data/DataManager.h"
#include "game/data/PreferenceKeys.h"
#include "game/flow/SceneSwitch.h"
#include "game/menu/MainMenuObjectHelper.h"
#include "game/menu/SetCurrentSkinImage.h"

namespace game {
namespace {

engine::SingleInstance<MainMenuLogic, engine::kLatestWinsUntilDestroyed> g_instance;

struct Built {
  bool none = true;  // no menu built yet, in any scene load
};
engine::ClassWide<Built> g_built;

const char* TabName(MenuTab tab) {
  switch (tab) {
    case MenuTab::Levels:
      return "levels";
    case MenuTab::Skins:
      return "skins";
    case MenuTab::Balls:
      return "balls";
  }
  return "levels";
}

nlohmann::json TilesJson(const std::vector<engine::Ref<MainMenuObjectHelper>>& tiles) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& tile : tiles) {
    if (!tile) continue;
    list.push_back({{"id", tile->GetObjectID()},
                    {"open", tile->Opened()},
                    {"selected", tile->Selected()},
                    {"cost", tile->CostText()},
                    {"path", tile->gameObject().transform().Path()}});
  }
  return list;
}

}  // namespace

void MainMenuLogic::Reflect(engine::Fields& f) {
  f("textScore", textScore)("levelsButton", levelsButton)("levelsPanel", levelsPanel)("skinsButton", skinsButton)(
      "skinsPanel", skinsPanel)("ballsButton", ballsButton)("ballsPanel", ballsPanel)(
      "prefabButtonLevel", prefabButtonLevel)("parentLevels", parentLevels)("prefabButtonSkin", prefabButtonSkin)(
      "parentSkins", parentSkins)("prefabButtonBall", prefabButtonBall)("parentBalls", parentBalls)(
      "menuPanel", menuPanel)("menuCamera", menuCamera)("portraitCameraOffset", portraitCameraOffset)(
      "portraitCameraTurn", portraitCameraTurn);
}

MainMenuLogic* MainMenuLogic::Instance() { return g_instance.get(); }

bool MainMenuLogic::FirstLoad() { return g_built.none; }

void MainMenuLogic::Awake() {
  g_instance.Claim(*this);
  if (menuCamera) {
    _cameraStart = menuCamera->transform().localPosition();
    _cameraStartRotation = menuCamera->transform().localRotation();
  }
  FitToScreen();
  for (const auto* button : {&levelsButton, &skinsButton, &ballsButton}) {
    if (*button) (*button)->interactable = false;
  }
  // The data manager loads in its own Awake and raises DataLoaded before this menu listens, and
  // later starts of the process save nothing at all: build from what is loaded now.
  const DataManager* data = DataManager::Instance();
  if (data && data->CanSave()) UpdateData();
  RestoreFullSpeed();
}

void MainMenuLogic::OnEnable() { DataManager::DataLoaded.Add(this, &MainMenuLogic::UpdateData); }

void MainMenuLogic::OnDisable() { DataManager::DataLoaded.Remove(this, &MainMenuLogic::UpdateData); }

void MainMenuLogic::OnDestroy() {
  // The event is class-wide and outlives the menu.
  DataManager::DataLoaded.Remove(this, &MainMenuLogic::UpdateData);
  g_instance.Release(*this);
}

void MainMenuLogic::ReflectOperations(engine::Operations& ops) {
  ops("OpenLevelsPanel", &MainMenuLogic::OpenLevelsPanel)("OpenSkinsPanel", &MainMenuLogic::OpenSkinsPanel)(
      "OpenBallsPanel", &MainMenuLogic::OpenBallsPanel)("PlayCurrentLevel", &MainMenuLogic::PlayCurrentLevel);
}

void MainMenuLogic::UpdateData() {
  DataManager* data = DataManager::Instance();
  if (!data) return;
  _needSaveOpenedObjects = false;
  if (textScore) textScore->text = std::to_string(data->CurrentScore());
  TryDeleteAllObjects();
  CreateObjects(data->LevelsSO(), prefabButtonLevel, parentLevels, _levelObjects);
  CreateObjects(data->SkinsSO(), prefabButtonSkin, parentSkins, _skinObjects);
  CreateObjects(data->BallsSO(), prefabButtonBall, parentBalls, _ballObjects);
  ClickSetSkin(GetSkinID());
  ClickSetBall(GetBallID());
  // A rebuild follows a save (a reward, the seasonal achievement just after the start): the
  // player stays on the tab they chose. Only a menu's first build shows the levels.
  OpenPanel(_built ? _tab : MenuTab::Levels);
  _built = true;
  ++_buildCount;
  g_built.none = false;
  // The save raises DataLoaded, which runs this build once more inside the call; it finds
  // everything open already and does not save again.
  if (_needSaveOpenedObjects) data->SaveProgress();
}

template <class Record>
void MainMenuLogic::CreateObjects(const std::vector<engine::Asset<Record>>& records,
                                  const engine::Asset<engine::Template>& prefab,
                                  const engine::Ref<engine::GameObject>& parent,
                                  std::vector<engine::Ref<MainMenuObjectHelper>>& tiles) {
  if (!prefab || !parent) return;
  for (const engine::Asset<Record>& record : records) {
    if (!record) continue;
    bool opened = CheckOpened(record->objectID);
    if (!opened) {
      if (CanOpen(record->costToOpen)) {
        OpenObject(record->objectID);
        opened = true;
      } else if (record->hideBeforeOpen) {
        continue;
      }
    }
    engine::GameObject* object = engine::Instantiate(*prefab, &parent->transform());
    auto* tile = object ? object->GetComponent<MainMenuObjectHelper>() : nullptr;
    if (!tile) {
      engine::Log::Error("Menu tile template " + prefab.name + " has no MainMenuObjectHelper");
      if (object) engine::Destroy(object);
      return;
    }
    tile->SetData(record, opened);
    tiles.emplace_back(tile);
  }
}

void MainMenuLogic::TryDeleteAllObjects() {
  DeleteObjects(_levelObjects);
  DeleteObjects(_skinObjects);
  DeleteObjects(_ballObjects);
}

void MainMenuLogic::DeleteObjects(std::vector<engine::Ref<MainMenuObjectHelper>>& tiles) {
  for (const auto& tile : tiles) {
    if (!tile) continue;
    // Destruction waits for the frame's end; out of the grid now, so the layout and a script's
    // `press` by path see only the new tiles.
    engine::GameObject& object = tile->gameObject();
    object.SetActive(false);
    object.transform().SetParent(nullptr, false);
    engine::Destroy(&object);
  }
  tiles.clear();
}

void MainMenuLogic::ReportMissingPicture(const std::string& objectID) {
  if (!_missingPictures.insert(objectID).second) return;
  engine::Log::Warning("Menu object " + objectID + " has no picture; its tile shows a plain card");
}

void MainMenuLogic::OpenObject(const std::string& objectID) {
  if (DataManager* data = DataManager::Instance()) data->AddOpenedObject(objectID, false);
  _needSaveOpenedObjects = true;
}

bool MainMenuLogic::CheckOpened(const std::string& objectID) const {
  const DataManager* data = DataManager::Instance();
  if (!data) return false;
  const auto& opened = data->OpenedMenuObjects();
  return std::find(opened.begin(), opened.end(), objectID) != opened.end();
}

bool MainMenuLogic::CanOpen(std::int32_t cost) const {
  const DataManager* data = DataManager::Instance();
  return data && cost != -1 && data->CurrentScore() >= cost;
}

// The stored choice when the catalogue still has it, else the default: the data manager's own
// lookup answers exactly that.
std::string MainMenuLogic::GetSkinID() const {
  const DataManager* data = DataManager::Instance();
  const engine::Asset<SkinSO> skin = data ? data->CurrentSkinSO() : engine::Asset<SkinSO>{};
  return skin ? skin->objectID : std::string();
}

std::string MainMenuLogic::GetBallID() const {
  const DataManager* data = DataManager::Instance();
  const engine::Asset<BallSO> ball = data ? data->CurrentBallSO() : engine::Asset<BallSO>{};
  return ball ? ball->objectID : std::string();
}

void MainMenuLogic::ClickPlay(const std::string& levelID) {
  if (!SwitchScene("GameScene")) return;
  engine::PreferenceStore::Shared().SetString(preference_keys::kLevelID, levelID);
}

void MainMenuLogic::PlayCurrentLevel() {
  const DataManager* data = DataManager::Instance();
  const engine::Asset<LevelSO> level = data ? data->CurrentLevelSO() : engine::Asset<LevelSO>{};
  if (!level) return;
  ClickPlay(level->objectID);
}

void MainMenuLogic::ClickSetSkin(const std::string& skinID) {
  engine::PreferenceStore::Shared().SetString(preference_keys::kSkinID, skinID);
  if (const DataManager* data = DataManager::Instance()) {
    for (const engine::Asset<SkinSO>& skin : data->SkinsSO()) {
      if (skin && skin->objectID == skinID) skin->PutOnMaterial();
    }
  }
  for (const auto& tile : _skinObjects) {
    if (tile) tile->SetSelectionIcon(tile->GetObjectID() == skinID);
  }
  SetCurrentSkinImage::RefreshAll();
}

void MainMenuLogic::ClickSetBall(const std::string& ballID) {
  engine::PreferenceStore::Shared().SetString(preference_keys::kBallID, ballID);
  for (const auto& tile : _ballObjects) {
    if (tile) tile->SetSelectionIcon(tile->GetObjectID() == ballID);
  }
}

void MainMenuLogic::OpenLevelsPanel() { OpenPanel(MenuTab::Levels); }
void MainMenuLogic::OpenSkinsPanel() { OpenPanel(MenuTab::Skins); }
void MainMenuLogic::OpenBallsPanel() { OpenPanel(MenuTab::Balls); }

void MainMenuLogic::OpenPanel(MenuTab tab) {
  _tab = tab;
  const struct {
    MenuTab tab;
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Button> button;
  } tabs[] = {{MenuTab::Levels, levelsPanel, levelsButton},
              {MenuTab::Skins, skinsPanel, skinsButton},
              {MenuTab::Balls, ballsPanel, ballsButton}};
  for (const auto& entry : tabs) {
    if (entry.panel) entry.panel->SetActive(entry.tab == tab);
    if (entry.button) entry.button->interactable = entry.tab != tab;
  }
}

void MainMenuLogic::LateUpdate() {
  FitToScreen();
  for (const auto* parent : {&parentLevels, &parentSkins, &parentBalls}) FitContentHeight(parent->get());
}

void MainMenuLogic::FitToScreen() {
  if (!menuPanel) return;
  // The screen, not the laid-out canvas: the very first frame drawn must already fit.
  const auto* ui = engine::FindSubsystem<engine::UiSystem>();
  if (!ui || ui->screenSize().x <= 0 || ui->screenSize().y <= 0) return;
  const bool tall = ui->screenSize().y > ui->screenSize().x;
  if (_fittedTall == tall) return;
  _fittedTall = tall;
  // Tall screens put the lists under the figure, wide ones beside it; both keep the top bar and
  // the Play button below free. Margins in canvas units: left, right, top, bottom.
  const glm::vec4 margins = tall ? glm::vec4(30.0f, 30.0f, 0.0f, 220.0f) : glm::vec4(0.0f, 40.0f, 190.0f, 210.0f);
  menuPanel->SetAnchorMin({tall ? 0.0f : 0.44f, 0.0f});
  menuPanel->SetAnchorMax({1.0f, tall ? 0.62f : 1.0f});
  menuPanel->SetSizeDelta({-(margins.x + margins.y), -(margins.z + margins.w)});
  menuPanel->SetAnchoredPosition({(margins.x - margins.y) * 0.5f, (margins.w - margins.z) * 0.5f});
  if (menuCamera) {
    menuCamera->transform().SetLocalPosition(_cameraStart + (tall ? portraitCameraOffset : glm::vec3(0.0f)));
    // Turned about the camera's own axes: a pitch stays a pitch whatever way the camera faces.
    const glm::quat turn(glm::radians(tall ? portraitCameraTurn : glm::vec3(0.0f)));
    menuCamera->transform().SetLocalRotation(_cameraStartRotation * turn);
  }
}

void MainMenuLogic::FitContentHeight(engine::GameObject* parent) {
  if (!parent) return;
  auto* grid = parent->GetComponent<engine::GridLayoutGroup>();
  auto* rect = parent->GetComponent<engine::RectTransform>();
  if (!grid || !rect || !rect->laidOut()) return;
  int count = 0;
  for (const engine::Transform* child : parent->transform().children()) {
    if (child->gameObject().activeSelf()) ++count;
  }
  const float innerWidth = rect->rect().size().x - grid->padding().left - grid->padding().right;
  const int columns = std::max(1, std::min(grid->ColumnsFor(count, innerWidth), std::max(count, 1)));
  const int rows = (count + columns - 1) / columns;
  const float height = grid->padding().top + grid->padding().bottom + static_cast<float>(rows) * grid->cellSize().y +
                       static_cast<float>(std::max(rows - 1, 0)) * grid->spacing().y;
  // The content is anchored along the top of its viewport: its height is the sizeDelta.
  rect->SetSizeDelta({rect->sizeDelta().x, height});
}

void AddMenuStateKeys(engine::Engine& engine) {
  engine.AddStateKey("menu", [] {
    const MainMenuLogic* menu = MainMenuLogic::Instance();
    if (!menu) return nlohmann::json(nullptr);
    return nlohmann::json{{"tab", TabName(menu->CurrentTab())},
                          {"builds", menu->BuildCount()},
                          {"levels", TilesJson(menu->LevelObjects())},
                          {"skins", TilesJson(menu->SkinObjects())},
                          {"balls", TilesJson(menu->BallObjects())}};
  });
  // What the figure of the active scene wears: the texture on the first shared material of its
  // parts (the skin's), null when there is no figure.
  engine.AddStateKey("figureTexture", [&engine] {
    const engine::GameObject* figure = engine.scenes().active().Find("Figure");
    if (!figure) return nlohmann::json(nullptr);
    for (const engine::MeshRenderer* renderer : figure->GetComponentsInChildren<engine::MeshRenderer>(true)) {
      if (renderer->material && renderer->material->texture) return nlohmann::json(renderer->material->texture->name());
    }
    return nlohmann::json(nullptr);
  });
}

}  // namespace game
