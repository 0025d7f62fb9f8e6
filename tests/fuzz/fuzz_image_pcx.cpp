// fuzz-libs: obj3d
// The 8-bit picture reader on PCX files: the input is the file, read as a stream record.
#include "fuzz_image_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzImageRecord(2, data, size); }
