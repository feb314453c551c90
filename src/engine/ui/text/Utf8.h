#pragma once

#include <string>
#include <string_view>

namespace engine::utf8 {

/// Decodes UTF-8. Malformed sequences, overlong forms, surrogates and values past U+10FFFF each
/// become one U+FFFD, so a bad translation shows a visible box instead of cutting the label short.
std::u32string Decode(std::string_view text);

/// Encodes code points as UTF-8; invalid code points become U+FFFD.
std::string Encode(std::u32string_view text);

}  // namespace engine::utf8
