#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class GameObject;
class Component;

/// A `{"$ref": "A/B"}` met while reading, resolved once the whole tree exists.
struct RefFixup {
  void* target;
  bool (*assign)(void* target, GameObject& object);
  std::string path;
  std::string jsonPath;
  const char* typeName;
};

/// A check of the object a reference names, made once the whole tree is built and its references
/// resolved (a call's target must declare the operation it names). `check` returns what is wrong,
/// or "" when all is well; the error names `jsonPath`, where the checked thing was written.
struct RefCheck {
  std::string path;
  std::string jsonPath;
  std::function<std::string(const GameObject& object)> check;
};

/// Where reading JSON stands: the file, the JSON path, the errors so far ("file: /path: message",
/// every error kept so one run reports them all) and the references to resolve. Every reader of
/// JSON in the engine and the game goes through one of these, so a designer or a player's file
/// always gets the same wording: "expected …, got …" at the path of the value.
class ReadContext {
 public:
  ReadContext(std::string fileName, Assets* assetCache) : file(std::move(fileName)), assets(assetCache) {}
  std::string file;
  Assets* assets;
  std::vector<std::string> errors;
  std::vector<RefFixup> fixups;
  std::vector<RefCheck> checks;
  /// For records saved by this or another version of the game: a key that is absent or null
  /// keeps the field as it was, and a key this version does not know is skipped, not an error.
  bool savedRecord = false;
  /// The values may be secret (a key, a password): errors say what kind of value was met, never
  /// the value.
  bool secretValues = false;

  std::string path() const;
  void Push(std::string_view key) { _path.push_back("/" + std::string(key)); }
  void Push(std::size_t index) { _path.push_back("/" + std::to_string(index)); }
  void Pop() { _path.pop_back(); }
  void Fail(std::string_view message);
  /// Fail at `jsonPath` rather than the current path (readers that carry their own paths).
  void FailAt(std::string_view jsonPath, std::string_view message);
  /// Fail("expected <what>, got <what `got` is>").
  void Expected(std::string_view what, const nlohmann::json& got);
  bool ok() const { return errors.empty(); }
  std::string ErrorText(std::string_view separator = "\n") const;

  /// The path one key or index deeper while it lives.
  class At {
   public:
    template <class Key>
    At(ReadContext& ctx, Key key) : _ctx(ctx) {
      _ctx.Push(key);
    }
    ~At() { _ctx.Pop(); }
    At(const At&) = delete;
    At& operator=(const At&) = delete;

   private:
    ReadContext& _ctx;
  };

 private:
  std::vector<std::string> _path;
};

/// How one setting type is read from JSON, copied and remapped (references inside a copied
/// hierarchy are pointed at the copies).
struct FieldOps {
  const char* typeName;
  bool (*read)(const nlohmann::json& json, void* value, ReadContext& ctx);
  void (*copy)(void* dst, const void* src);
  void (*remap)(void* value, const std::function<Object*(Object*)>& map);  // null: holds no refs
  std::uint8_t floats = 0;  // how many floats lie side by side in the value, for animation
};

/// How an animation clip names the floats of a setting: not at all, a float by the setting's name
/// ("alpha"), a vector's members as "name.x", "name.y", … and a colour's as "name.r", … "name.a".
enum class AnimationNames : std::uint8_t { None, Members, Channels };

struct FieldEntry {
  std::string_view name;
  const FieldOps* ops;
  void* value;
  AnimationNames animation = AnimationNames::None;
};

template <class T, class Enable = void>
struct FieldTraits;

