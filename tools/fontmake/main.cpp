// fontmake [--windows] [--scale HEIGHT [--cell WIDTH] [--bold] [--name NAME]] SHEET OUTPUT
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/fontmake/font_writer.h"

// Turns the options into a ScaleSpec and a choice of format, then loads, converts and writes. An
// option that needs a value takes the next word; without one it falls through to the last branch,
// like an unknown option or a third path. The --cell, --name and --bold values reach the loader
// only together with --scale.
int main(int argc, char** argv) {
  bool windows = false, scale = false;
  fontmake::ScaleSpec wanted;
  std::string input, output;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--windows")
      windows = true;
    else if (a == "--scale" && hasValue)
      scale = true, wanted.height = std::atoi(argv[++i]);
    else if (a == "--cell" && hasValue)
      wanted.cellWidth = std::atoi(argv[++i]);
    else if (a == "--name" && hasValue)
      wanted.name = argv[++i];
    else if (a == "--bold")
      wanted.bold = true;
    else if (input.empty() && a[0] != '-')
      input = a;
    else if (output.empty() && a[0] != '-')
      output = a;
    else
      input.clear(), output.clear(), i = argc;
  }
  // The last branch above clears both paths and ends the loop, so this test also catches bad
  // options.
  if (input.empty() || output.empty()) {
    std::fprintf(stderr, "usage: fontmake [--windows] [--scale HEIGHT [--cell WIDTH] [--bold] [--name NAME]] SHEET OUTPUT\n"
                         "  writes a library font file, or with --windows a Windows 2.0 raster font file;\n"
                         "  --scale derives a font of HEIGHT rows from a bitmap sheet (fixed with --cell)\n");
    return 2;
  }
  fontmake::Sheet sheet;
  std::vector<uint8_t> file;
  std::string error;
  // The file is built completely in memory, so a sheet that fails to load or convert leaves an
  // existing output as it was.
  if (!fontmake::LoadSheetFile(input, scale ? &wanted : nullptr, sheet, error) ||
      !(windows ? fontmake::WriteWindowsFont(sheet, file, error) : fontmake::WriteLibraryFont(sheet, file, error))) {
    std::fprintf(stderr, "fontmake: %s: %s\n", input.c_str(), error.c_str());
    return 1;
  }
  if (!fontmake::WriteFileReplacing(output, file)) {
    std::fprintf(stderr, "fontmake: cannot write %s\n", output.c_str());
    return 1;
  }
  return 0;
}
