#pragma once

#include <string_view>

namespace game {

/// The designer operations of anything that opens and closes: calls `open` for "Open" and `close`
/// for "Close", and answers whether the name was one of them.
template <class Open, class Close>
bool InvokeOpenClose(std::string_view name, Open open, Close close) {
  if (name == "Open") {
    open();
  } else if (name == "Close") {
    close();
  } else {
    return false;
  }
  return true;
}

}  // namespace game
