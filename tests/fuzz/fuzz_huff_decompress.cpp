// fuzz-libs: game
#include "game/codec/compress_huff.h"
#include "fuzz_codec_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Lambdas without captures convert to the plain function pointers Run takes. Each call makes its
  // own CompressHuff, so no member state carries over.
  return fuzzcodec::Run(
      data, size, [](const uint8_t* s, uint8_t* o, size_t n, size_t c) { return CompressHuff().Compress(s, o, n, c); },
      [](const uint8_t* s, uint8_t* o, size_t n, size_t c) { return CompressHuff().Decompress(s, o, n, c); });
}
