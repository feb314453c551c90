#include "engine/anim/AnimationJsonReader.h"

#include <cmath>
#include <initializer_list>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

using nlohmann::json;

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// A stream prints 1.5 as 1.5, where std::to_string would give 1.500000.
std::string FormatNumber(float f) {
  std::ostringstream out;
  out << f;
  return out.str();
}

/// A JSON value and the JSON pointer that reached it, so every complaint can say where. Complaints
/// go into the context and reading goes on with a stand-in value, so one load reports every
/// error; a value that is absent (already reported as missing) reads as the stand-in silently.
struct Node {
  const json* value;  // null: absent
  std::string path;
  ReadContext* ctx;

  void Fail(const std::string& what) const {
    // The root has an empty path, which would be invisible in a message, so it is shown as a
    // slash.
    if (value) ctx->FailAt(path.empty() ? std::string("/") : path, what);
  }
  void Expected(std::string_view what) const {
    if (value) Fail("expected " + std::string(what) + ", got " + detail::JsonGot(*value));
  }
  std::string Member(std::string_view key) const { return path + "/" + std::string(key); }

  /// False when not an object; unknown keys are reported and skipped.
  bool Object(std::initializer_list<std::string_view> allowed, const char* owner) const {
    if (!value) return false;
    if (!value->is_object()) {
      Expected("an object");
      return false;
    }
    for (const auto& [key, _] : value->items()) {
      bool known = false;
      for (auto a : allowed) known = known || key == a;
      if (!known) Node{&(*value)[key], Member(key), ctx}.Fail("unknown setting '" + key + "' of " + owner);
    }
    return true;
  }
  // A null counts as not given, so an optional setting written as null keeps its default. A
  // required one is read through At instead, where null reaches the type check and is reported.
  bool Has(std::string_view key) const {
    return value && value->is_object() && value->contains(key) && !value->at(std::string(key)).is_null();
  }
  // Reports a missing member at this object's path and returns an absent node, which keeps later
  // reads quiet. A parent that is no object adds no complaint here: callers check it with Object
  // first.
  Node At(std::string_view key) const {
    if (!value || !value->is_object()) return Node{nullptr, Member(key), ctx};
    if (!value->contains(key)) {
      Fail("missing setting '" + std::string(key) + "'");
      return Node{nullptr, Member(key), ctx};
    }
    return Node{&value->at(std::string(key)), Member(key), ctx};
  }
  Node At(std::size_t index) const {
    if (!value || !value->is_array() || index >= value->size())
      return Node{nullptr, path + "/" + std::to_string(index), ctx};
    return Node{&value->at(index), path + "/" + std::to_string(index), ctx};
  }
  // Zero for anything that is not a list, so a loop over a wrongly typed value simply does not
  // run.
  std::size_t size() const { return value && value->is_array() ? value->size() : 0; }

  bool Array() const {
    if (!value) return false;
    if (!value->is_array()) {
      Expected("a list");
      return false;
    }
    return true;
  }
  std::string String() const {
    if (!value) return {};
    if (!value->is_string()) {
      Expected("a text");
      return {};
    }
    return value->get<std::string>();
  }
  bool Bool() const {
    if (!value) return false;
    if (!value->is_boolean()) {
      Expected("true or false");
      return false;
    }
    return value->get<bool>();
  }
  float Number() const {
    if (!value) return 0.0f;
    // The bound keeps the cast below within float's range, which ends near 3.4e38; a double such
    // as 1e300 is finite but would not fit.
    if (!value->is_number() || !std::isfinite(value->get<double>()) || std::fabs(value->get<double>()) > 1e30) {
      Expected("a finite number");
      return 0.0f;
    }
    return static_cast<float>(value->get<double>());
  }
  float NonNegative() const {
    // A value that is no number comes back as 0, which passes the sign test, so it gets one
    // complaint and not two.
    const float f = Number();
    if (f < 0.0f) {
      Expected("a number, 0 or more");
      return 0.0f;
    }
    return f;
  }
  glm::vec3 Vec3() const {
    if (!value) return {};
    if (!value->is_array() || value->size() != 3) {
      Expected("a list of 3 numbers");
      return {};
    }
    // Each element is read as its own node, so a bad second number is reported at index 1 of the
    // list and not at the list as a whole.
    return {At(std::size_t{0}).Number(), At(1).Number(), At(2).Number()};
  }
};

using PropertyCheck = AnimationJsonReader::PropertyCheck;

