/*
 * Turns JSON into typed settings in memory. ReadFields looks up JSON keys in a Fields list filled
 * by Reflect and hands the value to the read function in the matching entry's FieldOps; the detail
 * readers further down check numbers, colours, enums, references and layers. A failure gives both
 * a false result and an entry in ReadContext::errors, located by the path that callers maintain
 * with paired Push and Pop. The same lists serve to copy settings, remap references and find
 * floats for animation. Entries hold raw pointers to the settings, so a list must not outlive the
 * object it describes.
 */
#include "engine/core/Fields.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

// Push stores each part with its leading slash, so plain joining is enough: "/items" and "/0" give
// "/items/0". Only an empty stack needs the lone "/".
std::string ReadContext::path() const {
  if (_path.empty()) return "/";
  std::string out;
  for (const auto& p : _path) out += p;
  return out;
}

void ReadContext::Fail(std::string_view message) { FailAt(path(), message); }

// Adding to errors is also what turns ok() false, so a reader that fails must come through here.
void ReadContext::FailAt(std::string_view jsonPath, std::string_view message) {
  errors.push_back(file + ": " + std::string(jsonPath) + ": " + std::string(message));
}

// With secretValues set, the number 300 is reported as "a number" instead of "a number 300".
void ReadContext::Expected(std::string_view what, const nlohmann::json& got) {
  Fail("expected " + std::string(what) + ", got " + (secretValues ? detail::JsonKind(got) : detail::JsonGot(got)));
}

std::string ReadContext::ErrorText(std::string_view separator) const {
  std::string out;
  for (const auto& e : errors) {
    if (!out.empty()) out += separator;
    out += e;
  }
  return out;
}

// The first entry wins if a name is listed twice. The pointer leads into the entry vector, so
// adding another setting can invalidate it.
const FieldEntry* Fields::Find(std::string_view name) const {
  for (const auto& e : _entries) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

namespace {

// What follows a setting's name and a dot for each of its floats.
std::string_view MemberLetters(AnimationNames names) { return names == AnimationNames::Channels ? "rgba" : "xyzw"; }

}  // namespace

float* Fields::FindAnimated(std::string_view name) const {
  for (const auto& e : _entries) {
    // This is only a prefix test: "sizeScale" also starts with "size". What follows the name
    // decides, and a mismatch moves on to the next entry instead of giving up.
    if (e.animation == AnimationNames::None || !name.starts_with(e.name)) continue;
    const std::string_view rest = name.substr(e.name.size());
    if (e.ops->floats == 1) {
      if (rest.empty()) return static_cast<float*>(e.value);
      continue;
    }
    if (rest.size() != 2 || rest[0] != '.') continue;
    const std::size_t member = MemberLetters(e.animation).find(rest[1]);
    // For "color.a" the letter is at index 3, below 4 floats, so the fourth float is returned.
    // "size.z" on a two-float vector gives 2 and is refused, as is an unknown letter, because npos
    // is larger than any count.
    if (member < std::size_t{e.ops->floats}) return static_cast<float*>(e.value) + member;
  }
  return nullptr;
}

std::vector<std::string> Fields::AnimatedNames() const {
  std::vector<std::string> names;
  for (const auto& e : _entries) {
    if (e.animation == AnimationNames::None) continue;
    if (e.ops->floats == 1) {
      names.emplace_back(e.name);
      continue;
    }
    for (std::size_t i = 0; i < std::size_t{e.ops->floats}; ++i)
      names.push_back(std::string(e.name) + "." + MemberLetters(e.animation)[i]);
  }
  return names;
}

// Fields read before or after a bad key keep their new values, so a false result can leave the
// object partly updated.
bool ReadFields(const Fields& fields, const nlohmann::json& object, ReadContext& ctx, const char* ownerType,
                std::initializer_list<std::string_view> reserved) {
  if (!object.is_object()) {
    ctx.Expected("an object", object);
    return false;
  }
  bool ok = true;
  for (auto it = object.begin(); it != object.end(); ++it) {
    const std::string& key = it.key();
    if (std::find(reserved.begin(), reserved.end(), key) != reserved.end()) continue;
    const FieldEntry* e = fields.Find(key);
    // Outside saved records a null goes on to the field's reader, which may accept it (a reference
    // is cleared) or report it.
    if (ctx.savedRecord && (!e || it.value().is_null())) continue;
    ReadContext::At at(ctx, key);
    if (e) {
      // The read stands left of && so that it still runs after an earlier failure and its errors
      // are collected too.
      ok = e->ops->read(it.value(), e->value, ctx) && ok;
    } else {
      ctx.Fail(std::string("unknown setting '") + key + "' of " + ownerType);
      ok = false;
    }
  }
  return ok;
}

// Looks at key names only; the values are left to the caller.
bool CheckKeys(const nlohmann::json& object, std::span<const std::string_view> allowed, ReadContext& ctx,
               const char* ownerType) {
  if (!object.is_object()) {
    ctx.Expected("an object", object);
    return false;
  }
  bool ok = true;
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end()) continue;
    ReadContext::At at(ctx, it.key());
    ctx.Fail("unknown setting '" + it.key() + "' of " + ownerType);
    ok = false;
  }
  return ok;
}

