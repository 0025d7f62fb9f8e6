// fuzz-libs: game
#include "game/codec/rle.h"
#include "fuzz_codec_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Nothing is filtered here, so the shared body must accept empty input.
  return fuzzcodec::Run(data, size, RleEncode, RleDecode);
}
