#include "ArabicForms.h"

#include <algorithm>
#include <array>
#include <istream>
#include <ostream>

#include "engine/ui/text/Utf8.h"

namespace tools {
namespace {

// A letter's presentation forms. A letter that joins only the letter before it (alef, dal, reh,
// waw…) has no initial or medial form.
struct Forms {
  char32_t letter, isolated, final, initial, medial;
};

constexpr std::array kForms{
    Forms{U'\u0621', U'\uFE80', 0, 0, 0},                          // hamza: joins neither side
    Forms{U'\u0622', U'\uFE81', U'\uFE82', 0, 0},                  // alef with madda
    Forms{U'\u0623', U'\uFE83', U'\uFE84', 0, 0},                  // alef with hamza above
    Forms{U'\u0624', U'\uFE85', U'\uFE86', 0, 0},                  // waw with hamza
    Forms{U'\u0625', U'\uFE87', U'\uFE88', 0, 0},                  // alef with hamza below
    Forms{U'\u0626', U'\uFE89', U'\uFE8A', U'\uFE8B', U'\uFE8C'},  // yeh with hamza
    Forms{U'\u0627', U'\uFE8D', U'\uFE8E', 0, 0},                  // alef
    Forms{U'\u0628', U'\uFE8F', U'\uFE90', U'\uFE91', U'\uFE92'},  // beh
    Forms{U'\u0629', U'\uFE93', U'\uFE94', 0, 0},                  // teh marbuta
    Forms{U'\u062A', U'\uFE95', U'\uFE96', U'\uFE97', U'\uFE98'},  // teh
    Forms{U'\u062B', U'\uFE99', U'\uFE9A', U'\uFE9B', U'\uFE9C'},  // theh
    Forms{U'\u062C', U'\uFE9D', U'\uFE9E', U'\uFE9F', U'\uFEA0'},  // jeem
    Forms{U'\u062D', U'\uFEA1', U'\uFEA2', U'\uFEA3', U'\uFEA4'},  // hah
    Forms{U'\u062E', U'\uFEA5', U'\uFEA6', U'\uFEA7', U'\uFEA8'},  // khah
    Forms{U'\u062F', U'\uFEA9', U'\uFEAA', 0, 0},                  // dal
    Forms{U'\u0630', U'\uFEAB', U'\uFEAC', 0, 0},                  // thal
    Forms{U'\u0631', U'\uFEAD', U'\uFEAE', 0, 0},                  // reh
    Forms{U'\u0632', U'\uFEAF', U'\uFEB0', 0, 0},                  // zain
    Forms{U'\u0633', U'\uFEB1', U'\uFEB2', U'\uFEB3', U'\uFEB4'},  // seen
    Forms{U'\u0634', U'\uFEB5', U'\uFEB6', U'\uFEB7', U'\uFEB8'},  // sheen
    Forms{U'\u0635', U'\uFEB9', U'\uFEBA', U'\uFEBB', U'\uFEBC'},  // sad
    Forms{U'\u0636', U'\uFEBD', U'\uFEBE', U'\uFEBF', U'\uFEC0'},  // dad
    Forms{U'\u0637', U'\uFEC1', U'\uFEC2', U'\uFEC3', U'\uFEC4'},  // tah
    Forms{U'\u0638', U'\uFEC5', U'\uFEC6', U'\uFEC7', U'\uFEC8'},  // zah
    Forms{U'\u0639', U'\uFEC9', U'\uFECA', U'\uFECB', U'\uFECC'},  // ain
    Forms{U'\u063A', U'\uFECD', U'\uFECE', U'\uFECF', U'\uFED0'},  // ghain
    Forms{U'\u0641', U'\uFED1', U'\uFED2', U'\uFED3', U'\uFED4'},  // feh
    Forms{U'\u0642', U'\uFED5', U'\uFED6', U'\uFED7', U'\uFED8'},  // qaf
    Forms{U'\u0643', U'\uFED9', U'\uFEDA', U'\uFEDB', U'\uFEDC'},  // kaf
    Forms{U'\u0644', U'\uFEDD', U'\uFEDE', U'\uFEDF', U'\uFEE0'},  // lam
    Forms{U'\u0645', U'\uFEE1', U'\uFEE2', U'\uFEE3', U'\uFEE4'},  // meem
    Forms{U'\u0646', U'\uFEE5', U'\uFEE6', U'\uFEE7', U'\uFEE8'},  // noon
    Forms{U'\u0647', U'\uFEE9', U'\uFEEA', U'\uFEEB', U'\uFEEC'},  // heh
    Forms{U'\u0648', U'\uFEED', U'\uFEEE', 0, 0},                  // waw
    // Alef maksura joins on both sides; its joining forms live in the first block.
    Forms{U'\u0649', U'\uFEEF', U'\uFEF0', U'\uFBE8', U'\uFBE9'},  // alef maksura
    Forms{U'\u064A', U'\uFEF1', U'\uFEF2', U'\uFEF3', U'\uFEF4'},  // yeh
    Forms{U'\u0671', U'\uFB50', U'\uFB51', 0, 0},                  // alef wasla
    Forms{U'\u067E', U'\uFB56', U'\uFB57', U'\uFB58', U'\uFB59'},  // peh
    Forms{U'\u0686', U'\uFB7A', U'\uFB7B', U'\uFB7C', U'\uFB7D'},  // tcheh
    Forms{U'\u0698', U'\uFB8A', U'\uFB8B', 0, 0},                  // jeh
    Forms{U'\u06A9', U'\uFB8E', U'\uFB8F', U'\uFB90', U'\uFB91'},  // keheh
    Forms{U'\u06AF', U'\uFB92', U'\uFB93', U'\uFB94', U'\uFB95'},  // gaf
    Forms{U'\u06CC', U'\uFBFC', U'\uFBFD', U'\uFBFE', U'\uFBFF'},  // farsi yeh
};

constexpr char32_t kLam = U'\u0644';
constexpr char32_t kTatweel = U'\u0640';
constexpr char32_t kZeroWidthNonJoiner = U'\u200C';
constexpr char32_t kZeroWidthJoiner = U'\u200D';

const Forms* FormsOf(char32_t c) {
  const auto* it = std::find_if(kForms.begin(), kForms.end(), [c](const Forms& f) { return f.letter == c; });
  return it == kForms.end() ? nullptr : &*it;
}

// Lam with the alef that follows it, isolated; the final form is the next code point.
char32_t LamAlefIsolated(char32_t alef) {
  switch (alef) {
    case U'\u0622':
      return U'\uFEF5';
    case U'\u0623':
      return U'\uFEF7';
    case U'\u0625':
      return U'\uFEF9';
    case U'\u0627':
      return U'\uFEFB';
    default:
      return 0;
  }
}

// Harakat and the other marks written over or under a letter: the joining looks through them.
bool IsTransparent(char32_t c) {
  return (c >= U'\u0610' && c <= U'\u061A') || (c >= U'\u064B' && c <= U'\u065F') || c == U'\u0670' ||
         (c >= U'\u06D6' && c <= U'\u06DC') || (c >= U'\u06DF' && c <= U'\u06E4') || c == U'\u06E7' || c == U'\u06E8' ||
         (c >= U'\u06EA' && c <= U'\u06ED');
}

bool JoinsNext(char32_t c) {
  if (c == kTatweel || c == kZeroWidthJoiner) return true;
  const Forms* f = FormsOf(c);
  return f && f->initial != 0;
}

bool JoinsPrevious(char32_t c) {
  if (c == kTatweel || c == kZeroWidthJoiner) return true;
  const Forms* f = FormsOf(c);
  return f && f->final != 0;
}

// The nearest letter on either side of `i` that is not a mark, or 0 at the end of the text.
char32_t Neighbour(std::u32string_view text, std::size_t i, int step) {
  for (std::size_t j = i;;) {
    if (step < 0 && j == 0) return 0;
    j = step < 0 ? j - 1 : j + 1;
    if (j >= text.size()) return 0;
    if (!IsTransparent(text[j])) return text[j];
  }
}

bool LeftToRight(char32_t c) {
  return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
         (c >= U'\u0660' && c <= U'\u0669') || (c >= U'\u06F0' && c <= U'\u06F9');
}

// The first run of two or more digits or Latin letters outside a {placeholder}, or empty. The game
// shows the Arabian text with every character reversed, so such a run reads backwards ("100" as
// "001"); the placeholders' values are put in by the code the right way round.
std::u32string BackwardsRun(std::u32string_view text) {
  bool inPlaceholder = false;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == U'{') inPlaceholder = true;
    if (text[i] == U'}') inPlaceholder = false;
    std::size_t end = i;
    while (!inPlaceholder && end < text.size() && LeftToRight(text[end])) ++end;
    if (end - i > 1) return std::u32string(text.substr(i, end - i));
    i = std::max(end, i + 1);
  }
  return {};
}

}  // namespace

