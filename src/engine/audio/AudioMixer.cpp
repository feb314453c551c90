/*
 * Keeps a tree of volume groups in one vector, where a group's id is its index and its parent has
 * a lower one. Parameters are names bound to groups: SetFloat stores clamped decibels on the bound
 * group and raises _version, which AudioEngine::Update compares to know when to refresh its
 * voices. GroupGain multiplies the linear gains from a group up to the root. FromJson builds such
 * a tree from data and returns a mixer only if reading it reported no error.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace engine {

AudioMixer::AudioMixer() {
  // Pushed directly, since AddGroup asserts a valid parent; the -1 is what ends the walk in
  // GroupGain. Sound and Music then get ids 1 and 2.
  _groups.push_back({"Master", -1});
  const GroupId sound = AddGroup("Sound", master());
  const GroupId music = AddGroup("Music", master());
  Expose("Master", master());
  Expose("Sound", sound);
  Expose("Music", music);
}

AudioMixer::AudioMixer(std::string rootName) { _groups.push_back({std::move(rootName), -1}); }

// A known name gives back the existing id and ignores the parent, so a repeated call never moves a
// group.
AudioMixer::GroupId AudioMixer::AddGroup(std::string name, GroupId parent) {
  assert(parent >= 0 && parent < static_cast<GroupId>(_groups.size()) &&
         "AudioMixer::AddGroup: the parent must be a group of this mixer");
  if (auto existing = FindGroup(name)) return *existing;
  _groups.push_back({std::move(name), parent});
  return static_cast<GroupId>(_groups.size() - 1);
}

// Exposing a known parameter again rebinds it. Several parameters may share one group and then
// read and write the same decibels.
void AudioMixer::Expose(std::string parameter, GroupId group) {
  assert(group >= 0 && group < static_cast<GroupId>(_groups.size()) &&
         "AudioMixer::Expose: the group must belong to this mixer");
  for (Parameter& p : _parameters) {
    if (p.name == parameter) {
      p.group = group;
      return;
    }
  }
  _parameters.push_back({std::move(parameter), group});
}

std::optional<AudioMixer::GroupId> AudioMixer::FindGroup(std::string_view name) const {
  for (std::size_t i = 0; i < _groups.size(); ++i) {
    if (_groups[i].name == name) return static_cast<GroupId>(i);
  }
  return std::nullopt;
}

const std::string& AudioMixer::GroupName(GroupId group) const {
  return _groups.at(static_cast<std::size_t>(group)).name;
}

const AudioMixer::Parameter* AudioMixer::FindParameter(std::string_view name) const {
  for (const Parameter& p : _parameters) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
  const Parameter* p = FindParameter(parameter);
  if (!p) {
    Log::Warning("Audio mixer has no exposed parameter " + std::string(parameter));
    return false;
  }
  // std::clamp passes NaN through, and DecibelsToLinear would then silence the group and those
  // below it.
  if (std::isnan(decibels)) {
    Log::Warning("Audio mixer ignores NaN for " + std::string(parameter));
    return false;
  }
  _groups[static_cast<std::size_t>(p->group)].decibels = std::clamp(decibels, kSilentDb, kMaxDb);
  ++_version;
  return true;
}

std::optional<float> AudioMixer::GetFloat(std::string_view parameter) const {
  const Parameter* p = FindParameter(parameter);
  if (!p) return std::nullopt;
  return _groups[static_cast<std::size_t>(p->group)].decibels;
}

bool AudioMixer::ClearFloat(std::string_view parameter) {
  return FindParameter(parameter) && SetFloat(parameter, 0.0f);
}

float AudioMixer::GroupGain(GroupId group) const {
  float gain = 1.0f;
  // Voices keep their group ids when SetMixer swaps the mixer, so an id past this one's groups
  // plays at the root's gain.
  if (group < 0 || group >= groupCount()) group = master();
  // Decibels add up along the path: a group at -6 under a root at -6 gives about 0.501 * 0.501 =
  // 0.251, the gain of -12.
  for (GroupId g = group; g >= 0; g = _groups[static_cast<std::size_t>(g)].parent) {
    gain *= DecibelsToLinear(_groups[static_cast<std::size_t>(g)].decibels);
  }
  return gain;
}

namespace {

// One group of the list under its path: the name, and the parent unless it is the root. False when
// the group cannot be added.
bool ReadGroup(const nlohmann::json& g, bool root, std::string& name, std::string& parent, ReadContext& ctx) {
  if (!g.is_object()) {
    ctx.Expected("a group {\"name\": …, \"parent\": …}", g);
    return false;
  }
  bool ok = ReadKey(g, "name", name, ctx, Presence::Required);
  if (ok && name.empty()) {
    ReadContext::At at(ctx, "name");
    ctx.Expected("a group name", g["name"]);
    ok = false;
  }
  if (root) {
    if (g.contains("parent")) {
      ReadContext::At at(ctx, "parent");
      ctx.Fail("the first group is the root and has no parent");
      ok = false;
    }
    return ok;
  }
  return ReadKey(g, "parent", parent, ctx, Presence::Required) && ok;
}

}  // namespace

Result<std::shared_ptr<AudioMixer>> AudioMixer::FromJson(const nlohmann::json& json, const std::string& file) {
  ReadContext ctx(file, nullptr);
  CheckKeys(json, {"groups", "exposed"}, ctx, "a mixer");
  if (!json.is_object()) return Error{ctx.ErrorText()};
  const auto groups = json.find("groups");
  if (groups == json.end()) {
    ctx.Fail("missing setting 'groups'");
    return Error{ctx.ErrorText()};
  }
  if (!groups->is_array() || groups->empty()) {
    ReadContext::At at(ctx, "groups");
    ctx.Expected("a list of at least one group", *groups);
    return Error{ctx.ErrorText()};
  }
  std::shared_ptr<AudioMixer> mixer;
  {
    ReadContext::At list(ctx, "groups");
    for (std::size_t i = 0; i < groups->size(); ++i) {
      ReadContext::At at(ctx, i);
      std::string name;
      std::string parentName;
      const bool read = ReadGroup((*groups)[i], i == 0, name, parentName, ctx);
      if (i == 0) {
        // Without its root the tree has nothing to hang the other groups on.
        if (!read) return Error{ctx.ErrorText()};
        mixer = std::make_shared<AudioMixer>(name);
        continue;
      }
      if (!read) continue;
      // AddGroup would quietly return the first group and drop this entry's parent, so duplicates
      // are caught here.
      if (mixer->FindGroup(name)) {
        ctx.Fail("a second group named " + name);
        continue;
      }
      // Only groups already added can be found, which rules out cycles and a group as its own
      // parent.
      const auto parent = mixer->FindGroup(parentName);
      if (!parent) {
        ReadContext::At at2(ctx, "parent");
        ctx.Expected("the name of a group before this one", (*groups)[i]["parent"]);
        continue;
      }
      mixer->AddGroup(name, *parent);
    }
  }
  if (const auto exposed = json.find("exposed"); exposed != json.end()) {
    ReadContext::At at(ctx, "exposed");
    if (!exposed->is_object()) {
      ctx.Expected("an object of parameter: group name", *exposed);
    } else {
      for (const auto& [parameter, group] : exposed->items()) {
        const std::optional<GroupId> id = group.is_string() ? mixer->FindGroup(group.get<std::string>()) : std::nullopt;
        if (!id) {
          ReadContext::At at2(ctx, parameter);
          ctx.Expected("the name of a group", group);
          continue;
        }
        mixer->Expose(parameter, *id);
      }
    }
  }
  // Bad groups and parameters were skipped above to gather their errors in one pass; one error
  // rejects the whole mixer.
  if (!ctx.ok()) return Error{ctx.ErrorText()};
  return mixer;
}

float AudioMixer::DecibelsToLinear(float decibels) {
  // Negated so that NaN is silent too. At or below kSilentDb the gain is exactly 0, not a tiny
  // power of ten.
  if (!(decibels > kSilentDb)) return 0.0f;
  return std::pow(10.0f, std::min(decibels, kMaxDb) / 20.0f);
}

float AudioMixer::LinearToDecibels(float linear) {
  // Zero, negatives and NaN give minus infinity, which SetFloat clamps to kSilentDb and
  // DecibelsToLinear turns back into 0; 0.5 gives about -6.02.
  if (!(linear > 0.0f)) return -INFINITY;
  return 20.0f * std::log10(linear);
}

}  // namespace engine
