// fuzz-libs: game
#include "game/codec/dcl.h"
#include "fuzz_codec_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Both functions share one signature, so order matters: encoder first, decoder second.
  return fuzzcodec::Run(data, size, DclImplodeBuffer, DclExplodeBuffer);
}
