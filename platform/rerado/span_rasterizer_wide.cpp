// The span loops once more, compiled for processors with 256-bit vector instructions (AVX2): the
// same code, whose vector arithmetic the compiler writes in the newer three-operand forms, with
// fewer register copies, and which shades the game's plain textured surfaces eight pixels at a
// time (EightPixels) along long runs. Without fused multiply-add, so that every double sum rounds
// as in the plain build (the coverage must stay the reference's).
#define QUARN_WIDE_SPANS
#include "platform/rerado/span_rasterizer.cpp"
