// Sliding-window implode/explode coder with coded lengths and distances, driven by a read
// callback that supplies input and a write callback that takes output. Implode writes the
// binary literal mode; explode reads binary-mode streams with 1024, 2048 or 4096-byte
// dictionaries.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

// Supplies up to *size bytes into buffer; returns how many (0 at the end).
using DclReadFn = unsigned (*)(uint8_t* buffer, unsigned* size, void* user);
// Takes *size bytes from buffer.
using DclWriteFn = void (*)(uint8_t* buffer, unsigned* size, void* user);

// Scratch state of one implode or explode call; reusable, one call at a time.
struct DclWorkArea;
std::unique_ptr<DclWorkArea, void (*)(DclWorkArea*)> MakeDclWorkArea();

enum DclMode : unsigned { kDclBinary = 0, kDclAscii = 1 };

// Implode results.
inline constexpr int kDclBadDictionary = 1;  // dictionary size not 1024, 2048 or 4096
inline constexpr int kDclBadMode = 2;  // mode not binary (ASCII tables are not available)
// Explode results (besides kDclBadMode).
inline constexpr int kDclBadDictionaryCode = 1;  // dictionary code outside 4..6
inline constexpr int kDclShortHeader = 3;  // the first read gave 4 bytes or fewer
inline constexpr int kDclBrokenData = 4;  // the data ended or broke off before the end code

int DclImplode(DclReadFn read, DclWriteFn write, DclWorkArea* work, void* user, unsigned mode,
               unsigned dictionarySize);
int DclExplode(DclReadFn read, DclWriteFn write, DclWorkArea* work, void* user);

// Binary mode, 1024-byte dictionary. The coded size, or 0 when the output does not fit.
int DclImplodeBuffer(const uint8_t* source, uint8_t* output, size_t length, size_t capacity);
// The decoded size, or -1 when the data is broken or the output does not fit.
int DclExplodeBuffer(const uint8_t* source, uint8_t* output, size_t sourceLength, size_t capacity);