std::u32string ArabicStoredForm(std::u32string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c == kZeroWidthJoiner || c == kZeroWidthNonJoiner) continue;
    const Forms* forms = FormsOf(c);
    if (!forms) {
      out += c;
      continue;
    }
    const bool joinedBefore = forms->final != 0 && JoinsNext(Neighbour(text, i, -1));
    if (c == kLam) {
      std::size_t alefAt = i + 1;
      while (alefAt < text.size() && IsTransparent(text[alefAt])) ++alefAt;
      if (alefAt < text.size()) {
        if (const char32_t ligature = LamAlefIsolated(text[alefAt])) {
          // The ligature ends the joining like the alef in it; the lam's marks stay after it.
          out += joinedBefore ? ligature + 1 : ligature;
          out.append(text.substr(i + 1, alefAt - i - 1));
          i = alefAt;
          continue;
        }
      }
    }
    const bool joinedAfter = forms->initial != 0 && JoinsPrevious(Neighbour(text, i, +1));
    if (joinedBefore && joinedAfter) {
      out += forms->medial;
    } else if (joinedBefore) {
      out += forms->final;
    } else if (joinedAfter) {
      out += forms->initial;
    } else {
      out += forms->isolated;
    }
  }
  return out;
}

bool WriteArabicStoredForms(std::istream& in, std::ostream& out, std::ostream& errors) {
  bool allValid = true;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::u32string decoded = engine::utf8::Decode(line);
    if (engine::utf8::Encode(decoded) != line) {
      errors << "arabic_forms: line " << number << " is not valid UTF-8; written back unchanged\n";
      allValid = false;
      out << line << '\n';
      continue;
    }
    if (const std::u32string run = BackwardsRun(decoded); !run.empty()) {
      errors << "arabic_forms: line " << number << ": \"" << engine::utf8::Encode(run)
             << "\" would show backwards, since the game reverses every character: write numbers in words\n";
    }
    out << engine::utf8::Encode(ArabicStoredForm(decoded)) << '\n';
  }
  return allValid;
}

}  // namespace tools
