// moviemake: writes a movie file from PPM frames and an optional WAV file, or writes the
// generated frames of the demo movies as PPM files.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/moviemake/frame_patterns.h"
#include "tools/moviemake/movie_writer.h"

namespace {

// Returns the exit code for a wrong command line, 2, so that callers can return the call itself;
// failures while working give 1.
int Usage() {
  std::fprintf(stderr,
               "usage: moviemake [--frame-us N] [--wav FILE.wav] OUT FRAME.ppm...\n"
               "       moviemake --frames STYLE TITLE WIDTHxHEIGHT COUNT OUTDIR\n");
  return 2;
}

bool ReadFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  bytes = s.str();
  return true;
}

// Binary PPM (P6) of the image.
std::string Ppm(const moviemake::Image& image) {
  // The largest value 255 in the header means one byte per channel, so the pixels follow as plain
  // red, green, blue triples.
  std::string out = "P6\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n";
  for (uint32_t p : image.pixels) {
    out.push_back(char(p >> 16 & 255));
    out.push_back(char(p >> 8 & 255));
    out.push_back(char(p & 255));
  }
  return out;
}

// Handles the --frames form, whose words start at argv[2]. OUTDIR must exist already, as nothing
// here creates it.
int Frames(int argc, char** argv) {
  if (argc != 7) return Usage();
  moviemake::Image image;
  const int count = std::atoi(argv[5]);
  if (std::sscanf(argv[4], "%dx%d", &image.width, &image.height) != 2 || count < 1 || count > 100000 ||
      image.width < 1 || image.height < 1 || image.width > 4096 || image.height > 4096)
    return Usage();
  for (int f = 0; f < count; ++f) {
    // One image serves all frames because DrawFrame resets its pixels. The size was checked above,
    // so false can only mean the style, and that shows at frame 0 before any file is written.
    if (!moviemake::DrawFrame(argv[2], argv[3], f, count, image)) {
      std::fprintf(stderr, "moviemake: unknown style %s\n", argv[2]);
      return 1;
    }
    char name[32];
    // The count limit keeps f at 99999 or less, so the longest name takes 16 bytes with its end
    // mark.
    std::snprintf(name, sizeof name, "/frame%04d.ppm", f);
    const std::string ppm = Ppm(image);
    std::string error;
    if (!moviemake::WriteFileAtomic(argv[6] + std::string(name), std::vector<uint8_t>(ppm.begin(), ppm.end()),
                                    error)) {
      std::fprintf(stderr, "moviemake: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--frames") == 0) return Frames(argc, argv);
  moviemake::MovieOptions options;
  int i = 1;
  // Options come in pairs of name and value, and the first word without the dashes ends them. A
  // repeated option replaces the earlier value.
  for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
    if (i + 1 >= argc) return Usage();
    if (std::strcmp(argv[i], "--frame-us") == 0) {
      // Text that is not a number gives 0, which EncodeMovie refuses.
      options.frameMicros = uint32_t(std::strtoul(argv[i + 1], nullptr, 10));
    } else if (std::strcmp(argv[i], "--wav") == 0) {
      if (!ReadFile(argv[i + 1], options.wav)) {
        std::fprintf(stderr, "moviemake: cannot read %s\n", argv[i + 1]);
        return 1;
      }
    } else {
      return Usage();
    }
  }
  if (argc - i < 2) return Usage();
  const std::string out = argv[i++];
  // All frames are held in memory together, since EncodeMovie looks through them all for a common
  // palette before it writes the first.
  std::vector<moviemake::Image> frames;
  for (; i < argc; ++i) {
    std::string bytes, error;
    moviemake::Image image;
    if (!ReadFile(argv[i], bytes) || !bmpmake::ReadPpm(bytes, image, error)) {
      // If ReadFile fails, ReadPpm is not called and error stays empty, which selects the "cannot
      // read" text.
      std::fprintf(stderr, "moviemake: %s: %s\n", argv[i], error.empty() ? "cannot read" : error.c_str());
      return 1;
    }
    frames.push_back(std::move(image));
  }
  std::vector<uint8_t> movie;
  std::string error;
  // The movie is complete in memory before the output is touched, so a failed encoding leaves an
  // existing OUT as it was.
  if (!moviemake::EncodeMovie(frames, options, movie, error) || !moviemake::WriteFileAtomic(out, movie, error)) {
    std::fprintf(stderr, "moviemake: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
