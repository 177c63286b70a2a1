// Writes the program's embedded layout text to the file named by argv[1]: the
// fuzzer's main seed is the very text the program carries, built from the one
// layout source and the one data file.
#include <cstdio>
#include <fstream>

#include "ui/MainForm.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
    return 2;
  }
  const std::string_view text = MainFormLayoutText();
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return out ? 0 : 1;
}