/// The list a component or record fills in Reflect: `f("mass", mass)("radius", radius);`.
///
/// A setting that animation clips may drive is listed with Animated instead, a colour with
/// AnimatedColour: `f.Animated("alpha", alpha).AnimatedColour("color", color)("loop", loop)` lets
/// a clip name "alpha" and "color.r" … "color.a". Vectors offer their members, "size.x", "size.y".
class Fields {
 public:
  template <class T>
  Fields& operator()(std::string_view name, T& value) {
    _entries.push_back({name, &FieldTraits<T>::kOps, &value});
    return *this;
  }
  template <class T>
  requires(std::same_as<T, float> || std::same_as<T, glm::vec2> || std::same_as<T, glm::vec3> ||
           std::same_as<T, glm::vec4>) Fields& Animated(std::string_view name, T& value) {
    _entries.push_back({name, &FieldTraits<T>::kOps, &value, AnimationNames::Members});
    return *this;
  }
  Fields& AnimatedColour(std::string_view name, glm::vec4& colour);
  const std::vector<FieldEntry>& entries() const { return _entries; }
  const FieldEntry* Find(std::string_view name) const;
  /// The float a clip names `name` ("alpha", "color.a"), or null if no animated setting has it.
  float* FindAnimated(std::string_view name) const;
  /// Every name FindAnimated takes, in the order Reflect lists them.
  std::vector<std::string> AnimatedNames() const;

 private:
  std::vector<FieldEntry> _entries;
};

/// Reads every key of `object` into the matching field; unknown keys are errors unless listed in
/// `reserved` (keys the caller handles itself, such as "type").
bool ReadFields(const Fields& fields, const nlohmann::json& object, ReadContext& ctx, const char* ownerType,
                std::initializer_list<std::string_view> reserved = {});
/// Copies field by field between two lists made by Reflect of the same type.
void CopyFields(const Fields& dst, const Fields& src);
void RemapFields(const Fields& fields, const std::function<Object*(Object*)>& map);

/// Every key of `object` must be one of `allowed` (an error per other key); false when not an
/// object or a key was refused. For readers that walk JSON by hand.
bool CheckKeys(const nlohmann::json& object, std::span<const std::string_view> allowed, ReadContext& ctx,
               const char* ownerType);
inline bool CheckKeys(const nlohmann::json& object, std::initializer_list<std::string_view> allowed, ReadContext& ctx,
                      const char* ownerType) {
  return CheckKeys(object, std::span<const std::string_view>(allowed.begin(), allowed.size()), ctx, ownerType);
}

namespace detail {
std::string JsonKind(const nlohmann::json& j);
/// What a failed read says it got: the kind of value, and the value itself for a number or a
/// short text ("a number 300", "a text 'Blue'").
std::string JsonGot(const nlohmann::json& j);
bool ReadNumber(const nlohmann::json& j, double& out, ReadContext& ctx);
bool ReadFloats(const nlohmann::json& j, float* out, int count, ReadContext& ctx);
bool ReadColor(const nlohmann::json& j, glm::vec4& out, ReadContext& ctx);
bool ReadRefPath(const nlohmann::json& j, std::string& path, ReadContext& ctx);
bool AssignGameObject(void* target, GameObject& object);

template <class T>
void CopyAssign(void* dst, const void* src) {
  *static_cast<T*>(dst) = *static_cast<const T*>(src);
}
}  // namespace detail

template <class T>
concept Reflectable = requires(T& t, Fields& f) {
  t.Reflect(f);
};

/// Enums read from an integer or, when `TumbleEnumNames(E{})` is found by lookup (returning a span
/// of names in value order), from a name.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
  { TumbleEnumNames(e) } -> std::convertible_to<std::span<const std::string_view>>;
};

