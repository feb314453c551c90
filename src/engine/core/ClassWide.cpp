#include "engine/core/ClassWide.h"

namespace engine::detail {
namespace {

// Constant-initialised, so it is ready before any class-wide value links itself in during the
// dynamic initialisation of statics, whatever order the translation units run in.
constinit ClassWideBase* g_first = nullptr;

}  // namespace

ClassWideBase::ClassWideBase(Reset reset) : _reset(reset), _next(g_first) { g_first = this; }

ClassWideBase::~ClassWideBase() {
  for (ClassWideBase** link = &g_first; *link; link = &(*link)->_next) {
    if (*link == this) {
      *link = _next;
      return;
    }
  }
}

void ResetClassWideState() {
  for (ClassWideBase* value = g_first; value; value = value->_next) value->_reset(*value);
}

}  // namespace engine::detail
