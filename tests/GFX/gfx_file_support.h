// Helpers of the file-format tests: files in memory and on disk, and a fixture with the packed
// memory drivers registered.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "packed_test_support.h"

namespace filetest {

// An open temporary file holding the bytes, positioned at 0; closed with the object.
class MemFile {
 public:
  explicit MemFile(const std::vector<uint8_t>& bytes) : file_(std::tmpfile()) {
    if (file_ && !bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file_);
    if (file_) std::rewind(file_);
    size_ = long(bytes.size());
  }
  ~MemFile() {
    if (file_) std::fclose(file_);
  }
  MemFile(const MemFile&) = delete;
  MemFile& operator=(const MemFile&) = delete;
  FILE* get() const { return file_; }
  long size() const { return size_; }

 private:
  FILE* file_;
  long size_;
};

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& path) { return std::ifstream(path).good(); }

// The packed drivers registered and the library started.
using Files = packedtest::Packed;

}  // namespace filetest
