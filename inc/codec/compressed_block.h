// The codec driver: compresses a buffer with one codec, or tries them all and keeps the
// smallest result, and stores a result as a ".CMP" file.
#pragma once
#include <cstddef>
#include <cstdint>

// Codec numbers as stored in ".CMP" files. kCodecAuto is a request only, never stored.
enum CmpCodec : int32_t {
  kCodecStored = 0,
  kCodecAuto = 1,
  kCodecDcl = 2,
  kCodecHuff = 3,
  kCodecRle = 4,
  kCodecArith = 5,
};

// The label a codec prints before its trial, or null for codecs without one.
const char* CodecLabel(int codec);

// The result of a compression. The data stays the caller's output buffer.
class CompressedBlock {
 public:
  // Compresses length bytes into output (capacity bytes). Returns the compressed size,
  // 0 when the codec failed or did not fit, -1 when a stored copy does not fit; with
  // kCodecAuto the length when no codec makes the data smaller (the block then has no data).
  int Compress(const uint8_t* source, uint8_t* output, size_t length, size_t capacity, int codec, bool verbose);

  // Decodes with the given codec. The decoded size, or -1 when the data is broken, the
  // output does not fit or the codec is unknown.
  static int Decompress(int codec, const uint8_t* source, uint8_t* output, size_t sourceLength, size_t outputLength);

  // Writes the block as a ".CMP" file (through a temporary file renamed over the old one).
  // False, with nothing written, when the block has no data or the write fails.
  bool WriteFile(const char* name) const;

  int32_t codec = kCodecStored;
  const uint8_t* data = nullptr;
  int32_t compressedSize = 0;
  int32_t originalSize = 0;

 private:
  int CompressWith(const uint8_t* source, uint8_t* output, size_t length, size_t capacity, int codec, bool verbose);
};
