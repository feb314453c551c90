#pragma once

#include <cctype>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace testing_support {

/// A table case's readable words as a test name gtest accepts (letters, digits, underscores):
/// each word starts with a capital and the words run together, except that two numbers keep an
/// underscore between them, so "slow motion at 0.2" reads SlowMotionAt0_2.
inline std::string CaseName(std::string_view words) {
  std::string out;
  bool newWord = true;
  for (const char ch : words) {
    const auto c = static_cast<unsigned char>(ch);
    if (!std::isalnum(c)) {
      newWord = true;
      continue;
    }
    if (newWord && std::isdigit(c) && !out.empty() && std::isdigit(static_cast<unsigned char>(out.back()))) out += '_';
    out += static_cast<char>(newWord ? std::toupper(c) : c);
    newWord = false;
  }
  return out;
}

/// The name generator of a table whose cases carry a `name` field (the fourth argument of
/// INSTANTIATE_TEST_SUITE_P). gtest itself refuses a name that is empty or given twice.
struct ByName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return CaseName(info.param.name);
  }
};

}  // namespace testing_support
