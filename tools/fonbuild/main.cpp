// fonbuild [--scale HEIGHT [--bold]] SHEET OUTPUT.fon
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/fonbuild/fon_writer.h"

// Reads the options, loads the sheet, scales it when --scale was given, builds the image in memory
// and only then touches the output file. The first word without a leading dash is the sheet and
// the second the output; a --scale without a value or a third path sets usage. Exit code 2 means a
// wrong command line, 1 a failed step.
int main(int argc, char** argv) {
  bool scale = false;
  fontmake::ScaleSpec wanted;
  std::string input, output;
  bool usage = false;
  for (int i = 1; i < argc && !usage; ++i) {
    const std::string a = argv[i];
    if (a == "--scale" && i + 1 < argc)
      scale = true, wanted.height = std::atoi(argv[++i]);
    else if (a == "--bold")
      wanted.bold = true;
    else if (input.empty() && a[0] != '-')
      input = a;
    else if (output.empty() && a[0] != '-')
      output = a;
    else
      usage = true;
  }
  if (usage || input.empty() || output.empty()) {
    std::fprintf(stderr, "usage: fonbuild [--scale HEIGHT [--bold]] SHEET OUTPUT.fon\n"
                         "  writes a HUD font image from a bitmap glyph sheet; --scale derives a font of\n"
                         "  HEIGHT rows from it, --bold widens its strokes by a column\n");
    return 2;
  }
  fontmake::Sheet sheet;
  std::vector<uint8_t> image;
  std::string error;
  // WriteFon runs only once the sheet has loaded, so error holds the message of the step that
  // failed.
  if (!fontmake::LoadSheetFile(input, scale ? &wanted : nullptr, sheet, error) ||
      !fonbuild::WriteFon(sheet, image, error)) {
    std::fprintf(stderr, "fonbuild: %s: %s\n", input.c_str(), error.c_str());
    return 1;
  }
  if (!fontmake::WriteFileReplacing(output, image)) {
    std::fprintf(stderr, "fonbuild: cannot write %s\n", output.c_str());
    return 1;
  }
  return 0;
}
