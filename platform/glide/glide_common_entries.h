// The entry points whose meaning is the same in both run-times (glide_common_entries.cpp,
// compiled into each of them), declared for the version files' signature checks.
#pragma once
#include "platform/glide/glide_entries.h"

// Declares a flat set of C functions for a Glide program to call: frame buffer locks, texture
// memory limits, and blend, depth, fog and colour state. C linkage rules out overloading, so a
// definition that sees this header and differs in a parameter type is a compile error instead of a
// second function. A parameter left without a name shows its type only.
GLIDE_EXPORT FxBool grLfbLock(FxI32, FxI32, FxI32, FxI32, FxBool, void*);
GLIDE_EXPORT FxBool grLfbUnlock(FxI32, FxI32);
GLIDE_EXPORT FxBool gu3dfLoad(const char*, void*);
GLIDE_EXPORT FxU32 grTexMaxAddress(GrChipID_t);
GLIDE_EXPORT FxU32 grTexMinAddress(GrChipID_t);
GLIDE_EXPORT float guFogTableIndexToW(int index);
// Only the colour pair is named, and Board::AlphaBlend likewise takes one source and one
// destination code.
GLIDE_EXPORT void grAlphaBlendFunction(FxI32 rgbSrc, FxI32 rgbDst, FxI32, FxI32);
GLIDE_EXPORT void grAlphaControlsITRGBLighting(FxBool);
GLIDE_EXPORT void grAlphaTestFunction(FxI32);
GLIDE_EXPORT void grAlphaTestReferenceValue(GrAlpha_t);
GLIDE_EXPORT void grChromakeyMode(FxI32 mode);
GLIDE_EXPORT void grChromakeyValue(GrColor_t value);
GLIDE_EXPORT void grColorMask(FxBool rgb, FxBool);
GLIDE_EXPORT void grConstantColorValue(GrColor_t value);
GLIDE_EXPORT void grCullMode(FxI32 mode);
GLIDE_EXPORT void grDepthBiasLevel(FxI32);
GLIDE_EXPORT void grDepthBufferFunction(FxI32 function);
GLIDE_EXPORT void grDepthBufferMode(FxI32 mode);
GLIDE_EXPORT void grDepthMask(FxBool enable);
GLIDE_EXPORT void grDisableAllEffects(void);
GLIDE_EXPORT void grDitherMode(FxI32);
GLIDE_EXPORT void grFogColorValue(GrColor_t colour);
GLIDE_EXPORT void grFogMode(FxI32 mode);
// The pointer comes without a length; the board's own fog table holds kFogEntries, 64 one-byte
// entries.
GLIDE_EXPORT void grFogTable(const GrFog_t* table);
// No size travels with the untyped block; Board::SaveState and Board::RestoreState deal in
// sizeof(BoardState) bytes.
GLIDE_EXPORT void grGlideGetState(void* out);
GLIDE_EXPORT void grGlideSetState(const void* in);
GLIDE_EXPORT void grLfbConstantAlpha(GrAlpha_t);
GLIDE_EXPORT void grLfbWriteColorFormat(FxI32);
GLIDE_EXPORT void grLfbWriteColorSwizzle(FxBool, FxBool);
GLIDE_EXPORT void grRenderBuffer(FxI32);
GLIDE_EXPORT void grSplash(float, float, float, float, FxU32);
GLIDE_EXPORT void grSstOrigin(FxI32);
GLIDE_EXPORT void grSstSelect(int);
GLIDE_EXPORT void grTexClampMode(GrChipID_t, FxI32, FxI32);
GLIDE_EXPORT void grTexDetailControl(GrChipID_t, int, FxU8, float);
GLIDE_EXPORT void grTexLodBiasValue(GrChipID_t, float);
GLIDE_EXPORT void grTexMipMapMode(GrChipID_t, FxI32, FxBool);
GLIDE_EXPORT void grTexMultibase(GrChipID_t, FxBool);
GLIDE_EXPORT void grTexMultibaseAddress(GrChipID_t, FxI32, FxU32, FxU32, GrTexInfo*);
GLIDE_EXPORT void guFogGenerateExp(GrFog_t* table, float density);
GLIDE_EXPORT void guFogGenerateExp2(GrFog_t* table, float density);
