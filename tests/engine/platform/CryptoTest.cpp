/*
 * Checks AES-256-CBC and Base64 against published vectors, round trips and malformed input. The
 * functions return a result holding either a value or an error text, and the failure tests compare
 * only the kind in front of the colon, which leaves the rest of the message free to change.
 */
#include "engine/platform/Crypto.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

// Turns two hex digits at a time into one byte; a single digit left at the end is ignored.
std::string FromHex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

// AES-256 takes a key of 32 bytes and CBC an IV of 16; the characters are used as raw bytes.
const std::string kKey = "0123456789abcdef0123456789ABCDEF";
const std::string kIv = "fedcba9876543210";

TEST(CryptoTest, MatchesThePublishedAes256CbcVector) {
  // NIST SP 800-38A, F.2.5 (CBC-AES256.Encrypt), first block; PKCS#7 then adds a block.
  const std::string key = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
  const std::string iv = FromHex("000102030405060708090a0b0c0d0e0f");
  const auto cipher = Crypto::EncryptAes256Cbc(FromHex("6bc1bee22e409f96e93d7e117393172a"), key, iv);
  ASSERT_TRUE(cipher.ok()) << cipher.error();
  // The 16 input bytes fill a block, so PKCS#7 adds a whole one: 32 bytes, of which the first 16
  // match the vector.
  ASSERT_EQ(cipher.value().size(), 32u);
  EXPECT_EQ(cipher.value().substr(0, 16), FromHex("f58c4c04d6e5f1ba779eabfb5f7bfbd6"));
}

TEST(CryptoTest, PaddingAlwaysAddsUpToTheNextWholeBlock) {
  for (const std::size_t length : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 100u}) {
    const std::string plain(length, 'x');
    const auto cipher = Crypto::EncryptAes256Cbc(plain, kKey, kIv);
    ASSERT_TRUE(cipher.ok());
    // 15 bytes give 16, but 16 give 32, because padding is at least one byte.
    EXPECT_EQ(cipher.value().size(), 16 * (length / 16 + 1)) << length;
    const auto back = Crypto::DecryptAes256Cbc(cipher.value(), kKey, kIv);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back.value(), plain);
  }
}

TEST(CryptoTest, DecryptionNamesWhyItFailed) {
  const std::string cipher = Crypto::EncryptAes256Cbc("{\"score\": 12}", kKey, kIv).value();
  struct Case {
    const char* name;
    std::string input;
    std::string key;
    const char* kind;
  };
  // 15 bytes are not a whole block. Empty input is a multiple of 16 and passes that check, but has
  // no padding to read. The wrong key differs in its last letter only.
  const Case cases[] = {
      {"cut off", cipher.substr(0, 15), kKey, "BlockLengthError"},
      {"empty", "", kKey, "PaddingError"},
      {"wrong key", cipher, "0123456789abcdef0123456789ABCDEX", "PaddingError"},
      {"short key", cipher, "short", "ArgumentError"},
  };
  for (const Case& c : cases) {
    const auto result = Crypto::DecryptAes256Cbc(c.input, c.key, kIv);
    ASSERT_FALSE(result.ok()) << c.name;
    EXPECT_THAT(result.error(), ::testing::StartsWith(std::string(c.kind) + ": ")) << c.name;
  }
}

TEST(CryptoTest, Base64FollowsRfc4648) {
  // The lengths from 0 to 6 cover all three padding forms; the last pair yields '/', the final
  // character of the alphabet.
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xff\xfe", "//4="},
  };
  for (const auto& [bytes, text] : vectors) {
    EXPECT_EQ(Crypto::Base64Encode(bytes), text);
    const auto decoded = Crypto::Base64Decode(text);
    ASSERT_TRUE(decoded.ok()) << text;
    EXPECT_EQ(decoded.value(), bytes);
  }
  // Spaces and line breaks are skipped, as in wrapped text.
  EXPECT_EQ(Crypto::Base64Decode(" Zm9v\r\nYmFy\n").value(), "foobar");
}

TEST(CryptoTest, Base64RejectsWhatIsNotBase64) {
  // Covers missing or excess padding, data after padding, and characters outside the alphabet.
  for (const char* text : {"Zg=", "Zg", "Z===", "Zg=a", "Zm9v!A==", "====", "Zm?v", "Zg==Zg=="}) {
    const auto decoded = Crypto::Base64Decode(text);
    ASSERT_FALSE(decoded.ok()) << text;
    EXPECT_THAT(decoded.error(), ::testing::StartsWith("Base64Error: ")) << text;
  }
}

}  // namespace
}  // namespace engine
