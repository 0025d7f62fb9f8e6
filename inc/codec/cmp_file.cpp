/*
 * Loads data files, expanding a packed variant when asked to, and writes such variants.
 * CmpLoadFile fetches the bytes through the archive library, has CmpCheckHeader give the size to
 * allocate, and passes both buffers to CmpDecode, which checks the header again before the codec
 * runs. CmpSaveFile goes the other way, reading the source from disk through WholeFile and letting
 * CompressedBlock choose a codec and write the result.
 */
#include "inc/codec/cmp_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "inc/codec/compressed_block.h"
#include "platform/win32/path.h"
#include "qpkapilib/qpkapi.h"

namespace {

// Each byte becomes unsigned before its shift, since a top byte of 128 or more would otherwise be
// shifted into the sign bit of an int.
int32_t GetLE32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// The most bytes a codec decodes from one stored byte, by codec number (see CmpCheckHeader).
constexpr int64_t kLargestExpansion[] = {0, 0, 190, 8, 64, 1440};

}  // namespace

bool WholeFile::Load(const char* name) {
  Free();
  FILE* f = platform::HostFopen(name, "rb");
  if (!f) return false;
  long length = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
  // Sizes are 32-bit in the compressed layout. A directory opens too, with a size it
  // cannot give: reading on past the size must meet the end of the file, not an error.
  bool ok = length >= 0 && length <= INT32_MAX && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok && length > 0) {
    data_ = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(length)));
    ok = data_ && std::fread(data_, 1, static_cast<size_t>(length), f) == static_cast<size_t>(length);
  }
  // One more read must meet the end, so a file longer than its measured length is refused. An
  // empty file passes too and loads with null data and size 0.
  ok = ok && std::fgetc(f) == EOF && !std::ferror(f);
  std::fclose(f);
  if (!ok) {
    Free();
    return false;
  }
  size_ = static_cast<size_t>(length);
  return true;
}

void WholeFile::Free() {
  std::free(data_);
  data_ = nullptr;
  size_ = 0;
}

std::string CmpName(const std::string& name) {
  if (name.size() <= 4) return {};
  // No dot is looked for: "MAP.DAT" gives "MAP.CMP", but "MAP.LEVEL" gives "MAP.L.CMP".
  return name.substr(0, name.size() - 4) + ".CMP";
}

int32_t CmpCheckHeader(const uint8_t* data, size_t size, int32_t* codec) {
  if (!data || size < kCmpHeaderSize) return 0;
  int32_t magic = GetLE32(data);
  int32_t kind = GetLE32(data + 4);
  int32_t original = GetLE32(data + 8);
  if (magic != kCmpMagic || kind < kCodecDcl || kind > kCodecArith || original <= 0) return 0;
  const int64_t stored = static_cast<int64_t>(size - kCmpHeaderSize);
  // kind was range-checked above, so it is a valid index here, and the 64-bit product cannot
  // overflow. With codec 3, 10 stored bytes may claim at most 80.
  if (original > kCmpLargestOriginal || original > stored * kLargestExpansion[kind]) return 0;
  if (codec) *codec = kind;
  return original;
}

bool CmpDecode(const uint8_t* data, uint8_t* output, size_t fileSize, int32_t originalSize) {
  int32_t codec = 0;
  int32_t original = CmpCheckHeader(data, fileSize, &codec);
  // originalSize is the room the caller has at output, so a header that disagrees with it is
  // refused before anything is decoded.
  if (original == 0 || original != originalSize) return false;
  int decoded = CompressedBlock::Decompress(codec, data + kCmpHeaderSize, output, fileSize - kCmpHeaderSize,
                                            static_cast<size_t>(originalSize));
  return decoded == originalSize;
}

uint8_t* CmpLoadFile(const char* name, int& size, bool compressedFirst) {
  if (!name) return nullptr;
  std::string packedName = compressedFirst ? CmpName(name) : std::string();
  if (!packedName.empty()) {
    int packedSize = 0;
    // Fetches the packed bytes as a plain file; passing false ends the recursion after one level.
    uint8_t* packed = CmpLoadFile(packedName.c_str(), packedSize, false);
    if (packed) {
      int32_t original = CmpCheckHeader(packed, static_cast<size_t>(packedSize));
      if (original > 0) {
        auto* out = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(original)));
        bool ok = out && CmpDecode(packed, out, static_cast<size_t>(packedSize), original);
        // The packed bytes are released on success and failure alike. ok is also false when the
        // allocation failed, and freeing a null out is harmless.
        std::free(packed);
        if (!ok) {
          std::free(out);
          return nullptr;
        }
        size = original;
        return out;
      }
      std::free(packed);
    }
  }
  // The size goes through a local, so the caller's size changes only on success.
  int plainSize = 0;
  auto* plain = static_cast<uint8_t*>(QPKAPI::FLOAD(name, &plainSize));
  if (!plain || plainSize <= 0) {
    std::free(plain);
    return nullptr;
  }
  size = plainSize;
  return plain;
}

bool FileExists(const char* name) {
  FILE* f = name ? QPKAPI::FOPEN(name, nullptr) : nullptr;
  if (!f) return false;
  QPKAPI::FCLOSE(f);
  return true;
}

bool CmpSaveFile(const char* name, bool verbose) {
  WholeFile file;
  if (!name || !file.Load(name)) {
    if (verbose) std::printf("Failed to load file '%s'\n", name ? name : "");
    return false;
  }
  // The loader refuses a larger original size: such a file would lose its data.
  if (file.size() > static_cast<size_t>(kCmpLargestOriginal)) {
    // Printed even without verbose, unlike the other messages here.
    std::fprintf(stderr, "File '%s' holds %zu bytes; a compressed file holds at most %d. Not compressed.\n", name,
                 file.size(), kCmpLargestOriginal);
    return false;
  }
  // The codecs get only as much room as the input takes, so a result longer than the input cannot
  // be stored.
  std::vector<uint8_t> output(file.size());
  CompressedBlock block;
  int size = block.Compress(file.data(), output.data(), file.size(), output.size(), kCodecAuto, verbose);
  std::string packedName = CmpName(name);
  // A name of four characters or fewer has no packed name, so nothing is written for it even when
  // compression succeeded.
  if (size <= 0 || packedName.empty() || !block.data) return false;
  if (!block.WriteFile(packedName.c_str())) return false;
  if (verbose) std::printf("Wrote compressed file %s out as %d bytes.\n", packedName.c_str(), size);
  return true;
}