/// None when the property cannot be told (already reported): its keys cannot be read either.
std::optional<TrackTarget> ReadTarget(const Node& track, const PropertyCheck& properties) {
  TrackTarget target;
  if (track.Has("path")) {
    const Node path = track.At("path");
    target.path = path.String();
    const auto& p = target.path;
    // An empty path is accepted. A malformed one is reported but does not stop the reading, so
    // mistakes in the property still show up in the same load.
    if (!p.empty() && (p.front() == '/' || p.back() == '/' || p.find("//") != std::string::npos))
      path.Expected("names separated by single '/', e.g. \"BodyDown/BodyTop\"");
  }
  const Node property = track.At("property");
  if (!property.value || !property.value->is_string()) {
    // Called for its complaint alone: a wrong type is reported as such, and a missing property,
    // already reported by At, stays quiet.
    property.String();
    return std::nullopt;
  }
  const std::string name = property.String();
  if (name == "localPosition") {
    target.property = TrackProperty::LocalPosition;
  } else if (name == "localRotation") {
    target.property = TrackProperty::LocalRotation;
  } else if (name == "localScale") {
    target.property = TrackProperty::LocalScale;
  } else if (name == "active") {
    target.property = TrackProperty::Active;
  } else {
    // The first dot splits the name, so the property part may contain dots itself: "Image.color.a"
    // becomes component "Image" and property "color.a". A dot at either end would leave one part
    // empty and is refused.
    const auto dot = name.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) {
      property.Expected(
          "localPosition, localRotation, localScale, active or \"ComponentType.property\" (e.g. "
          "\"Image.color.a\")");
      return std::nullopt;
    }
    target.property = TrackProperty::Float;
    target.componentType = name.substr(0, dot);
    target.propertyName = name.substr(dot + 1);
    // The check answers with a description of the problem, empty when there is none. Without a
    // check, component and property names are accepted as written.
    const std::string problem = properties ? properties(target.componentType, target.propertyName) : std::string();
    if (!problem.empty()) {
      property.Fail(problem);
      return std::nullopt;
    }
  }
  return target;
}

// With nothing written, a flag steps and the other properties blend linearly, since there is no
// value between true and false.
Interpolation ReadInterpolation(const Node& track, TrackProperty property) {
  if (!track.Has("interpolation"))
    return property == TrackProperty::Active ? Interpolation::Step : Interpolation::Linear;
  const Node node = track.At("interpolation");
  const std::string s = node.String();
  Interpolation result = Interpolation::Linear;
  if (s == "linear") {
    result = Interpolation::Linear;
  } else if (s == "smooth") {
    result = Interpolation::Smooth;
  } else if (s == "step") {
    result = Interpolation::Step;
  } else {
    node.Expected("\"linear\", \"smooth\" or \"step\"");
    // Returns before the flag test below, so a misspelt word on an "active" track is not also
    // blamed for being linear.
    return result;
  }
  if (property == TrackProperty::Active && result != Interpolation::Step)
    node.Fail("a flag can only step between keys: leave interpolation out or write \"step\"");
  return result;
}

// Reads the keys in written order, with `readValue` turning each value node into a T. Entries that
// are not objects are left out, so the result can be shorter than the list; the caller must check
// the context before it builds a track from it.
template <class T, class ReadValue>
std::vector<Keyframe<T>> ReadKeys(const Node& keys, ReadValue readValue) {
  std::vector<Keyframe<T>> result;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const Node key = keys.At(i);
    if (!key.Object({"time", "value"}, "a key")) continue;
    const Node time = key.At("time");
    Keyframe<T> k{time.NonNegative(), readValue(key.At("value"))};
    // Equal times are refused as well: for 0, 0.5, 0.5 the third key is reported, at its own time.
    if (!result.empty() && k.time <= result.back().time) time.Fail("key times must increase from key to key");
    result.push_back(k);
  }
  return result;
}

// The type of the keyframes has to follow the property, as the track gets both together: numbers
// for Float, vectors for position and scale, quaternions for rotation, flags for Active.
AnimationTrack::Keys ReadKeysFor(const Node& keys, TrackProperty property) {
  switch (property) {
    case TrackProperty::Float:
      return ReadKeys<float>(keys, [](const Node& v) { return v.Number(); });
    case TrackProperty::LocalPosition:
    case TrackProperty::LocalScale:
      return ReadKeys<glm::vec3>(keys, [](const Node& v) { return v.Vec3(); });
    // Rotations are written as in scenes and templates: Euler angles in degrees.
    case TrackProperty::LocalRotation:
      return ReadKeys<glm::quat>(keys, [](const Node& v) { return EulerToQuat(v.Vec3()); });
    case TrackProperty::Active:
      return ReadKeys<bool>(keys, [](const Node& v) { return v.Bool(); });
  }
  return std::vector<Keyframe<float>>{};
}

