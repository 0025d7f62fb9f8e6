// A file written in full under a temporary name and renamed over the target only when every
// write and the close succeeded, so a failed save never leaves a truncated file behind.
#pragma once
#include <cstdio>
#include <string>

class GFX_saveFile {
 public:
  // Opens "<name>.tmp" for writing through the file hooks; file() is null when that failed.
  explicit GFX_saveFile(const char* name);
  ~GFX_saveFile();  // removes the temporary file unless commit() succeeded
  GFX_saveFile(const GFX_saveFile&) = delete;
  GFX_saveFile& operator=(const GFX_saveFile&) = delete;

  FILE* file() const { return file_; }
  // Writes the bytes; a short write is remembered and makes commit() fail.
  void write(const void* data, size_t bytes);
  // Closes the file and renames it over the target; false when any write, the close or the
  // rename failed.
  bool commit();

 private:
  std::string name_, temp_;
  FILE* file_ = nullptr;
  bool failed_ = false;
  bool done_ = false;
};