// Entries are paired by position, not by name. Each field type has its own FieldOps table, so
// equal ops pointers mean that both values have the type the copy function casts to.
void CopyFields(const Fields& dst, const Fields& src) {
  const std::size_t n = std::min(dst.entries().size(), src.entries().size());
  for (std::size_t i = 0; i < n; ++i) {
    const FieldEntry& d = dst.entries()[i];
    const FieldEntry& s = src.entries()[i];
    if (d.ops != s.ops) continue;  // Reflect listed different things: skip rather than corrupt
    d.ops->copy(d.value, s.value);
  }
}

void RemapFields(const Fields& fields, const std::function<Object*(Object*)>& map) {
  for (const FieldEntry& e : fields.entries()) {
    if (e.ops->remap) e.ops->remap(e.value, map);
  }
}

namespace detail {

std::string JsonKind(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::object:
      return "an object";
    case nlohmann::json::value_t::array:
      return "a list";
    case nlohmann::json::value_t::string:
      return "a text";
    case nlohmann::json::value_t::boolean:
      return "true or false";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
      return "a number";
    default:
      return "an unexpected value";
  }
}

std::string JsonGot(const nlohmann::json& j) {
  constexpr std::size_t kLongestQuoted = 40;
  if (j.is_number()) return "a number " + j.dump();
  // The length is in bytes, not characters: 40 are still quoted, 41 give just "a text".
  if (j.is_string() && j.get_ref<const std::string&>().size() <= kLongestQuoted) {
    return "a text '" + j.get<std::string>() + "'";
  }
  return JsonKind(j);
}

bool ReadNumber(const nlohmann::json& j, double& out, ReadContext& ctx) {
  if (!j.is_number() || !std::isfinite(j.get<double>())) {
    ctx.Expected("a finite number", j);
    return false;
  }
  out = j.get<double>();
  return true;
}

// Accepts an exact, case-sensitive name or a whole number; 1.0 is refused because JSON holds it as
// a float.
std::int64_t ReadEnumIndex(const nlohmann::json& j, std::span<const std::string_view> names, ReadContext& ctx) {
  if (j.is_string()) {
    const auto it = std::find(names.begin(), names.end(), j.get_ref<const std::string&>());
    if (it != names.end()) return static_cast<std::int64_t>(it - names.begin());
  } else if (j.is_number_integer()) {
    // Unsigned values are compared as unsigned, since a huge one read as int64 could turn
    // negative. Signed ones are tested for below zero before the cast.
    const bool inRange = j.is_number_unsigned() ? j.get<std::uint64_t>() < names.size()
                                                : j.get<std::int64_t>() >= 0 &&
                                                      static_cast<std::uint64_t>(j.get<std::int64_t>()) < names.size();
    if (inRange) return j.get<std::int64_t>();
  }
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Three names A, B and C come out as "'A', 'B' or 'C'".
    if (i > 0) list += i + 1 == names.size() ? " or " : ", ";
    list += "'" + std::string(names[i]) + "'";
  }
  ctx.Expected(list + " (or its number from 0 to " + std::to_string(names.size() - 1) + ")", j);
  return -1;
}

