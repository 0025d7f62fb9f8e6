// Data files kept plain or compressed: "NAME.EXT" may have a compressed variant "NAME.CMP"
// (the last four characters of the name replaced), read through the archive library
// (QPKAPI: the logged directories and libraries).
//
// ".CMP" layout, little-endian: int32 magic 102, int32 codec (2 to 5), int32 original size
// (above 0), then the compressed data.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr int32_t kCmpMagic = 102;
inline constexpr size_t kCmpHeaderSize = 12;
// The largest original size a ".CMP" file may claim: the loader allocates it before decoding.
inline constexpr int32_t kCmpLargestOriginal = 64 << 20;

// A whole file read from disk.
class WholeFile {
 public:
  WholeFile() = default;
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;
  ~WholeFile() { Free(); }

  bool Load(const char* name);
  void Free();
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

// The ".CMP" variant of a name, or "" when the name has 4 characters or fewer.
std::string CmpName(const std::string& name);

// Reads a whole data file into a buffer the caller releases with free(). With
// compressedFirst the ".CMP" variant is tried first; when it is missing or its header is
// invalid the plain file is read. Null when the file is missing or empty, or when the
// compressed variant does not decode to its recorded size.
uint8_t* CmpLoadFile(const char* name, int& size, bool compressedFirst);

// True when the archive library can open the name.
bool FileExists(const char* name);

// The original size of a ".CMP" image (and its codec through codec when given), or 0 when
// the header is invalid. size is the bytes available at data. A header is also invalid when
// its original size passes kCmpLargestOriginal or what its codec can decode from the stored
// bytes at the most: 190 bytes a stored byte for implode (518 bytes in 22 bits), 8 for the
// adaptive Huffman coder (a symbol costs a bit at least), 64 for run-length (two bytes give
// 128) and 1440 for the arithmetic coder (a symbol narrows the range to 255/256 at least).
int32_t CmpCheckHeader(const uint8_t* data, size_t size, int32_t* codec = nullptr);

// Decodes a ".CMP" image of fileSize bytes into output; false when the header is invalid,
// its original size is not originalSize, or the data does not decode to exactly that size.
bool CmpDecode(const uint8_t* data, uint8_t* output, size_t fileSize, int32_t originalSize);

// Compresses a file with the best codec and writes its ".CMP" variant. False when the
// file cannot be read, is larger than kCmpLargestOriginal (with a message on stderr), no codec
// makes it smaller, or the write fails.
bool CmpSaveFile(const char* name, bool verbose);
