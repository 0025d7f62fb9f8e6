// fuzz-libs: game
#include "game/codec/arith.h"
#include "fuzz_codec_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzcodec::Run(
      data, size, [](const uint8_t* s, uint8_t* o, size_t n, size_t c) { return ARITH().Encode(s, o, n, c); },
      [](const uint8_t* s, uint8_t* o, size_t n, size_t c) { return ARITH().Decode(s, o, n, c); });
}