// Identifies what a track drives, to find duplicates. The property number tells position from
// scale on one object, and the two names tell Float tracks apart, so "Image.color.a" and
// "Image.color.r" may both be animated on the same path.
std::string TargetKey(const TrackTarget& t) {
  return t.path + "|" + std::to_string(static_cast<int>(t.property)) + "|" + t.componentType + "|" + t.propertyName;
}

// Reads a clip that is a document of its own or one written inside a state. In the second case the
// context is shared with the state machine, so an earlier complaint elsewhere in the machine also
// makes this return null.
std::shared_ptr<AnimationClip> ReadClipNode(const Node& root, std::string_view name, const PropertyCheck& properties) {
  if (!root.Object({"length", "loop", "additive", "tracks", "events"}, "a clip")) return nullptr;
  AnimationClip::Settings s;
  s.name = std::string(name);
  const bool hasLength = root.Has("length");
  // Left out, the length stays negative, which tells the AnimationClip constructor to use the last
  // key or event time.
  if (hasLength) s.length = root.At("length").NonNegative();
  if (root.Has("loop")) s.loop = root.At("loop").Bool();
  if (root.Has("additive")) s.additive = root.At("additive").Bool();
  // Applies to a written length alone. With length 1, a key at 1.5 is reported; with none, the
  // same key makes the clip 1.5 long.
  const auto withinLength = [&](const Node& time, float t) {
    if (hasLength && t > s.length) time.Fail("lies after the clip's length " + FormatNumber(s.length));
  };

  // Follows the constructor's own rule for a missing length, because the loop check below needs
  // that length before a clip exists.
  float end = 0.0f;
  if (root.Has("tracks")) {
    const Node tracks = root.At("tracks");
    tracks.Array();
    std::set<std::string> seen;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
      const Node track = tracks.At(i);
      if (!track.Object({"path", "property", "interpolation", "keys"}, "a track")) continue;
      std::optional<TrackTarget> read = ReadTarget(track, properties);
      if (!read) continue;
      TrackTarget& target = *read;
      // The second track is reported yet still read on, so mistakes in its keys appear in the same
      // load.
      if (!seen.insert(TargetKey(target)).second)
        track.At("property").Fail("a second track for the same property of the same object");
      const Interpolation interpolation = ReadInterpolation(track, target.property);
      const Node keys = track.At("keys");
      if (!keys.Array()) continue;
      if (keys.size() == 0) {
        keys.Fail("a track needs at least one key");
        continue;
      }
      AnimationTrack::Keys values = ReadKeysFor(keys, target.property);
      // A track is only built from keys that all read: it insists on times that increase.
      if (!root.ctx->ok()) continue;
      // The list is known not to be empty here, so the subtraction cannot wrap around.
      const std::size_t last = keys.size() - 1;
      // Moves the target and the keys out; from here on read the track `t`, not `target` or
      // `values`.
      AnimationTrack t(std::move(target), interpolation, std::move(values));
      withinLength(keys.At(last).At("time"), t.lastKeyTime());
      end = std::max(end, t.lastKeyTime());
      s.tracks.push_back(std::move(t));
    }
  }
  if (root.Has("events")) {
    const Node events = root.At("events");
    events.Array();
    for (std::size_t i = 0; i < events.size(); ++i) {
      const Node e = events.At(i);
      if (!e.Object({"time", "operation"}, "an event")) continue;
      const Node time = e.At("time");
      AnimationEvent event{time.NonNegative(), e.At("operation").String()};
      if (event.operation.empty()) e.At("operation").Fail("an event needs the name of an operation");
      withinLength(time, event.time);
      end = std::max(end, event.time);
      // Events may be written in any time order, as the clip sorts them when it is built.
      s.events.push_back(std::move(event));
    }
  }
  // LocalTime and CollectEvents divide by the length of a looping clip, so 0 must be stopped here.
  // The loop flag can be true only if it was written, so At finds it.
  if (s.loop && (hasLength ? s.length : end) <= 0.0f)
    root.At("loop").Fail("a looping clip needs a length above 0 (set \"length\" or add keys after 0)");
  if (!root.ctx->ok()) return nullptr;  // nothing half-read is built
  return std::make_shared<AnimationClip>(std::move(s));
}

