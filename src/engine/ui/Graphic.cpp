#include "engine/ui/Graphic.h"

#include "engine/core/Fields.h"

namespace engine {

void Graphic::ReflectGraphic(Fields& f) { f("color", color)("raycastTarget", raycastTarget); }

float* Graphic::FindFloatProperty(std::string_view name) {
  if (name == "color.r") return &color.r;
  if (name == "color.g") return &color.g;
  if (name == "color.b") return &color.b;
  if (name == "color.a") return &color.a;
  return nullptr;
}

}  // namespace engine
