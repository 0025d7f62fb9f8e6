// Writes texture databases (.TX3, versions 102 and 103): a directory of named pictures, each
// picture kept as its raw file bytes in a stream record (i32 kind, i32 size, the bytes).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Tx3Entry {
  std::string name;        // at most 15 characters; stored upper-cased
  std::string detailName;  // version 103 only
  bool colourKey = false;
  float detailScale = 1.0f;
  int kind = 0;            // 1 GIF, 2 PCX, 3 IFF, 4 JPEG
  std::string bytes;       // the picture file
  int width = 0;
  int height = 0;
};

// The database, or an empty string with a message in error for a bad version or name.
std::string BuildTx3(int version, const std::vector<Tx3Entry>& entries, std::string* error);
// The picture kind for a file name's extension (.gif, .pcx, .lbm or .iff, .jpg); 0 when unknown.
int PictureKindForPath(const std::string& path);
