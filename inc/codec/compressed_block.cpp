/*
 * Runs buffers through the codecs and accepts a coded result only after decoding it again and
 * comparing it with the source. Compress resets the block, then copies the data, runs the named
 * codec or tries those in kCodecs; CompressWith does each encode and check, and WriteFile saves
 * what the block describes. The block only points at the caller's output buffer, so that buffer
 * must stay alive and unchanged until WriteFile is done.
 */
#include "inc/codec/compressed_block.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "inc/codec/arith.h"
#include "inc/codec/cmp_file.h"
#include "inc/codec/compress_huff.h"
#include "inc/codec/dcl.h"
#include "inc/codec/rle.h"
#include "platform/win32/path.h"

namespace {

struct CodecEntry {
  int codec;
  const char* label;
};

// The codecs an automatic choice tries, in order (an earlier one wins a tie).
constexpr CodecEntry kCodecs[] = {
    {kCodecDcl, "CODEC LZW   :"},
    {kCodecHuff, "CODEC HUFF  :"},
    {kCodecRle, "CODEC RLE   :"},
    {kCodecArith, "CODEC ARITH :"},
};

int Encode(int codec, const uint8_t* source, uint8_t* output, size_t length, size_t capacity) {
  switch (codec) {
    case kCodecDcl: return DclImplodeBuffer(source, output, length, capacity);
    case kCodecHuff: return CompressHuff().Compress(source, output, length, capacity);
    case kCodecRle: return RleEncode(source, output, length, capacity);
    case kCodecArith: return ARITH().Encode(source, output, length, capacity);
    default: return 0;
  }
}

// Stores the lowest byte first whatever the host's byte order, so 258 becomes 02 01 00 00.
void PutLE32(uint8_t* p, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

}  // namespace

const char* CodecLabel(int codec) {
  for (const auto& e : kCodecs) {
    if (e.codec == codec) return e.label;
  }
  return nullptr;
}

int CompressedBlock::Decompress(int codec, const uint8_t* source, uint8_t* output, size_t sourceLength,
                                size_t outputLength) {
  switch (codec) {
    case kCodecDcl: return DclExplodeBuffer(source, output, sourceLength, outputLength);
    case kCodecHuff: return CompressHuff().Decompress(source, output, sourceLength, outputLength);
    case kCodecRle: return RleDecode(source, output, sourceLength, outputLength);
    case kCodecArith: return ARITH().Decode(source, output, sourceLength, outputLength);
    default: return -1;
  }
}

int CompressedBlock::CompressWith(const uint8_t* source, uint8_t* output, size_t length, size_t capacity, int codec,
                                  bool verbose) {
  // With verbose set the codec must be one from kCodecs, because its label goes straight to
  // printf.
  if (verbose) std::printf("%s", CodecLabel(codec));
  int size = Encode(codec, source, output, length, capacity);
  if (size > 0) {
    // A result only counts when it decodes back to the source.
    std::vector<uint8_t> trial(length);
    // The capacity given here is exactly length, so a stream that decodes to more than the source
    // is rejected too. An empty source skips the memcmp, since an empty vector may have a null
    // data pointer.
    int decoded = Decompress(codec, output, trial.data(), static_cast<size_t>(size), length);
    if (decoded != static_cast<int>(length) || (length > 0 && std::memcmp(trial.data(), source, length) != 0)) size = 0;
  }
  if (verbose) {
    if (size == 0) {
      std::printf("Unable to compress using this codec.\n");
    } else {
      // Integer percentage: 1000 bytes down to 250 gives 100 - 25 = 75. Growth shows as a negative
      // saving, and the length test avoids a division by zero.
      long long saving = length > 0 ? 100 - static_cast<long long>(size) * 100 / static_cast<long long>(length) : 0;
      std::printf("FROM: %4d TO: %4d Savings %3lld%%\n", static_cast<int>(length), size, saving);
    }
  }
  return size;
}

int CompressedBlock::Compress(const uint8_t* source, uint8_t* output, size_t length, size_t capacity, int codec,
                              bool verbose) {
  data = nullptr;
  compressedSize = 0;
  originalSize = 0;
  this->codec = kCodecStored;
  if (codec == kCodecStored) {
    if (verbose) std::printf("No compression, just copying source to dest.\n");
    if (capacity < length) return -1;
    if (length > 0) std::memcpy(output, source, length);
    data = output;
    compressedSize = originalSize = static_cast<int32_t>(length);
    return static_cast<int>(length);
  }
  if (codec == kCodecAuto) {
    int best = 0;
    int bestCodec = kCodecStored;
    for (const auto& e : kCodecs) {
      int size = CompressWith(source, output, length, capacity, e.codec, verbose);
      if (size > 0 && static_cast<size_t>(size) < length && (best == 0 || size < best)) {
        best = size;
        bestCodec = e.codec;
      }
    }
    // Nothing got smaller. The block stays in its reset state with null data, so WriteFile refuses
    // it although the length is returned.
    if (best == 0) return static_cast<int>(length);
    // All trials share one output buffer, which now holds the last trial and not necessarily the
    // best one, so the winner is run again.
    best = CompressWith(source, output, length, capacity, bestCodec, false);
    if (best == 0) return 0;
    data = output;
    this->codec = bestCodec;
    compressedSize = best;
    originalSize = static_cast<int32_t>(length);
    return best;
  }
  // Turns away unknown codec numbers before CompressWith could print a null label.
  if (!CodecLabel(codec)) return 0;
  int size = CompressWith(source, output, length, capacity, codec, verbose);
  this->codec = codec;
  data = size > 0 ? output : nullptr;
  compressedSize = size;
  originalSize = static_cast<int32_t>(length);
  return size;
}

bool CompressedBlock::WriteFile(const char* name) const {
  if (!data || compressedSize <= 0) return false;
  std::string host = platform::HostPath(name);
  std::string temp = host + ".tmp";
  FILE* f = platform::HostFopen(temp.c_str(), "wb");
  if (!f) return false;
  uint8_t header[kCmpHeaderSize];
  PutLE32(header, kCmpMagic);
  PutLE32(header + 4, codec);
  PutLE32(header + 8, originalSize);
  bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header &&
            std::fwrite(data, 1, static_cast<size_t>(compressedSize), f) == static_cast<size_t>(compressedSize);
  // The file is closed even after a failed write, and fclose can itself report buffered data that
  // was not written. The rename waits for both, so an existing file is replaced only by a complete
  // one.
  ok = (std::fclose(f) == 0) && ok;
  if (ok) ok = std::rename(temp.c_str(), host.c_str()) == 0;
  if (!ok) std::remove(temp.c_str());
  return ok;
}
