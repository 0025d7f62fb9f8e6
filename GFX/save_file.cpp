/*
 * Sends the data through the file hooks to a temporary file, while the rename and the removal go
 * to the C library with names passed through platform::HostPath.
 */
#include "GFX/save_file.h"

#include "GFX/file_hooks.h"
#include "platform/win32/path.h"

GFX_saveFile::GFX_saveFile(const char* name) : name_(name ? name : ""), temp_(name_ + ".tmp") {
  if (!name_.empty()) file_ = GFX_fopen(temp_.c_str(), "wb");
}

GFX_saveFile::~GFX_saveFile() {
  if (file_) GFX_fclose(file_);
  if (!done_ && !name_.empty()) std::remove(platform::HostPath(temp_).c_str());
}

void GFX_saveFile::write(const void* data, size_t bytes) {
  if (!file_ || failed_ || bytes == 0) return;
  if (GFX_fwrite(data, 1, bytes, file_) != bytes) failed_ = true;
}

bool GFX_saveFile::commit() {
  if (!file_) return false;
  // file_ is cleared whatever the result, so the destructor does not close it a second time.
  const bool closed = GFX_fclose(file_) == 0;
  file_ = nullptr;
  if (failed_ || !closed) return false;
  if (std::rename(platform::HostPath(temp_).c_str(), platform::HostPath(name_).c_str()) != 0) return false;
  done_ = true;
  return true;
}
