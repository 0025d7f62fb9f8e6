// imagegen: makes 8-bit picture files from procedural patterns.
//   imagegen <pattern> <frame> <width>x<height> <out.pcx|.lbm|.iff|.gif>
//   imagegen --list <list> <out dir>
//   imagegen --screens <description> <glyph sheet> <out dir>
// A list line (blank lines and lines starting with # are skipped) reads
//   NAME file pattern frame WIDTHxHEIGHT [colour key]
// and this tool uses its file, pattern, frame and size (tx3pack reads the same list).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/bmpmake/bmp_writer.h"
#include "tools/imagegen/pictures.h"
#include "tools/imagegen/screen_pictures.h"

namespace {

// A picture named "*.bmp" (any case) is a 24-bit BMP file, every other one a JPEG file.
std::string EncodeScreenPicture(const NamedPicture& p) {
  const std::string& f = p.file;
  const bool bmp = f.size() > 4 && (f.compare(f.size() - 4, 4, ".bmp") == 0 || f.compare(f.size() - 4, 4, ".BMP") == 0);
  if (!bmp) return WriteJpeg(p.picture);
  bmpmake::Image image;
  image.width = p.picture.width;
  image.height = p.picture.height;
  for (size_t i = 0; i + 2 < p.picture.rgb.size(); i += 3)
    image.pixels.push_back(uint32_t(p.picture.rgb[i]) << 16 | uint32_t(p.picture.rgb[i + 1]) << 8 | p.picture.rgb[i + 2]);
  std::vector<uint8_t> out;
  std::string error;
  if (!bmpmake::WriteBmp(image, bmpmake::Options{}, out, error)) return std::string();
  return std::string(out.begin(), out.end());
}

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

std::string ReadFile(const char* path, bool* ok) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  *ok = bool(in);
  return text.str();
}

// Draws every picture of a screen description and writes each as a JPEG file into the folder.
int MakeScreens(const char* description, const char* sheetPath, const std::string& dir) {
  bool ok = false;
  const std::string sheetText = ReadFile(sheetPath, &ok);
  fontmake::Sheet sheet;
  std::string error;
  if (!ok || !fontmake::ReadSheet(sheetText, sheet, error)) {
    std::fprintf(stderr, "imagegen: cannot read the glyph sheet '%s' %s\n", sheetPath, error.c_str());
    return 1;
  }
  const std::string text = ReadFile(description, &ok);
  std::vector<NamedPicture> pictures;
  if (!ok || !DrawScreenPictures(text, sheet, pictures, error)) {
    std::fprintf(stderr, "imagegen: %s: %s\n", description, ok ? error.c_str() : "cannot read it");
    return 1;
  }
  for (const NamedPicture& p : pictures) {
    const std::string bytes = EncodeScreenPicture(p);
    const std::string path = dir + "/" + p.file;
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out || bytes.empty()) {
      std::fprintf(stderr, "imagegen: cannot write '%s'\n", path.c_str());
      return 1;
    }
  }
  return 0;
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
  if (argc == 5 && std::string(argv[1]) == "--screens") return MakeScreens(argv[2], argv[3], argv[4]);
  if (argc == 5) return Make(argv[1], std::atoi(argv[2]), argv[3], argv[4]) ? 0 : 1;
  std::fprintf(stderr, "usage: imagegen <pattern> <frame> <w>x<h> <out> | imagegen --list <list> <dir> | imagegen --screens <description> <sheet> <dir>\n");
  return 2;
}
