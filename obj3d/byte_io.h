// Little-endian field readers and writers for the model files: every read is checked against
// the end of the buffer, so a short file fails cleanly instead of reading past it.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool U32(uint32_t& out) {
    if (size_ - pos_ < 4) return Fail();
    const uint8_t* p = data_ + pos_;
    out = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    pos_ += 4;
    return true;
  }
  bool I32(int32_t& out) {
    uint32_t v;
    if (!U32(v)) return false;
    out = static_cast<int32_t>(v);
    return true;
  }
  bool F32(float& out) {
    uint32_t v;
    if (!U32(v)) return false;
    std::memcpy(&out, &v, 4);
    return true;
  }
  bool U8(uint8_t& out) {
    if (size_ - pos_ < 1) return Fail();
    out = data_[pos_++];
    return true;
  }
  bool Bytes(void* out, size_t n) {
    if (size_ - pos_ < n) return Fail();
    std::memcpy(out, data_ + pos_, n);
    pos_ += n;
    return true;
  }
  // True when n records of the given size still fit: checked before any allocation.
  bool Fits(uint64_t n, uint64_t recordSize) const {
    return n <= (size_ - pos_) / (recordSize ? recordSize : 1);
  }
  size_t Remaining() const { return size_ - pos_; }
  bool ok() const { return ok_; }

 private:
  bool Fail() {
    ok_ = false;
    return false;
  }
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};

class ByteWriter {
 public:
  void U32(uint32_t v) {
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    out.append(b, 4);
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F32(float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    U32(v);
  }
  void U8(uint8_t v) { out.push_back(static_cast<char>(v)); }
  void Bytes(const void* p, size_t n) { out.append(static_cast<const char*>(p), n); }

  std::string out;
};

// Writes bytes to a plain file; false when it cannot be created or written.
bool WriteWholeFile(const std::string& path, const std::string& bytes);