// Stops at the first bad element, with the earlier ones already written: [1, "x", 3] sets out[0]
// and reports index 1. Callers that need all or nothing pass a temporary array.
bool ReadFloats(const nlohmann::json& j, float* out, int count, ReadContext& ctx) {
  if (!j.is_array() || static_cast<int>(j.size()) != count) {
    ctx.Expected("a list of " + std::to_string(count) + " numbers", j);
    return false;
  }
  for (int i = 0; i < count; ++i) {
    double d = 0;
    ctx.Push(static_cast<std::size_t>(i));
    const bool ok = ReadNumber(j[static_cast<std::size_t>(i)], d, ctx);
    // Pop comes before the early return, otherwise later errors would carry this index in their
    // path.
    ctx.Pop();
    if (!ok) return false;
    out[i] = static_cast<float>(d);
  }
  return true;
}

bool ReadColor(const nlohmann::json& j, glm::vec4& out, ReadContext& ctx) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    // sscanf alone would take signs and spaces inside the digits.
    const bool hexDigits = !s.empty() && std::all_of(s.begin() + 1, s.end(), [](char c) {
      return std::isxdigit(static_cast<unsigned char>(c)) != 0;
    });
    // Alpha starts at 255, so the six-digit form is opaque: "#FF8000" becomes about (1, 0.502, 0,
    // 1).
    unsigned r = 0, g = 0, b = 0, a = 255;
    // The size test is needed because sscanf ignores whatever follows the last pair it reads.
    const bool six = s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3;
    const bool eight = s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4;
    if (!hexDigits || (!six && !eight)) {
      ctx.Expected("a colour \"#RRGGBB\" or \"#RRGGBBAA\"", j);
      return false;
    }
    out = glm::vec4(r, g, b, a) / 255.0f;
    return true;
  }
  if (j.is_array() && j.size() == 3) {
    float f[3];
    if (!ReadFloats(j, f, 3, ctx)) return false;
    out = {f[0], f[1], f[2], 1.0f};
    return true;
  }
  // Anything that is neither a text nor a list of three ends up here, so its error asks for a list
  // of 4 numbers.
  float f[4];
  if (!ReadFloats(j, f, 4, ctx)) return false;
  out = {f[0], f[1], f[2], f[3]};
  return true;
}

bool ReadRefPath(const nlohmann::json& j, std::string& path, ReadContext& ctx) {
  // The contains test must come before the lookup: operator[] on a const json requires the key to
  // exist.
  if (!j.is_object() || j.size() != 1 || !j.contains("$ref") || !j["$ref"].is_string()) {
    ctx.Expected("a reference {\"$ref\": \"Path/To/Object\"}", j);
    return false;
  }
  path = j["$ref"].get<std::string>();
  return true;
}

// Without a running engine every name is refused, while an empty list still reads as a mask of 0.
// All bad names are reported, and out changes only if there were none.
bool ReadLayerMask(const nlohmann::json& j, LayerMask& out, ReadContext& ctx) {
  if (!j.is_array()) {
    ctx.Expected("a list of layer names", j);
    return false;
  }
  // The names are the running engine's: the game names its own layers when it registers.
  Engine* engine = Engine::TryGet();
  std::uint32_t bits = 0;
  bool ok = true;
  for (std::size_t i = 0; i < j.size(); ++i) {
    ReadContext::At at(ctx, i);
    const int layer = j[i].is_string() && engine ? engine->layers().Index(j[i].get<std::string>()) : -1;
    if (layer < 0) {
      ctx.Expected("the name of a layer", j[i]);
      ok = false;
      continue;
    }
    // Layers 0 and 3 give 1 | 8 = 9; naming a layer twice changes nothing. The shift needs an
    // index below 32.
    bits |= 1u << layer;
  }
  if (ok) out.bits = bits;
  return ok;
}

// The target must really be a Ref<GameObject>, as the cast is unchecked. Any object fits, so this
// cannot fail the way a component reference does when the object lacks that component.
bool AssignGameObject(void* target, GameObject& object) {
  *static_cast<Ref<GameObject>*>(target) = &object;
  return true;
}

}  // namespace detail
}  // namespace engine
