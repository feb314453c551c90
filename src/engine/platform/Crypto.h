#pragma once

#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

/// AES-256-CBC with PKCS#7 padding and standard Base64, through OpenSSL's EVP interface. Byte
/// buffers are std::string (any byte value). An error's message starts with its kind and a colon
/// ("PaddingError: …"), so a log line says what went wrong:
/// - "ArgumentError": a key that is not 32 bytes or an initialisation vector that is not 16;
/// - "Base64Error": text that is not standard Base64;
/// - "BlockLengthError": ciphertext that is not a whole number of 16-byte blocks;
/// - "PaddingError": a last block whose padding is not PKCS#7 (the usual sign of the wrong key);
/// - "CipherError": OpenSSL itself failed.
class Crypto {
 public:
  static constexpr std::size_t kKeySize = 32;
  static constexpr std::size_t kIvSize = 16;
  static constexpr std::size_t kBlockSize = 16;

  /// 16 × (floor(n / 16) + 1) bytes for n bytes of input: a full padding block when n is a
  /// multiple of 16.
  static Result<std::string> EncryptAes256Cbc(std::string_view plain, std::string_view key, std::string_view iv);
  static Result<std::string> DecryptAes256Cbc(std::string_view cipher, std::string_view key, std::string_view iv);

  /// RFC 4648 alphabet with "=" padding, one line, no line breaks.
  static std::string Base64Encode(std::string_view bytes);
  /// Strict RFC 4648 with "=" padding; white space anywhere is skipped, as text editors and
  /// command-line tools add line breaks.
  static Result<std::string> Base64Decode(std::string_view text);
};

}  // namespace engine
