// tx3pack: builds a texture database from a list of pictures.
//   tx3pack <102|103> <list> <picture dir> <out.TX3>
// A list line (blank lines and lines starting with # are skipped) reads
//   NAME file pattern frame WIDTHxHEIGHT [colour key 0|1 [detail name detail scale]]
// (pattern and frame are imagegen's; the size is the picture's).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/tx3pack/tx3_writer.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: tx3pack <102|103> <list> <picture dir> <out.TX3>\n");
    return 2;
  }
  std::ifstream list(argv[2]);
  if (!list) {
    std::fprintf(stderr, "tx3pack: cannot read '%s'\n", argv[2]);
    return 1;
  }
  std::vector<Tx3Entry> entries;
  std::string line;
  int number = 0;
  while (std::getline(list, line)) {
    ++number;
    std::istringstream fields(line);
    Tx3Entry e;
    std::string file, pattern, size;
    int frame = 0, key = 0;
    if (!(fields >> e.name) || e.name[0] == '#') continue;
    if (!(fields >> file >> pattern >> frame >> size) ||
        std::sscanf(size.c_str(), "%dx%d", &e.width, &e.height) != 2) {
      std::fprintf(stderr, "tx3pack: %s:%d: expected NAME file pattern frame WxH\n", argv[2], number);
      return 1;
    }
    if (fields >> key) e.colourKey = key != 0;
    if (fields >> e.detailName) fields >> e.detailScale;
    e.kind = PictureKindForPath(file);
    std::ifstream picture(std::string(argv[3]) + "/" + file, std::ios::binary);
    if (!picture || e.kind == 0) {
      std::fprintf(stderr, "tx3pack: %s:%d: cannot read picture '%s'\n", argv[2], number, file.c_str());
      return 1;
    }
    e.bytes.assign(std::istreambuf_iterator<char>(picture), std::istreambuf_iterator<char>());
    entries.push_back(std::move(e));
  }
  std::string error;
  const std::string bytes = BuildTx3(std::atoi(argv[1]), entries, &error);
  if (bytes.empty()) {
    std::fprintf(stderr, "tx3pack: %s\n", error.c_str());
    return 1;
  }
  std::ofstream out(argv[4], std::ios::binary);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "tx3pack: cannot write '%s'\n", argv[4]);
    return 1;
  }
  return 0;
}
