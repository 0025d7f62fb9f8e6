// bmpmake [--bits N] [--red-mask M] [--top-down] [--compact-palette] INPUT OUTPUT.bmp
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/bmpmake/bmp_writer.h"

namespace {

// Status 2 marks a bad command line; main returns 1 when reading, converting or writing fails.
int Usage() {
  std::fprintf(stderr,
               "usage: bmpmake [--bits 1|4|8|16|24|32] [--red-mask M] [--top-down] [--compact-palette] "
               "INPUT OUTPUT.bmp\n  INPUT: a binary PPM (.ppm) or a text description\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bmpmake::Options options;
  std::string input, output;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option that lacks its value fails this test and, as it starts with '-', ends in Usage, as
    // does a third file name.
    if (a == "--bits" && i + 1 < argc) {
      options.bits = std::atoi(argv[++i]);
    } else if (a == "--red-mask" && i + 1 < argc) {
      // Base 0 accepts both 0xF800 and 63488.
      options.redMask = uint32_t(std::strtoul(argv[++i], nullptr, 0));
    } else if (a == "--top-down") {
      options.topDown = true;
    } else if (a == "--compact-palette") {
      options.compactPalette = true;
    } else if (input.empty() && a[0] != '-') {
      input = a;
    } else if (output.empty() && a[0] != '-') {
      output = a;
    } else {
      return Usage();
    }
  }
  if (input.empty() || output.empty()) return Usage();
  std::ifstream in(input, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  // This catches a file that did not open. An empty file passes and is refused by the reader
  // instead.
  if (!in) {
    std::fprintf(stderr, "bmpmake: cannot read %s\n", input.c_str());
    return 1;
  }
  bmpmake::Image image;
  std::string error;
  // The comparison is case-sensitive, so a name ending in ".PPM" is read as a text description.
  const bool ppm = input.size() > 4 && input.compare(input.size() - 4, 4, ".ppm") == 0;
  std::vector<uint8_t> file;
  if (!(ppm ? bmpmake::ReadPpm(bytes.str(), image, error) : bmpmake::ReadText(bytes.str(), image, error)) ||
      !bmpmake::WriteBmp(image, options, file, error)) {
    std::fprintf(stderr, "bmpmake: %s: %s\n", input.c_str(), error.c_str());
    return 1;
  }
  // The bytes go to a temporary name first, so a failed write leaves an existing output file as it
  // was.
  const std::string temp = output + ".tmp";
  {
    // The enclosing block closes the stream before the rename, which some systems refuse for an
    // open file.
    std::ofstream out(temp, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    if (!out.flush()) {
      std::fprintf(stderr, "bmpmake: cannot write %s\n", output.c_str());
      std::remove(temp.c_str());
      return 1;
    }
  }
  if (std::rename(temp.c_str(), output.c_str()) != 0) {
    std::fprintf(stderr, "bmpmake: cannot write %s\n", output.c_str());
    std::remove(temp.c_str());
    return 1;
  }
  return 0;
}
