// imagegen: makes 8-bit picture files from procedural patterns.
//   imagegen <pattern> <frame> <width>x<height> <out.pcx|.lbm|.iff|.gif>
//   imagegen --list <list> <out dir>
// A list line (blank lines and lines starting with # are skipped) reads
//   NAME file pattern frame WIDTHxHEIGHT [colour key]
// and this tool uses its file, pattern, frame and size (tx3pack reads the same list).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/imagegen/pictures.h"

namespace {

bool Make(const std::string& pattern, int frame, const std::string& size, const std::string& path) {
  int w = 0, h = 0;
  if (std::sscanf(size.c_str(), "%dx%d", &w, &h) != 2) {
    std::fprintf(stderr, "imagegen: bad size '%s'\n", size.c_str());
    return false;
  }
  Picture picture;
  if (!MakePicture(pattern, frame, w, h, &picture)) {
    std::fprintf(stderr, "imagegen: unknown pattern or size '%s' %s\n", pattern.c_str(), size.c_str());
    return false;
  }
  const std::string bytes = WritePictureForPath(picture, path);
  if (bytes.empty()) {
    std::fprintf(stderr, "imagegen: unknown picture kind of '%s'\n", path.c_str());
    return false;
  }
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "imagegen: cannot write '%s'\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--list") {
    std::ifstream list(argv[2]);
    if (!list) {
      std::fprintf(stderr, "imagegen: cannot read '%s'\n", argv[2]);
      return 1;
    }
    std::string line;
    int number = 0;
    while (std::getline(list, line)) {
      ++number;
      std::istringstream fields(line);
      std::string name, file, pattern, size;
      int frame = 0;
      if (!(fields >> name) || name[0] == '#') continue;
      if (!(fields >> file >> pattern >> frame >> size)) {
        std::fprintf(stderr, "imagegen: %s:%d: expected NAME file pattern frame WxH\n", argv[2], number);
        return 1;
      }
      if (!Make(pattern, frame, size, std::string(argv[3]) + "/" + file)) return 1;
    }
    return 0;
  }
  if (argc == 5) return Make(argv[1], std::atoi(argv[2]), argv[3], argv[4]) ? 0 : 1;
  std::fprintf(stderr, "usage: imagegen <pattern> <frame> <w>x<h> <out> | imagegen --list <list> <dir>\n");
  return 2;
}
