// Writes Arabic in the form the game stores it: `echo "نص" | arabic_forms` prints the same text with
// its letters in their joined presentation forms, ready to paste into a translation.
#include <cstring>
#include <iostream>

#include "ArabicForms.h"

int main(int argc, char** argv) {
  if (argc > 1) {
    const bool help = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
    (help ? std::cout : std::cerr) << "usage: arabic_forms < TEXT\n"
                                      "Reads UTF-8 lines of Arabic in ordinary letters and writes each in "
                                      "presentation forms, in the same reading order.\n";
    return help ? 0 : 2;
  }
  return tools::WriteArabicStoredForms(std::cin, std::cout, std::cerr) ? 0 : 1;
}