// Gathers one state machine into `s`, which Read finally moves out, so a reader serves for a
// single machine. The clip resolver, the property check and the name are borrowed and must outlive
// it.
struct MachineReader {
  const AnimationJsonReader::ClipResolver& clips;
  const PropertyCheck& properties;
  std::string_view name;
  StateMachine::Settings s;

  // Transitions refer to states by position: with states "idle" and "run", "run" gives 1. The -1
  // for an unknown name comes with a complaint, so it does not end up in a built machine.
  int StateIndex(const Node& node) {
    const std::string stateName = node.String();
    for (std::size_t i = 0; i < s.states.size(); ++i)
      if (s.states[i].name == stateName) return static_cast<int>(i);
    node.Expected("the name of a state");
    return -1;
  }

  void Parameters(const Node& list) {
    if (!list.Array()) return;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Node p = list.At(i);
      if (!p.Object({"name", "type", "default"}, "a parameter")) continue;
      AnimatorParameter param;
      param.name = p.At("name").String();
      if (param.name.empty()) p.At("name").Fail("a parameter needs a name");
      // Compares with the parameters read so far, so the complaint lands on the later of two equal
      // names.
      for (const auto& other : s.parameters)
        if (other.name == param.name) p.At("name").Fail("a second parameter named " + Quoted(param.name));
      const Node type = p.At("type");
      const std::string t = type.String();
      if (t == "trigger") {
        param.type = ParameterType::Trigger;
        if (p.Has("default")) p.At("default").Fail("a trigger has no default: it starts unset");
      } else if (t == "bool") {
        param.type = ParameterType::Bool;
        if (p.Has("default")) param.defaultValue = p.At("default").Bool();
      } else {
        type.Expected("\"trigger\" or \"bool\"");
      }
      // Kept even after a complaint, so that conditions naming this parameter still find it and do
      // not add misleading complaints.
      s.parameters.push_back(std::move(param));
    }
  }

  void States(const Node& list) {
    if (!list.Array()) return;
    if (list.size() == 0) list.Fail("a state machine needs at least one state");
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Node st = list.At(i);
      if (!st.Object({"name", "clip", "speed"}, "a state")) continue;
      AnimatorState state;
      const Node stateName = st.At("name");
      state.name = stateName.String();
      // The star is reserved: as a transition's "from" it stands for any state, so a state of that
      // name could not be told apart.
      if (state.name.empty() || state.name == "*") stateName.Fail("a state needs a name other than \"*\"");
      for (const auto& other : s.states)
        if (other.name == state.name) stateName.Fail("a second state named " + Quoted(state.name));
      if (st.Has("clip")) {
        const Node clip = st.At("clip");
        if (clip.value->is_object()) {
          // A clip written in place is named after its machine and state: state "idle" of machine
          // "cat" gives "cat#idle".
          state.clip = ReadClipNode(clip, std::string(name) + "#" + state.name, properties);
        } else {
          const std::string clipName = clip.String();
          // Having no resolver is turned into an ordinary failed result, so it is reported at the
          // clip's place like a clip that cannot be loaded.
          auto resolved =
              clips ? clips(clipName) : Result<std::shared_ptr<AnimationClip>>(Error{"no clips can be loaded here"});
          if (resolved) {
            state.clip = std::move(resolved.value());
          } else if (!clipName.empty()) {
            clip.Fail("clip " + Quoted(clipName) + ": " + resolved.error());
          }
        }
      }
      if (st.Has("speed")) state.speed = st.At("speed").NonNegative();
      s.states.push_back(std::move(state));
    }
  }

  // Needs the states and parameters to be read already, since both are looked up by name and
  // stored as indices.
  void Transitions(const Node& list) {
    if (!list.Array()) return;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Node tr = list.At(i);
      if (!tr.Object({"from", "to", "conditions", "exitTime", "canTransitionToSelf", "duration"}, "a transition"))
        continue;
      AnimatorTransition t;
      const Node from = tr.At("from");
      // The star is tested before the name lookup, which would report it as an unknown state. It
      // has no special meaning for "to".
      t.from = from.value && *from.value == "*" ? AnimatorTransition::kAnyState : StateIndex(from);
      t.to = StateIndex(tr.At("to"));
      // A condition that failed to read was still written: it does not make the transition bare.
      bool conditionsWritten = false;
      if (tr.Has("conditions")) {
        const Node conditions = tr.At("conditions");
        // An empty list counts as no condition, so such a transition still needs an exit time.
        conditionsWritten = conditions.size() > 0;
        if (conditions.Array()) {
          for (std::size_t c = 0; c < conditions.size(); ++c) Condition(conditions.At(c), t);
        }
      }
      if (tr.Has("exitTime")) t.exitTime = tr.At("exitTime").NonNegative();
      if (tr.Has("canTransitionToSelf")) t.canTransitionToSelf = tr.At("canTransitionToSelf").Bool();
      if (tr.Has("duration")) t.duration = tr.At("duration").NonNegative();
      if (!conditionsWritten && !t.exitTime)
        tr.Fail("a transition needs a condition or an exit time, or it is taken at once in every frame");
      s.transitions.push_back(std::move(t));
    }
  }

  // Adds one condition to `t`, or reports why it cannot. What "equals" means depends on the
  // parameter's type, so the parameter is looked up first.
  void Condition(const Node& node, AnimatorTransition& t) {
    if (!node.Object({"parameter", "equals"}, "a condition")) return;
    const Node parameter = node.At("parameter");
    const std::string paramName = parameter.String();
    TransitionCondition c;
    for (std::size_t i = 0; i < s.parameters.size(); ++i)
      if (s.parameters[i].name == paramName) c.parameter = static_cast<int>(i);
    // A negative index means that no parameter has this name; stopping here also protects the
    // indexing below.
    if (c.parameter < 0) {
      parameter.Expected("the name of a parameter");
      return;
    }
    const bool isBool = s.parameters[static_cast<std::size_t>(c.parameter)].type == ParameterType::Bool;
    // A bool must say which value it waits for, so At reports a missing "equals". For a trigger,
    // naming the parameter is the whole condition.
    if (isBool) {
      c.value = node.At("equals").Bool();
    } else if (node.Has("equals")) {
      node.At("equals").Fail(Quoted(paramName) + " is a trigger: the condition is that it is set");
    }
    t.conditions.push_back(c);
  }

  // The order of the calls matters, not the order in the file: conditions look up parameters, and
  // transitions and the default state look up states, so those lists must be filled first.
  std::shared_ptr<StateMachine> Read(const Node& root) {
    if (!root.Object({"parameters", "states", "transitions", "defaultState"}, "a state machine")) return nullptr;
    s.name = std::string(name);
    if (root.Has("parameters")) Parameters(root.At("parameters"));
    States(root.At("states"));
    if (root.Has("defaultState")) s.defaultState = StateIndex(root.At("defaultState"));
    if (root.Has("transitions")) Transitions(root.At("transitions"));
    if (!root.ctx->ok()) return nullptr;  // nothing half-read is built
    return std::make_shared<StateMachine>(std::move(s));
  }
};

