// Writers of 8-bit picture files: PCX (run-length), IFF (planar ILBM or chunky, raw or
// ByteRun1) and GIF (LZW, optionally interlaced).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width x height, rows top to bottom
  uint8_t palette[768] = {};    // 8 bits a channel; the files keep the top 6 bits
};

std::string WritePcx(const Picture& picture);
std::string WriteIff(const Picture& picture, bool planar, bool byteRun);
// minCodeSize 2..8: the smallest LZW code size (indices must stay below 1 << minCodeSize).
std::string WriteGif(const Picture& picture, bool interlaced, int minCodeSize = 8);
// The file for the extension of a path (.pcx, .lbm planar, .iff chunky, .gif); empty when the
// extension is unknown.
std::string WritePictureForPath(const Picture& picture, const std::string& path);
