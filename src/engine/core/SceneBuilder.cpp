/*
 * Turns a parsed JSON document into game objects: an entry is created or cloned from a template,
 * then its own keys, its components and its children are applied in that order. Content errors
 * collect in the shared _ctx, whose pushed keys and indices give the path an error reports, so a
 * Push needs its Pop on each way out. References wait in _ctx as fixups until the whole tree
 * stands, which lets an object refer to one built later; ResolveRefs then looks them up.
 */
#include "engine/core/SceneBuilder.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/CloneHierarchy.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// What a variant's or a dressing's component entry changes: the first of its type on the object.
Component* FirstOfType(const GameObject& object, std::string_view type) {
  for (const auto& existing : object.components()) {
    if (existing->TypeName() == type) return existing.get();
  }
  return nullptr;
}

// Keys that ReadObjectHeader does not report as unknown. The last three have no branch there
// because other methods read them; a new key that is read elsewhere must be added here, or entries
// using it become errors.
constexpr std::string_view kObjectKeys[] = {"name",      "tag",        "layer",    "active",
                                            "transform", "components", "children", "$template"};
}  // namespace

// Applies just the keys present, so on a clone or a merged child whatever the entry leaves out
// keeps its value. After a bad value the loop goes on, so one run can list several errors. The
// callers here ignore the result and rely on the errors held in _ctx.
bool SceneBuilder::ReadObjectHeader(const nlohmann::json& json, GameObject& object) {
  bool ok = true;
  for (auto it = json.begin(); it != json.end(); ++it) {
    const std::string& key = it.key();
    const nlohmann::json& v = it.value();
    _ctx.Push(key);
    if (key == "name") {
      if (v.is_string())
        object.SetName(v.get<std::string>());
      else {
        _ctx.Expected("a text", v);
        ok = false;
      }
    } else if (key == "tag") {
      if (v.is_string())
        object.SetTag(v.get<std::string>());
      else {
        _ctx.Expected("a text", v);
        ok = false;
      }
    } else if (key == "layer") {
      // Starts out of range so that a value that is neither a text nor an integer, such as true or
      // 2.5, ends in the same error as 32.
      int layer = -1;
      if (v.is_string())
        layer = Engine::Get().layers().Index(v.get<std::string>());
      else if (v.is_number_integer())
        layer = v.get<int>();
      if (layer < 0 || layer > 31) {
        _ctx.Expected("a layer name or a number from 0 to 31", v);
        ok = false;
      } else
        object.SetLayer(layer);
    } else if (key == "active") {
      if (v.is_boolean())
        object.SetActiveSilently(v.get<bool>());
      else {
        _ctx.Expected("true or false", v);
        ok = false;
      }
    } else if (key == "transform") {
      // Seeded with the current transform because all three are written back below: with a
      // "position" alone, rotation and scale go back as they were.
      glm::vec3 position = object.transform().localPosition();
      glm::quat rotation = object.transform().localRotation();
      glm::vec3 scale = object.transform().localScale();
      Fields f;
      f("position", position)("rotation", rotation)("scale", scale);
      ok = ReadFields(f, v, _ctx, "transform") && ok;
      object.transform().SetLocalPositionAndRotation(position, rotation);
      object.transform().SetLocalScale(scale);
    } else if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), key) == std::end(kObjectKeys)) {
      _ctx.Fail("unknown object key '" + key + "'");
      ok = false;
    }
    _ctx.Pop();
  }
  return ok;
}

// With modifyExisting, an entry goes to the first component of its type, and a new one is made if
// there is none; two entries of one type then change the same component. Without it, each entry
// adds its own. A bad entry is skipped and the rest are still read.
void SceneBuilder::ReadComponents(const nlohmann::json& list, GameObject& object, bool modifyExisting) {
  if (!list.is_array()) {
    _ctx.Expected("a list of components", list);
    return;
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    const nlohmann::json& c = list[i];
    _ctx.Push(i);
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
      _ctx.Fail("a component needs a \"type\"");
      _ctx.Pop();
      continue;
    }
    const std::string type = c["type"].get<std::string>();
    Component* target = modifyExisting ? FirstOfType(object, type) : nullptr;
    if (!target) {
      std::unique_ptr<Component> made = _registry.Create(type);
      if (!made) {
        // The extra level makes the error point at the "type" value, so this branch pops twice:
        // the key and the list index.
        _ctx.Push("type");
        _ctx.Fail("unknown component type '" + type + "'");
        _ctx.Pop();
        _ctx.Pop();
        continue;
      }
      target = object.AddComponent(std::move(made), false);
    }
    if (c.contains("enabled")) {
      if (c["enabled"].is_boolean())
        target->SetEnabledSilently(c["enabled"].get<bool>());
      else {
        _ctx.Push("enabled");
        _ctx.Expected("true or false", c["enabled"]);
        _ctx.Pop();
      }
    }
    Fields f;
    target->Reflect(f);
    ReadFields(f, c, _ctx, target->TypeName(), {"type", "enabled"});
    _ctx.Pop();
  }
}