template <>
struct FieldTraits<bool> {
  static bool Read(const nlohmann::json& j, void* v, ReadContext& ctx) {
    if (!j.is_boolean()) {
      ctx.Expected("true or false", j);
      return false;
    }
    *static_cast<bool*>(v) = j.get<bool>();
    return true;
  }
  static constexpr FieldOps kOps{"bool", &Read, &detail::CopyAssign<bool>, nullptr};
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static bool Read(const nlohmann::json& j, void* v, ReadContext& ctx) {
    if (!j.is_number_integer() || (j.is_number_unsigned() ? !std::in_range<T>(j.get<std::uint64_t>())
                                                          : !std::in_range<T>(j.get<std::int64_t>()))) {
      ctx.Expected("a whole number from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
                       std::to_string(std::numeric_limits<T>::max()),
                   j);
      return false;
    }
    *static_cast<T*>(v) =
        j.is_number_unsigned() ? static_cast<T>(j.get<std::uint64_t>()) : static_cast<T>(j.get<std::int64_t>());
    return true;
  }
  static constexpr FieldOps kOps{"integer", &Read, &detail::CopyAssign<T>, nullptr};
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static bool Read(const nlohmann::json& j, void* v, ReadContext& ctx) {
    double d = 0;
    if (!detail::ReadNumber(j, d, ctx)) return false;
    *static_cast<T*>(v) = static_cast<T>(d);
    return true;
  }
  static constexpr FieldOps kOps{"number", &Read, &detail::CopyAssign<T>, nullptr, std::is_same_v<T, float> ? 1 : 0};
};

template <>
struct FieldTraits<std::string> {
  static bool Read(const nlohmann::json& j, void* v, ReadContext& ctx) {
    if (!j.is_string()) {
      ctx.Expected("a text", j);
      return false;
    }
    *static_cast<std::string*>(v) = j.get<std::string>();
    return true;
  }
  static constexpr FieldOps kOps{"text", &Read, &detail::CopyAssign<std::string>, nullptr};
};

template <int N>
struct VecFieldTraits {
  static bool Read(const nlohmann::json& j, void* v, ReadContext& ctx) {
    return detail::ReadFloats(j, static_cast<float*>(v), N, ctx);
  }
};
template <>
struct FieldTraits<glm::vec2> : VecFieldTraits<2> {
  static constexpr FieldOps kOps{"vector2", &Read, &detail::CopyAssign<glm::vec2>, nullptr, 2};
};
template <>
struct FieldTraits<glm::vec3> : VecFieldTraits<3> {
  static constexpr FieldOps kOps{"vector3", &Read, &detail::CopyAssign<glm::vec3>, nullptr, 3};
};
/// Four numbers, or a colour as "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldTraits<glm::vec4> {
  static bool Read(const nlohmann::json& j, void* v, ReadContext& ctx) {
    return detail::ReadColor(j, *static_cast<glm::vec4*>(v), ctx);
  }
  static constexpr FieldOps kOps{"vector4 or colour", &Read, &detail::CopyAssign<glm::vec4>, nullptr, 4};
};
inline Fields& Fields::AnimatedColour(std::string_view name, glm::vec4& colour) {
  _entries.push_back({name, &FieldTraits<glm::vec4>::kOps, &colour, AnimationNames::Channels});
  return *this;
}

/// A set of object layers (bit i: layer i), written as a list of the names the engine's layer
/// table gives them: `["Default", "Player"]`. Names rather than bits, so a file says which layers
/// it means and a layer renamed in code is an error at load, not a silent change of mask.
struct LayerMask {
  std::uint32_t bits = 0;
  bool operator==(const LayerMask&) const = default;
};
namespace detail {
bool ReadLayerMask(const nlohmann::json& j, LayerMask& out, ReadContext& ctx);
}  // namespace detail
template <>
struct FieldTraits<LayerMask> {
  static bool Read(const nlohmann::json& j, void* v, ReadContext& ctx) {
    return detail::ReadLayerMask(j, *static_cast<LayerMask*>(v), ctx);
  }
  static constexpr FieldOps kOps{"layer mask", &Read, &detail::CopyAssign<LayerMask>, nullptr};
};

