/*
 * Turns reported points and openings into changes of the DataManager's progress list, each made by
 * copying the list, editing the copy and handing it back whole. AddPoint and OpenAchievement write
 * the points first, then leave the reward, the opened mark and the pop-up to TryOpenAchievement.
 * Both need a record to work on, and CheckNewAchievements appends the missing ones when data is
 * loaded. Changes raise one shared flag, which TrySave turns into a single save.
 */
#include "game/achievements/AchievementsLogic.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/core/SingleInstance.h"
#include "game/data/DataManager.h"

namespace game {
namespace {

engine::SingleInstance<AchievementsLogic, engine::kFirstWinsAndSurvivesLoads> g_instance;

// Adds in 64 bits, where two 32-bit values cannot overflow, then clamps: 2147483647 + 1 stays
// 2147483647, where a plain 32-bit addition would be undefined behaviour.
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(sum);
}

}  // namespace

void AchievementsLogic::Reflect(engine::Fields& f) {
  f("achievementsGroupsSO", achievementsGroupsSO)("achievementsShow", achievementsShow)("achievementBoardLogic",
                                                                                        achievementBoardLogic);
}

AchievementsLogic* AchievementsLogic::Instance() { return g_instance.get(); }

void AchievementsLogic::Awake() {
  // A refused duplicate leaves before it subscribes, so loads and reported openings are not
  // handled twice.
  if (!g_instance.Claim(*this)) return;
  DataManager::DataLoaded.Add(this, &AchievementsLogic::UpdateData);
  DataManager::ConnectAchievements([this](const std::string& id) { OpenAchievement(id); });
}

void AchievementsLogic::OnDestroy() {
  // A duplicate that never held the instance must not unhook the live controller's callback.
  if (g_instance.get() != this) return;
  // The event is class-wide and outlives this component: a raise must not reach a freed one.
  DataManager::DataLoaded.Remove(this, &AchievementsLogic::UpdateData);
  // The connected callback captured `this`, so an empty one replaces it before the component goes.
  DataManager::ConnectAchievements({});
  g_instance.Release(*this);
}

void AchievementsLogic::UpdateData() { CheckNewAchievements(); }

void AchievementsLogic::CheckNewAchievements() {
  if (achievementsGroupsSO.empty()) {
    engine::Log::Error("Achievements Groups SO dont created!");
    return;
  }
  DataManager* data = DataManager::Instance();
  if (!data) return;
  std::vector<AchievementSave> saves = data->AchievementsSaves();
  const std::size_t before = saves.size();
  for (const auto& group : achievementsGroupsSO) {
    if (!group) continue;
    for (const AchievementSO& achievement : group->achievements) {
      // The search also covers records appended earlier in this pass, so an identifier defined
      // twice gets one record. A new record starts closed with 0 points.
      bool known = false;
      for (const AchievementSave& save : saves) {
        if (save.achievementID == achievement.achievementID) {
          known = true;
          break;
        }
      }
      if (!known) saves.push_back({achievement.achievementID, 0, false});
    }
  }
  // Records no definition has any more stay: an older save keeps its progress.
  if (saves.size() != before) data->SetAchievementsSaves(std::move(saves));
  // Scheduled even when nothing was appended; once the seasonal achievement is open,
  // OpenAchievement returns at its first check.
  Invoke(&AchievementsLogic::NewYear, kSeasonalDelay);
}

void AchievementsLogic::NewYear() {
  OpenAchievement(kSeasonalAchievement);
  // The flag is shared, so this also saves changes that earlier AddPoint calls left waiting.
  TrySave();
}

// A missing DataManager and a missing record give the same empty result. The index is a position
// in the current list and holds only while the records before it stay in place.
std::optional<std::size_t> AchievementsLogic::FindSave(const std::string& id) const {
  const DataManager* data = DataManager::Instance();
  if (!data) return std::nullopt;
  const auto& saves = data->AchievementsSaves();
  for (std::size_t i = 0; i < saves.size(); ++i) {
    if (saves[i].achievementID == id) return i;
  }
  return std::nullopt;
}