// Returns null if the entry is not an object or its template cannot be loaded, before this method
// has added anything to the scene. Later errors still return the object, so a non-null result does
// not mean the entry was read without errors.
GameObject* SceneBuilder::BuildObject(const nlohmann::json& json, Scene& scene, Transform* parent) {
  if (!json.is_object()) {
    _ctx.Expected("an object", json);
    return nullptr;
  }
  GameObject* object = nullptr;
  const bool fromTemplate = json.contains("$template");
  if (fromTemplate) {
    _ctx.Push("$template");
    const nlohmann::json& name = json["$template"];
    if (!name.is_string()) {
      _ctx.Expected("a template name", name);
      _ctx.Pop();
      return nullptr;
    }
    auto tmpl = _ctx.assets->Load<Template>(name.get<std::string>());
    if (!tmpl) {
      _ctx.Fail(tmpl.error());
      _ctx.Pop();
      return nullptr;
    }
    _ctx.Pop();
    object = CloneHierarchy(tmpl.value()->root(), scene, parent);
  } else {
    object = scene.CreateObject("GameObject", parent);
  }
  ReadObjectHeader(json, *object);
  if (json.contains("components")) {
    _ctx.Push("components");
    ReadComponents(json["components"], *object, fromTemplate);
    _ctx.Pop();
  }
  ReadChildren(json, scene, *object, fromTemplate);
  return object;
}

namespace {

// A merge entry may name a template whose root dresses the object it changes, before the entry's
// own settings: the root's tag, layer and components (its settings copied onto the first component
// of each type, or a copy added). Parts of a template that share settings then write them once.
// The dressing template has no children: it lends settings, not objects.
void DressFromTemplate(const nlohmann::json& name, GameObject& object, ReadContext& ctx) {
  ReadContext::At at(ctx, "$template");
  if (!name.is_string()) {
    ctx.Expected("a template name", name);
    return;
  }
  auto tmpl = ctx.assets->Load<Template>(name.get<std::string>());
  if (!tmpl) {
    ctx.Fail(tmpl.error());
    return;
  }
  const GameObject& source = tmpl.value()->root();
  if (!source.transform().children().empty()) {
    ctx.Fail("template '" + name.get<std::string>() + "' has children, so it cannot dress an object that exists");
    return;
  }
  // Overwrites tag and layer without condition; MergeObject runs afterwards, so the entry's own
  // "tag" and "layer" still win.
  object.SetTag(source.tag());
  object.SetLayer(source.layer());
  // References to the dressing template's root or its components point at the dressed object.
  std::map<const Object*, Object*> map{{&source, &object}};
  std::vector<Component*> dressed;
  for (const auto& c : source.components()) {
    if (c->destroying()) continue;
    Component* target = FirstOfType(object, c->TypeName());
    if (!target) target = object.AddComponent(c->NewOfSameType(), false);
    CopyComponentSettings(*c, *target);
    map[c.get()] = target;
    dressed.push_back(target);
  }
  // Runs after the loop because a copied setting may refer to a component dressed later: if A
  // refers to B and B comes second, B is not in the map yet while A is copied.
  PointReferencesThrough(map, dressed);
}

}  // namespace