/// Euler angles in degrees [x, y, z] (see Transform), or a quaternion [x, y, z, w].
template <>
struct FieldTraits<glm::quat> {
  static bool Read(const nlohmann::json& j, void* v, ReadContext& ctx) {
    float f[4] = {0, 0, 0, 1};
    if (j.is_array() && j.size() == 4) {
      if (!detail::ReadFloats(j, f, 4, ctx)) return false;
      *static_cast<glm::quat*>(v) = glm::normalize(glm::quat(f[3], f[0], f[1], f[2]));
      return true;
    }
    if (!detail::ReadFloats(j, f, 3, ctx)) return false;
    *static_cast<glm::quat*>(v) = EulerToQuat({f[0], f[1], f[2]});
    return true;
  }
  static constexpr FieldOps kOps{"rotation", &Read, &detail::CopyAssign<glm::quat>, nullptr};
};

namespace detail {
/// The index of `j` among `names` (by name, or as a number below their count), or -1 after an
/// error that lists the names.
std::int64_t ReadEnumIndex(const nlohmann::json& j, std::span<const std::string_view> names, ReadContext& ctx);
}  // namespace detail

/// Enums with names read a name or its number, and nothing outside the names; an enum without
/// names reads any number of its underlying type.
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static bool Read(const nlohmann::json& j, void* v, ReadContext& ctx) {
    if constexpr (NamedEnum<E>) {
      const std::int64_t index = detail::ReadEnumIndex(j, TumbleEnumNames(E{}), ctx);
      if (index < 0) return false;
      *static_cast<E*>(v) = static_cast<E>(index);
      return true;
    } else {
      std::underlying_type_t<E> n{};
      if (!FieldTraits<std::underlying_type_t<E>>::kOps.read(j, &n, ctx)) return false;
      *static_cast<E*>(v) = static_cast<E>(n);
      return true;
    }
  }
  static constexpr FieldOps kOps{"enumeration", &Read, &detail::CopyAssign<E>, nullptr};
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static bool Read(const nlohmann::json& j, void* v, ReadContext& ctx) {
    if (!j.is_array()) {
      ctx.Expected("a list", j);
      return false;
    }
    auto& out = *static_cast<std::vector<T>*>(v);
    out.clear();
    out.resize(j.size());
    bool ok = true;
    for (std::size_t i = 0; i < j.size(); ++i) {
      ctx.Push(i);
      ok = FieldTraits<T>::kOps.read(j[i], &out[i], ctx) && ok;
      ctx.Pop();
    }
    return ok;
  }
  static void Remap(void* v, const std::function<Object*(Object*)>& map) {
    const FieldOps& ops = FieldTraits<T>::kOps;
    if (ops.remap == nullptr) return;
    for (T& item : *static_cast<std::vector<T>*>(v)) ops.remap(&item, map);
  }
  // Remap is always listed: whether T holds refs is asked at run time, which also works for lists
  // of reflected structs whose own table is not a constant yet at this point.
  static constexpr FieldOps kOps{"list", &Read, &detail::CopyAssign<std::vector<T>>, &Remap};
};

/// `{"$ref": "Child/Grandchild"}`: an object of the same tree (a component: the first of type T on
/// it). Paths are relative to the template root, or start with a root object's name in a scene.
template <class T>
struct FieldTraits<Ref<T>> {
  static bool Assign(void* target, GameObject& object) {
    if constexpr (std::is_same_v<T, GameObject>) {
      return detail::AssignGameObject(target, object);
    } else {
      T* c = object.template GetComponent<T>();
      if (!c) return false;
      *static_cast<Ref<T>*>(target) = c;
      return true;
    }
  }
  static bool Read(const nlohmann::json& j, void* v, ReadContext& ctx) {
    if (j.is_null()) {
      *static_cast<Ref<T>*>(v) = nullptr;
      return true;
    }
    std::string path;
    if (!detail::ReadRefPath(j, path, ctx)) return false;
    ctx.fixups.push_back({v, &Assign, path, ctx.path(), TypeLabel()});
    return true;
  }
  static void Remap(void* v, const std::function<Object*(Object*)>& map) {
    auto& ref = *static_cast<Ref<T>*>(v);
    T* current = ref.get();
    if (!current) return;
    if (Object* mapped = map(current)) ref = dynamic_cast<T*>(mapped);
  }
  static const char* TypeLabel() {
    if constexpr (requires { T::kTypeName; }) {
      return T::kTypeName;
    } else {
      return "GameObject";
    }
  }
  static constexpr FieldOps kOps{"reference", &Read, &detail::CopyAssign<Ref<T>>, &Remap};
};

