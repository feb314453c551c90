#include "ArabicForms.h"

#include <ostream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/ui/text/Utf8.h"
#include "support/CaseNames.h"

namespace {

struct FormCase {
  const char* name;
  std::u32string text;
  std::u32string stored;
};

void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class ArabicStoredFormTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(ArabicStoredFormTest, JoinsEachLetterByItsNeighbours) {
  EXPECT_EQ(tools::ArabicStoredForm(GetParam().text), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(
    Words, ArabicStoredFormTest,
    ::testing::Values(
        // meem initial, hah and meem medial, dal final
        FormCase{"joined on both sides", U"\u0645\u062D\u0645\u062F", U"\uFEE3\uFEA4\uFEE4\uFEAA"},
        // beh initial, alef final; the alef joins nothing after it, so the last beh stands alone
        FormCase{"alef breaks the word", U"\u0628\u0627\u0628", U"\uFE91\uFE8E\uFE8F"},
        // waw, reh and dal only join what comes before them
        FormCase{"right joining letters only", U"\u0648\u0631\u062F", U"\uFEED\uFEAD\uFEA9"},
        // seen initial, lam with alef as one final ligature, meem alone after it
        FormCase{"lam alef ligature", U"\u0633\u0644\u0627\u0645", U"\uFEB3\uFEFC\uFEE1"},
        FormCase{"lam alef alone", U"\u0644\u0627", U"\uFEFB"},
        // alef, then lam with hamza-alef after a letter that does not join on: isolated ligature
        FormCase{"lam hamza alef after alef", U"\u0627\u0644\u0623\u0648\u0644", U"\uFE8D\uFEF7\uFEED\uFEDD"},
        FormCase{"lam madda alef and hamza below", U"\u0628\u0644\u0622 \u0644\u0625", U"\uFE91\uFEF6 \uFEF9"},
        // kaf initial, reh final, teh marbuta alone; the space and the digit stay
        FormCase{"space and digits break joining", U"\u0643\u0631\u0629 3", U"\uFEDB\uFEAE\uFE93 3"},
        // a fatha between beh and alef neither joins nor breaks them, and is kept
        FormCase{"harakat are transparent", U"\u0628\u064E\u0627\u0628", U"\uFE91\u064E\uFE8E\uFE8F"},
        // a shadda between lam and alef still makes the ligature, written after it
        FormCase{"mark inside lam alef", U"\u0644\u0651\u0627", U"\uFEFB\u0651"},
        // hamza joins neither side: the yeh after it starts again
        FormCase{"hamza stands alone", U"\u0645\u0627\u0621\u064A", U"\uFEE3\uFE8E\uFE80\uFEF1"},
        FormCase{"alef maksura medial", U"\u0628\u0649\u0628", U"\uFE91\uFBE9\uFE90"},
        FormCase{"placeholder kept", U"\u062C\u0627\u0626\u0632\u0629 {seconds}",
                 U"\uFE9F\uFE8E\uFE8B\uFEB0\uFE93 {seconds}"},
        FormCase{"non joiner splits and is dropped", U"\u0628\u200C\u0628", U"\uFE8F\uFE8F"},
        FormCase{"tatweel joins both sides", U"\u0628\u0640\u0628", U"\uFE91\u0640\uFE90"},
        FormCase{"latin untouched", U"Tumble 2", U"Tumble 2"}),
    testing_support::ByName{});

TEST(ArabicStoredFormLines, WritesEveryLineAndKeepsAMalformedOneWithAMessage) {
  std::istringstream in(engine::utf8::Encode(U"\u0644\u0627\n") + "bad \xC3(\n" +
                        engine::utf8::Encode(U"\u0628\u0627\n"));
  std::ostringstream out, errors;
  EXPECT_FALSE(tools::WriteArabicStoredForms(in, out, errors));
  EXPECT_EQ(out.str(), engine::utf8::Encode(U"\uFEFB\n") + "bad \xC3(\n" + engine::utf8::Encode(U"\uFE91\uFE8E\n"));
  EXPECT_EQ(errors.str(), "arabic_forms: line 2 is not valid UTF-8; written back unchanged\n");
}

TEST(ArabicStoredFormLines, WarnsOfANumberTheGameWouldShowBackwardsButNotOfAPlaceholder) {
  std::istringstream in(engine::utf8::Encode(U"\u0645\u0631\u0629 100\n\u0645\u0631\u0629 {count} 5\n"));
  std::ostringstream out, errors;
  EXPECT_TRUE(tools::WriteArabicStoredForms(in, out, errors));
  EXPECT_EQ(out.str(), engine::utf8::Encode(U"\uFEE3\uFEAE\uFE93 100\n\uFEE3\uFEAE\uFE93 {count} 5\n"));
  EXPECT_EQ(errors.str(),
            "arabic_forms: line 1: \"100\" would show backwards, since the game reverses every character: "
            "write numbers in words\n");
}

}  // namespace