// mergeByName is true below a clone or a merged child. It is false for a plain object, where two
// children of the same name are both built.
void SceneBuilder::ReadChildren(const nlohmann::json& json, Scene& scene, GameObject& object, bool mergeByName) {
  if (!json.contains("children")) return;
  _ctx.Push("children");
  const nlohmann::json& children = json["children"];
  if (!children.is_array()) {
    _ctx.Expected("a list of objects", children);
    _ctx.Pop();
    return;
  }
  for (std::size_t i = 0; i < children.size(); ++i) {
    _ctx.Push(i);
    const nlohmann::json& child = children[i];
    Transform* existing = nullptr;
    if (mergeByName && child.is_object() && child.contains("name") && child["name"].is_string()) {
      // Looked up anew for each entry, so an entry can also match a child that an earlier entry of
      // this list added.
      existing = object.transform().Find(child["name"].get<std::string>());
    }
    if (existing) {
      if (child.contains("$template")) DressFromTemplate(child["$template"], existing->gameObject(), _ctx);
      MergeObject(child, scene, existing->gameObject());
    } else {
      BuildObject(child, scene, &object.transform());
    }
    _ctx.Pop();
  }
  _ctx.Pop();
}

// The entry's "$template" is not read here, because ReadChildren has already applied it. Merging
// carries on downward, which lets nested entries reach the inner parts of a clone.
void SceneBuilder::MergeObject(const nlohmann::json& json, Scene& scene, GameObject& object) {
  ReadObjectHeader(json, object);
  if (json.contains("components")) {
    _ctx.Push("components");
    ReadComponents(json["components"], object, true);
    _ctx.Pop();
  }
  ReadChildren(json, scene, object, true);
}

// The find function decides what a path is relative to. A path that leads nowhere, or to an object
// without the wanted type, is reported where it was read, and the remaining fixups still run.
void SceneBuilder::ResolveRefs(const std::function<GameObject*(std::string_view)>& find) {
  for (const RefFixup& f : _ctx.fixups) {
    GameObject* target = find(f.path);
    if (!target) {
      _ctx.FailAt(f.jsonPath, "no object at reference path '" + f.path + "'");
      continue;
    }
    if (!f.assign(f.target, *target)) {
      _ctx.FailAt(f.jsonPath, "object '" + f.path + "' has no " + f.typeName);
    }
  }
  _ctx.fixups.clear();
  // A check belongs to the document it was read from, so a template's calls are checked once,
  // when the template loads, and not again in each copy; a variant that rewrites a call is
  // checked where it rewrote it.
  for (const RefCheck& c : _ctx.checks) {
    const GameObject* target = find(c.path);
    if (!target) continue;  // already an error above
    const std::string problem = c.check(*target);
    if (!problem.empty()) _ctx.FailAt(c.jsonPath, problem);
  }
  _ctx.checks.clear();
}

// Null means no root could be made. A root can also come back with errors in _ctx, so callers need
// ok() as well.
GameObject* SceneBuilder::BuildTemplate(const nlohmann::json& json, Scene& scene) {
  GameObject* root = BuildObject(json, scene, nullptr);
  if (!root) return nullptr;
  ResolveRefs([root](std::string_view path) -> GameObject* {
    // {"$ref": ""} is the template's own root: the path of a transform to itself is empty.
    Transform* t = root->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
  });
  return root;
}

bool SceneBuilder::BuildScene(const nlohmann::json& json, Scene& scene) {
  if (!json.is_object()) {
    _ctx.Fail("a scene is an object {\"name\": …, \"objects\": […]}");
    return false;
  }
  // Unknown keys are reported but the objects are still built, so their errors show up in the same
  // run. "name" is accepted here and not read.
  for (auto it = json.begin(); it != json.end(); ++it) {
    if (it.key() != "name" && it.key() != "objects") {
      _ctx.Push(it.key());
      _ctx.Fail("unknown scene key '" + it.key() + "'");
      _ctx.Pop();
    }
  }
  if (json.contains("objects")) {
    _ctx.Push("objects");
    const nlohmann::json& objects = json["objects"];
    if (!objects.is_array()) {
      _ctx.Expected("a list of objects", objects);
    } else {
      for (std::size_t i = 0; i < objects.size(); ++i) {
        _ctx.Push(i);
        BuildObject(objects[i], scene, nullptr);
        _ctx.Pop();
      }
    }
    _ctx.Pop();
  }
  ResolveRefs([&scene](std::string_view path) { return scene.Find(path); });
  return _ctx.ok();
}

}  // namespace engine
