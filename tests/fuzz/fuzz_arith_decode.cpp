// fuzz-libs: game
#include "fuzz_codec_common.h"
#include "tests/game/codec_test_inputs.h"

// Hands each fuzzed input to the shared runner with the "arith" codec's encoder and decoder.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const codectest::Codec& codec = codectest::CodecNamed("arith");
  return fuzzcodec::Run(data, size, codec.encode, codec.decode);
}
