// Turns 8-bit palette indices into 16-bit texture pixels through a 256-entry table built from a
// 768-byte RGB palette. Black (and in mode 1 every colour with all channels at 7 or below)
// packs to 0, which the renderer treats as the transparent colour key.
#pragma once
#include <cstdint>
#include <memory>

class PaletteConverter {
 public:
  // 0 plain copy of the bytes (no table), 1 RGB 5-6-5, 2 ARGB 1-5-5-5, 3 ARGB 4-4-4-4.
  void Build(const uint8_t* palette768, int mode, int alpha);
  // Each output pixel is the table entry of the input index; mode 0 copies the bytes into the
  // output. Returns 0 when a table mode has no table.
  int ConvertRow(const uint8_t* in, void* out, int count) const;

  int mode() const { return mode_; }
  // The table entry of an index (0 without a table).
  uint16_t Entry(int index) const { return table_ ? table_[index & 255] : 0; }

 private:
  int mode_ = 0;
  std::unique_ptr<uint16_t[]> table_;
};