/// A named asset: a text naming it. Loaded while reading.
template <class T>
struct FieldTraits<Asset<T>> {
  static bool Read(const nlohmann::json& j, void* v, ReadContext& ctx) {
    auto& out = *static_cast<Asset<T>*>(v);
    if (j.is_null()) {
      out = {};
      return true;
    }
    std::string name;
    if (j.is_string()) {
      name = j.get<std::string>();
    } else if (j.is_object() && j.size() == 1 && j.begin().value().is_string() &&
               (j.contains("$template") || j.contains("$asset"))) {
      // The object spelling of earlier files: say what to write instead of only "expected".
      ctx.Fail("an asset setting is the asset's plain name: write \"" + j.begin().value().get<std::string>() +
               "\", not an object with \"" + j.begin().key() + "\"");
      return false;
    } else {
      ctx.Expected("an asset name", j);
      return false;
    }
    if (!ctx.assets) {
      ctx.Fail("no asset cache to load '" + name + "'");
      return false;
    }
    Result<Asset<T>> loaded = ctx.assets->template Load<T>(name);
    if (!loaded) {
      if constexpr (requires { T::kMissingLeavesEmpty; }) {
        // A picture that is missing or broken leaves its setting empty rather than failing the
        // whole record or scene: the thing still works, only without that picture.
        Log::Warning(ctx.file + ": " + ctx.path() + ": " + loaded.error() + "; shown without it");
        out = {};
        return true;
      }
      ctx.Fail(loaded.error());
      return false;
    }
    out = loaded.value();
    return true;
  }
  static constexpr FieldOps kOps{"asset", &Read, &detail::CopyAssign<Asset<T>>, nullptr};
};

/// Plain structs with their own Reflect read from a JSON object.
template <Reflectable T>
struct FieldTraits<T> {
  static bool Read(const nlohmann::json& j, void* v, ReadContext& ctx) {
    if (!j.is_object()) {
      ctx.Expected("an object", j);
      return false;
    }
    Fields f;
    static_cast<T*>(v)->Reflect(f);
    return ReadFields(f, j, ctx, "settings");
  }
  static void Remap(void* v, const std::function<Object*(Object*)>& map) {
    Fields f;
    static_cast<T*>(v)->Reflect(f);
    RemapFields(f, map);
  }
  static constexpr FieldOps kOps{"object", &Read, &detail::CopyAssign<T>, &Remap};
};

/// Reads `j` into `out` with the reader ReadFields uses for T, errors at the current path.
template <class T>
bool ReadValue(const nlohmann::json& j, T& out, ReadContext& ctx) {
  return FieldTraits<T>::kOps.read(j, &out, ctx);
}

enum class Presence { Optional, Required };

/// Reads `object[key]` into `out` under "/key". An absent or null key leaves `out` as it was: fine
/// when optional, "missing setting 'key'" when required. `object` must be an object.
template <class T>
bool ReadKey(const nlohmann::json& object, std::string_view key, T& out, ReadContext& ctx,
             Presence presence = Presence::Optional) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) {
    if (presence == Presence::Optional) return true;
    ctx.Fail("missing setting '" + std::string(key) + "'");
    return false;
  }
  ReadContext::At at(ctx, key);
  return ReadValue(*it, out, ctx);
}

}  // namespace engine
