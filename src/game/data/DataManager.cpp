/*
 * Holds the player's score, achievements and opened objects in memory between one load and many
 * saves, and tells listeners through DataLoaded after each of them. Awake claims the single
 * instance and loads; changes then go through setters that call SaveProgress, which writes the
 * whole state again. The chosen level, skin and ball are not part of that state: they are looked
 * up by preference on each call. Input mode and the achievement callback are class-wide, so they
 * can be set before an instance exists.
 */
#include "game/data/DataManager.h"

#include <utility>

#include "engine/core/ClassWide.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SingleInstance.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/SystemLanguage.h"
#include "game/data/DataSaver.h"
#include "game/data/DataSetup.h"
#include "game/data/JsonSaves.h"
#include "game/data/PreferenceKeys.h"

namespace game {
namespace {

using engine::Log;

engine::SingleInstance<DataManager, engine::kFirstWinsAndSurvivesLoads> g_instance;
// Set by the program's options and by the achievements controller; a fresh engine has neither.
struct Connections {
  bool mouseInput = false;
  std::function<void(const std::string&)> openAchievement;
};
engine::ClassWide<Connections> g_connections;

// Returns the first record whose objectID equals the preference stored under `key`, skipping empty
// catalogue slots. The fallback covers both no stored choice and an ID that has left the
// catalogue, and may itself be null, so callers must check the result.
template <class T>
engine::Asset<T> ChosenOrDefault(const std::vector<engine::Asset<T>>& catalogue, const engine::Asset<T>& fallback,
                                 const char* key) {
  const std::string chosen = engine::PreferenceStore::Shared().GetString(key, "");
  for (const engine::Asset<T>& record : catalogue) {
    if (record && record->objectID == chosen) return record;
  }
  return fallback;
}

}  // namespace

void DataManager::Reflect(engine::Fields& f) {
  f("levelsSO", levelsSO)("defaultLevel", defaultLevel)("skinsSO", skinsSO)("defaultSkin", defaultSkin)(
      "ballsSO", ballsSO)("defaultBall", defaultBall);
}

DataManager* DataManager::Instance() { return g_instance.get(); }

void DataManager::SetMouseInput(bool mouse) { g_connections.mouseInput = mouse; }
bool DataManager::MouseInput() { return g_connections.mouseInput; }

void DataManager::ConnectAchievements(std::function<void(const std::string&)> openAchievement) {
  g_connections.openAchievement = std::move(openAchievement);
}

void DataManager::Awake() {
  // A copy that loses the claim leaves before DataLoad, so it neither reads the save nor raises
  // DataLoaded.
  if (!g_instance.Claim(*this)) return;
  AddDataStateKeys(engine::Engine::Get());
  if (!defaultLevel || !defaultSkin || !defaultBall) {
    Log::Error("DataManager on " + gameObject().name() +
               " lacks a default level, skin or ball; a choice that matches no record has none");
  }
  DataLoad();
}

void DataManager::OnDestroy() { g_instance.Release(*this); }

void DataManager::DataLoad() {
  // When LoadData yields no value, a default JsonSaves stands in and the game starts from its
  // initial state.
  const JsonSaves saves = DataSaver::LoadData<JsonSaves>(_androidJsonSavesPath).value_or(JsonSaves{});
  _currentScore = saves.score;
  _achievementsSaves = saves.achievementsSaves;
  _openedMenuObjects = saves.openedMenuObjects;
  // Taken once per load: a later SetMouseInput changes MouseInput() at once but not this field.
  _isMobile = !g_connections.mouseInput;
  _currentLanguage = SystemLanguageAndroid();
  // Set only after the fields above hold the loaded state, and before DataLoaded is raised, so a
  // listener that saves writes that state back rather than unfilled fields.
  _canSave = true;
  // A game started straight in a level never passes the menu, which otherwise dresses the figure.
  if (const engine::Asset<SkinSO> skin = CurrentSkinSO()) skin->PutOnMaterial();
  RaiseDataLoaded();
}

// Builds the record from scratch, so a field added to JsonSaves must be copied both here and in
// DataLoad; otherwise each save would reset it to its default.
void DataManager::SaveProgress() {
  if (!_canSave) return;
  JsonSaves saves;
  saves.score = _currentScore;
  saves.achievementsSaves = _achievementsSaves;
  saves.openedMenuObjects = _openedMenuObjects;
  DataSaver::SaveData(saves, _androidJsonSavesPath);
  RaiseDataLoaded();
}

// Counts how deeply raises are nested, since a listener that calls SetCurrentScore saves and so
// raises again inside the first raise. At the limit only the notification is dropped; SaveProgress
// has already called SaveData by then.
void DataManager::RaiseDataLoaded() {
  if (_raiseDepth >= kMaxNestedRaises) {
    Log::Error("DataLoaded raised " + std::to_string(_raiseDepth) +
               " times inside itself: a listener saves on every raise; not raising again");
    return;
  }
  // The destructor lowers the count on every way out, an exception from a listener included; a
  // count left high would in time block all raises.
  struct Depth {
    int& depth;
    explicit Depth(int& d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
  } depth(_raiseDepth);
  DataLoaded.Raise();
}

// Saves and notifies even when the value is unchanged.
void DataManager::SetCurrentScore(std::int32_t value) {
  _currentScore = value;
  SaveProgress();
}

bool DataManager::IsFirstSession() {
  // A missing preference reads as 1, so a fresh installation counts as a first session; any stored
  // number but 0 does too.
  _isFirstSession = engine::PreferenceStore::Shared().GetInt(preference_keys::kIsFirstSession, 1) != 0;
  return _isFirstSession;
}

void DataManager::SetIsFirstSession(bool value) {
  _isFirstSession = value;
  engine::PreferenceStore::Shared().SetInt(preference_keys::kIsFirstSession, value ? 1 : 0);
}

void DataManager::SetFirstSessionFalse() {
  // Writes the preference only while it still reads true, so repeated calls store nothing new.
  if (IsFirstSession()) SetIsFirstSession(false);
}

engine::Asset<LevelSO> DataManager::CurrentLevelSO() const {
  return ChosenOrDefault(levelsSO, defaultLevel, preference_keys::kLevelID);
}

engine::Asset<SkinSO> DataManager::CurrentSkinSO() const {
  return ChosenOrDefault(skinsSO, defaultSkin, preference_keys::kSkinID);
}

engine::Asset<BallSO> DataManager::CurrentBallSO() const {
  return ChosenOrDefault(ballsSO, defaultBall, preference_keys::kBallID);
}

void DataManager::AddOpenedObject(const std::string& objectID, bool save) {
  if (objectID.empty()) {
    Log::Error("Object ID null");
    return;
  }
  bool recorded = false;
  for (const std::string& opened : _openedMenuObjects) {
    if (opened != objectID) continue;
    Log::Warning("The ID has already been recorded: " + objectID);
    recorded = true;
  }
  if (recorded) return;
  _openedMenuObjects.push_back(objectID);
  // With `save` false the ID stays in memory until the next SaveProgress, which lets a caller add
  // several and write once.
  if (save) SaveProgress();
}

void DataManager::TryOpenAchievement(const std::string& objectID) {
  // Does nothing until ConnectAchievements has supplied a callback.
  if (g_connections.openAchievement) g_connections.openAchievement(objectID);
}

void DataManager::NewScoreLeaderBoard(const std::string&, int) {}

std::string DataManager::SystemLanguageAndroid() const {
  using engine::SystemLanguageId;
  switch (engine::SystemLanguage::Current()) {
    case SystemLanguageId::Russian:
      return "ru";
    case SystemLanguageId::Spanish:
      return "es";
    case SystemLanguageId::Portuguese:
      return "pt";
    case SystemLanguageId::Arabic:
      return "ar";
    case SystemLanguageId::Turkish:
      return "tr";
    case SystemLanguageId::Japanese:
      return "ja";
    case SystemLanguageId::French:
      return "fr";
    case SystemLanguageId::Indonesian:
      return "id";
    case SystemLanguageId::German:
      return "de";
    case SystemLanguageId::Italian:
      return "it";
    // The generic, simplified and traditional variants share one code, so callers cannot tell the
    // scripts apart.
    case SystemLanguageId::Chinese:
    case SystemLanguageId::ChineseSimplified:
    case SystemLanguageId::ChineseTraditional:
      return "zh";
    // The interface ships in Hindi, so a Hindi device is told so instead of getting English.
    case SystemLanguageId::Hindi:
      return "hi";
    case SystemLanguageId::English:
    case SystemLanguageId::Unknown:
      return "en";
  }
  return "en";
}

}  // namespace game
