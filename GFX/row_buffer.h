// A row of working memory: the scratch buffer when the row fits in it, else a block of its own.
#pragma once
#include <cstddef>
#include <cstdint>

class GFX_rowBuffer {
 public:
  explicit GFX_rowBuffer(size_t bytes);
  ~GFX_rowBuffer();
  GFX_rowBuffer(const GFX_rowBuffer&) = delete;
  GFX_rowBuffer& operator=(const GFX_rowBuffer&) = delete;

  uint8_t* data() const { return data_; }  // null when no memory could be had

 private:
  uint8_t* data_ = nullptr;
  uint8_t* own_ = nullptr;
};
