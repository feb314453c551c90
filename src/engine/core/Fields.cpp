#include "engine/core/Fields.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/GameObject.h"

namespace engine {

std::string ReadContext::path() const {
  if (_path.empty()) return "/";
  std::string out;
  for (const auto& p : _path) out += p;
  return out;
}

void ReadContext::Fail(std::string_view message) { errors.push_back(file + ": " + path() + ": " + std::string(message)); }

std::string ReadContext::ErrorText() const {
  std::string out;
  for (const auto& e : errors) {
    if (!out.empty()) out += '\n';
    out += e;
  }
  return out;
}

const FieldEntry* Fields::Find(std::string_view name) const {
  for (const auto& e : _entries) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

bool ReadFields(const Fields& fields, const nlohmann::json& object, ReadContext& ctx, const char* ownerType,
                std::initializer_list<std::string_view> reserved) {
  if (!object.is_object()) {
    ctx.Fail("expected an object, got " + detail::JsonKind(object));
    return false;
  }
  bool ok = true;
  for (auto it = object.begin(); it != object.end(); ++it) {
    const std::string& key = it.key();
    if (std::find(reserved.begin(), reserved.end(), key) != reserved.end()) continue;
    ctx.Push(key);
    if (const FieldEntry* e = fields.Find(key)) {
      ok = e->ops->read(it.value(), e->value, ctx) && ok;
    } else {
      ctx.Fail(std::string("unknown setting '") + key + "' of " + ownerType);
      ok = false;
    }
    ctx.Pop();
  }
  return ok;
}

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
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::array: return "a list";
    case nlohmann::json::value_t::string: return "a text";
    case nlohmann::json::value_t::boolean: return "true or false";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: return "a number";
    default: return "an unexpected value";
  }
}

bool ReadNumber(const nlohmann::json& j, double& out, ReadContext& ctx) {
  if (!j.is_number()) {
    ctx.Fail("expected a number, got " + JsonKind(j));
    return false;
  }
  out = j.get<double>();
  if (!std::isfinite(out)) {
    ctx.Fail("number is not finite");
    return false;
  }
  return true;
}

bool ReadFloats(const nlohmann::json& j, float* out, int count, ReadContext& ctx) {
  if (!j.is_array() || static_cast<int>(j.size()) != count) {
    ctx.Fail("expected a list of " + std::to_string(count) + " numbers, got " + JsonKind(j));
    return false;
  }
  for (int i = 0; i < count; ++i) {
    double d = 0;
    ctx.Push(static_cast<std::size_t>(i));
    const bool ok = ReadNumber(j[static_cast<std::size_t>(i)], d, ctx);
    ctx.Pop();
    if (!ok) return false;
    out[i] = static_cast<float>(d);
  }
  return true;
}

bool ReadColor(const nlohmann::json& j, glm::vec4& out, ReadContext& ctx) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    unsigned r = 0, g = 0, b = 0, a = 255;
    const bool six = s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3;
    const bool eight = s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4;
    if (!six && !eight) {
      ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got '" + s + "'");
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
  float f[4];
  if (!ReadFloats(j, f, 4, ctx)) return false;
  out = {f[0], f[1], f[2], f[3]};
  return true;
}

bool ReadRefPath(const nlohmann::json& j, std::string& path, ReadContext& ctx) {
  if (!j.is_object() || j.size() != 1 || !j.contains("$ref") || !j["$ref"].is_string()) {
    ctx.Fail("expected a reference {\"$ref\": \"Path/To/Object\"}, got " + JsonKind(j));
    return false;
  }
  path = j["$ref"].get<std::string>();
  return true;
}

bool AssignGameObject(void* target, GameObject& object) {
  *static_cast<Ref<GameObject>*>(target) = &object;
  return true;
}

}  // namespace detail
}  // namespace engine