// Runs one reader over a whole document with a fresh context. The nodes point into `root` and
// `ctx`, so a reader must not keep them after it returns. Readers return null only along with a
// complaint, so a successful result holds an object.
template <class T, class F>
Result<std::shared_ptr<T>> Read(const json& root, std::string_view file, F read) {
  ReadContext ctx(std::string(file), nullptr);
  std::shared_ptr<T> result = read(Node{&root, "", &ctx});
  if (!ctx.ok()) return Error{ctx.ErrorText()};
  return result;
}

}  // namespace

// `name` becomes the clip's own name, while `file` goes to the context that collects the
// complaints.
Result<std::shared_ptr<AnimationClip>> AnimationJsonReader::ReadClip(const nlohmann::json& json, std::string_view name,
                                                                     std::string_view file,
                                                                     const PropertyCheck& properties) {
  return Read<AnimationClip>(json, file, [&](const Node& root) { return ReadClipNode(root, name, properties); });
}

Result<std::shared_ptr<StateMachine>> AnimationJsonReader::ReadStateMachine(const nlohmann::json& json,
                                                                            std::string_view name,
                                                                            std::string_view file,
                                                                            const ClipResolver& clips,
                                                                            const PropertyCheck& properties) {
  return Read<StateMachine>(json, file, [&](const Node& root) {
    // The reader is a temporary that starts with empty settings and lives until Read has returned,
    // so the borrowed arguments outlast it.
    return MachineReader{clips, properties, name, {}}.Read(root);
  });
}

}  // namespace engine
