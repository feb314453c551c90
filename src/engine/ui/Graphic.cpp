/*
 * Binds the colour and raycast fields that derived graphics share.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Fields.h"

namespace engine {

void Graphic::ReflectGraphic(Fields& f) { f.AnimatedColour("color", color)("raycastTarget", raycastTarget); }

}  // namespace engine
