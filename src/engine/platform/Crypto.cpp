/*
 * Encrypts and decrypts whole buffers with AES-256-CBC and converts bytes to and from Base64, all
 * through OpenSSL. Both cipher directions check their key and initialisation vector sizes and then
 * go through Run; decryption also checks the ciphertext length first, so that each kind of bad
 * input gets its own error. Nothing is kept between calls except OpenSSL's error queue, which the
 * failure paths empty.
 */
#include "engine/platform/Crypto.h"

#include <memory>
#include <optional>

#include <openssl/err.h>
#include <openssl/evp.h>

namespace engine {
namespace {

struct ContextDeleter {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter>;

const unsigned char* Bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

// Reports the oldest entry of OpenSSL's error queue, if there is one, and then empties the queue
// so that leftovers cannot turn up in the message of a later, unrelated failure.
Error OpenSslFailure(std::string_view what) {
  std::string message(what);
  if (const unsigned long code = ERR_get_error(); code != 0) {
    char reason[256];
    ERR_error_string_n(code, reason, sizeof reason);
    message += " (";
    message += reason;
    message += ")";
  }
  ERR_clear_error();
  return Error{"CipherError: " + message};
}

// EVP takes bare pointers and reads as many bytes as the cipher needs, so the sizes must be
// checked before Run. Returns nullopt when both are right.
std::optional<Error> CheckSettings(std::string_view key, std::string_view iv) {
  if (key.size() != Crypto::kKeySize) {
    return Error{"ArgumentError: the key must be 32 bytes, not " + std::to_string(key.size())};
  }
  if (iv.size() != Crypto::kIvSize) {
    return Error{"ArgumentError: the initialisation vector must be 16 bytes, not " + std::to_string(iv.size())};
  }
  return std::nullopt;
}

// Both directions share one shape: set up, one update, the final block.
Result<std::string> Run(bool encrypt, std::string_view input, std::string_view key, std::string_view iv) {
  Context context(EVP_CIPHER_CTX_new());
  if (!context) return OpenSslFailure("cannot create a cipher context");
  if (EVP_CipherInit_ex2(context.get(), EVP_aes_256_cbc(), Bytes(key), Bytes(iv), encrypt ? 1 : 0, nullptr) != 1) {
    return OpenSslFailure("cannot set up AES-256-CBC");
  }
  // Padding can add up to one block, hence the extra 16 bytes. Encrypting 20 bytes: the update
  // writes 16, the final call 16 more, and the 36-byte buffer is cut to 32.
  std::string output(input.size() + Crypto::kBlockSize, '\0');
  auto* out = reinterpret_cast<unsigned char*>(output.data());
  int written = 0;
  const int length = static_cast<int>(input.size());
  if (EVP_CipherUpdate(context.get(), out, &written, Bytes(input), length) != 1) {
    return OpenSslFailure("the cipher failed");
  }
  int last = 0;
  if (EVP_CipherFinal_ex(context.get(), out + written, &last) != 1) {
    // When decrypting, a failure at the last block is reported as bad padding with a fixed
    // message, so the queued OpenSSL reason is dropped here instead of being read.
    if (!encrypt) {
      ERR_clear_error();
      return Error{"PaddingError: Padding is invalid and cannot be removed."};
    }
    return OpenSslFailure("the cipher failed at the last block");
  }
  output.resize(static_cast<std::size_t>(written + last));
  return output;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool InAlphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

Result<std::string> Crypto::EncryptAes256Cbc(std::string_view plain, std::string_view key, std::string_view iv) {
  if (auto bad = CheckSettings(key, iv)) return *bad;
  return Run(true, plain, key, iv);
}

Result<std::string> Crypto::DecryptAes256Cbc(std::string_view cipher, std::string_view key, std::string_view iv) {
  if (auto bad = CheckSettings(key, iv)) return *bad;
  if (cipher.size() % kBlockSize != 0) {
    return Error{std::string("BlockLengthError: The input data is not a complete block (") +
                 std::to_string(cipher.size()) + " bytes)."};
  }
  // A padded text is never empty, so no bytes at all cannot hold valid padding.
  if (cipher.empty()) return Error{"PaddingError: Padding is invalid and cannot be removed."};
  return Run(false, cipher, key, iv);
}

std::string Crypto::Base64Encode(std::string_view bytes) {
  // Four characters for every started group of three bytes, plus one for the NUL that
  // EVP_EncodeBlock appends. For 5 bytes that is 4 × 2 + 1 = 9; the returned length, 8, leaves out
  // the NUL, and the resize removes it.
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int length =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), Bytes(bytes), static_cast<int>(bytes.size()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

Result<std::string> Crypto::Base64Decode(std::string_view text) {
  // EVP_DecodeBlock accepts more than RFC 4648 allows and keeps the bytes of the padding, so the
  // text is checked and trimmed here first.
  std::string compact;
  compact.reserve(text.size());
  for (const char c : text) {
    if (!IsSpace(c)) compact.push_back(c);
  }
  const Error invalid{
      "Base64Error: The input is not a valid Base-64 string as it contains a non-base 64 "
      "character, more than two padding characters, or an illegal character among the padding "
      "characters."};
  // Counted after white space is gone, so line breaks do not affect the length check.
  if (compact.size() % 4 != 0) {
    return Error{"Base64Error: The length of the Base-64 text (" + std::to_string(compact.size()) +
                 " characters) is not a multiple of 4."};
  }
  std::size_t padding = 0;
  // Counts at most two trailing "=". A third one, or one further forward, is left for the alphabet
  // check below, which rejects it.
  while (padding < 2 && padding < compact.size() && compact[compact.size() - 1 - padding] == '=') {
    ++padding;
  }
  for (std::size_t i = 0; i + padding < compact.size(); ++i) {
    if (!InAlphabet(compact[i])) return invalid;
  }
  if (compact.empty()) return std::string();
  // Every four characters decode to three bytes, with padding decoded as zero bytes. "QQ==" gives
  // 3 bytes, and cutting the 2 for its padding leaves the single byte "A".
  std::string bytes(compact.size() / 4 * 3, '\0');
  const int length =
      EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()), Bytes(compact), static_cast<int>(compact.size()));
  if (length < 0 || static_cast<std::size_t>(length) != bytes.size()) return invalid;
  bytes.resize(bytes.size() - padding);
  return bytes;
}

}  // namespace engine