bool AchievementsLogic::CheckOpened(const std::string& id) const {
  const auto index = FindSave(id);
  // A found index implies that the DataManager exists, so Instance() is not tested again.
  return index && DataManager::Instance()->AchievementsSaves()[*index].opened;
}

// With a target of 10 and 8 points so far, adding 3 stores 11 and opens the achievement; adding 1
// stores 9 and only marks the progress as unsaved. A negative value lowers the points.
void AchievementsLogic::AddPoint(const std::string& achivementID, int value) {
  if (CheckOpened(achivementID)) return;
  const auto index = FindSave(achivementID);
  if (!index) return;
  DataManager* data = DataManager::Instance();
  std::vector<AchievementSave> saves = data->AchievementsSaves();
  saves[*index].currentPointProgress = SaturatingAdd(saves[*index].currentPointProgress, value);
  data->SetAchievementsSaves(std::move(saves));
  TryOpenAchievement(*index);
}

void AchievementsLogic::OpenAchievement(const std::string& achivementID) {
  if (CheckOpened(achivementID)) return;
  const auto index = FindSave(achivementID);
  if (!index) return;
  const AchievementSO* definition = GetAchievementSO(achivementID);
  if (!definition) return;
  DataManager* data = DataManager::Instance();
  std::vector<AchievementSave> saves = data->AchievementsSaves();
  // Writing the target itself makes the comparison in TryOpenAchievement hold, so a direct opening
  // takes the same path as earned points.
  saves[*index].currentPointProgress = definition->pointToOpen;
  data->SetAchievementsSaves(std::move(saves));
  TryOpenAchievement(*index);
}

void AchievementsLogic::TryOpenAchievement(std::size_t index) {
  DataManager* data = DataManager::Instance();
  // A copy, because the list is replaced below while the identifier is still needed for the log
  // line.
  const AchievementSave record = data->AchievementsSaves()[index];
  const AchievementSO* definition = GetAchievementSO(record.achievementID);
  if (!definition || record.opened) return;
  if (record.currentPointProgress >= definition->pointToOpen) {
    // Saves at once, so DataLoaded runs (and may append records) before this one is marked.
    if (!definition->rewardID.empty()) data->AddOpenedObject(definition->rewardID, true);
    // Fetched again after the reward is granted: a list copied earlier would drop records appended
    // meanwhile. Appending leaves `index` on the same record.
    std::vector<AchievementSave> saves = data->AchievementsSaves();
    saves[index].opened = true;
    data->SetAchievementsSaves(std::move(saves));
    if (achievementsShow) achievementsShow->ShowOpenAchievement(*definition);
    engine::Log::Info("Open " + record.achievementID);
  }
  // Reached without an opening too, since points below the target also have to be saved.
  _needSave = true;
}

void AchievementsLogic::TrySave() {
  if (!_needSave) return;
  DataManager* data = DataManager::Instance();
  if (!data) return;
  // Cleared before the call, so a change made during the save raises the flag again instead of
  // being wiped out afterwards.
  _needSave = false;
  data->SaveProgress();
}

std::int32_t AchievementsLogic::GetCurrentProgressPoint(const std::string& id) const {
  const auto index = FindSave(id);
  return index ? DataManager::Instance()->AchievementsSaves()[*index].currentPointProgress : -1;
}

std::optional<AchievementSave> AchievementsLogic::GetAchievementSave(const std::string& id) const {
  const auto index = FindSave(id);
  if (!index) return std::nullopt;
  return DataManager::Instance()->AchievementsSaves()[*index];
}

// The result points into the loaded group's own list, so it must not be kept beyond that group.
// Empty group slots are skipped.
const AchievementSO* AchievementsLogic::GetAchievementSO(const std::string& id) const {
  for (const auto& group : achievementsGroupsSO) {
    if (!group) continue;
    for (const AchievementSO& achievement : group->achievements) {
      if (achievement.achievementID == id) return &achievement;
    }
  }
  return nullptr;
}

}  // namespace game
