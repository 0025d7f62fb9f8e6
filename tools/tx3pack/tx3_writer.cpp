/*
 * Lays out a texture database as a header of two words, a directory of fixed-size entries and then
 * the picture records. BuildTx3 grows the directory and the records side by side in one loop, with
 * a running offset that ties each entry to its record. Numbers are stored lowest byte first.
 */
#include "tools/tx3pack/tx3_writer.h"

#include <cctype>
#include <cstring>

namespace {

void Le32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char(v >> (8 * i)));
}
void Le16(std::string& out, int v) {
  out.push_back(char(v & 255));
  out.push_back(char((v >> 8) & 255));
}
// Copies at most 15 characters into a 16-byte field, so at least one zero always ends the name.
void Name(std::string& out, const std::string& name) {
  std::string field(16, '\0');
  for (size_t i = 0; i < name.size() && i < 15; ++i)
    field[i] = char(std::toupper(static_cast<unsigned char>(name[i])));
  out += field;
}

}  // namespace

std::string BuildTx3(int version, const std::vector<Tx3Entry>& entries, std::string* error) {
  if (version != 102 && version != 103) {
    *error = "version must be 102 or 103";
    return {};
  }
  // 16 + 1 + 4 + 2 + 2 is 25; version 103 adds a second name and a scale, 16 + 4, for 45.
  const size_t entrySize = version == 102 ? 25 : 45;
  std::string directory, records;
  // The first record follows the header and the full directory: two version 103 entries give 8 +
  // 90 = 98.
  uint32_t offset = uint32_t(8 + entrySize * entries.size());
  for (const Tx3Entry& e : entries) {
    if (e.name.empty() || e.name.size() > 15 || e.detailName.size() > 15) {
      *error = "name '" + e.name + "' must have 1 to 15 characters";
      return {};
    }
    Name(directory, e.name);
    if (version == 103) {
      Name(directory, e.detailName);
      directory.push_back(e.colourKey ? 1 : 0);
      // The float is stored as its raw bit pattern, not converted to an integer.
      uint32_t bits;
      std::memcpy(&bits, &e.detailScale, 4);
      Le32(directory, bits);
    } else {
      directory.push_back(e.colourKey ? 1 : 0);
    }
    Le32(directory, offset);
    Le16(directory, e.width);
    Le16(directory, e.height);
    Le32(records, uint32_t(e.kind));
    Le32(records, uint32_t(e.bytes.size()));
    records += e.bytes;
    // The 8 covers the kind and size words ahead of the picture bytes.
    offset += uint32_t(8 + e.bytes.size());
  }
  // Even an empty list yields the 8 header bytes, so an empty result can only mean an error.
  std::string out;
  Le32(out, uint32_t(version));
  Le32(out, uint32_t(entries.size()));
  return out + directory + records;
}

int PictureKindForPath(const std::string& path) {
  // Only the last four characters are compared, so "a.jpeg" is unknown.
  std::string ext = path.size() >= 4 ? path.substr(path.size() - 4) : "";
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".gif") return 1;
  if (ext == ".pcx") return 2;
  if (ext == ".lbm" || ext == ".iff") return 3;
  if (ext == ".jpg") return 4;
  return 0;
}
