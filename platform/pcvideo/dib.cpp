#include "platform/pcvideo/dib.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace pcvideo {

namespace {

struct Dib {
  std::vector<uint8_t> bits;
  uint32_t colors[256] = {};
};

struct MemoryDC {
  void* selected = nullptr;
};

struct WindowDC {
  void* window = nullptr;
};

bool g_failDibs = false;
std::map<void*, std::unique_ptr<Dib>>& Dibs() {
  static std::map<void*, std::unique_ptr<Dib>> dibs;
  return dibs;
}
std::map<void*, std::unique_ptr<MemoryDC>>& MemoryDCs() {
  static std::map<void*, std::unique_ptr<MemoryDC>> dcs;
  return dcs;
}
std::map<void*, std::pair<int, int>>& ClientSizes() {
  static std::map<void*, std::pair<int, int>> sizes;
  return sizes;
}
std::map<void*, std::unique_ptr<WindowDC>>& WindowDCs() {
  static std::map<void*, std::unique_ptr<WindowDC>> dcs;
  return dcs;
}

}  // namespace

void* CreateDIBSection(const BitmapInfo& info, void** bits) {
  if (bits) *bits = nullptr;
  const BitmapInfoHeader& h = info.header;
  if (g_failDibs || h.biSize < 40 || h.biWidth <= 0 || h.biHeight == 0 || h.biBitCount == 0 ||
      h.biBitCount > 32)
    return nullptr;
  uint64_t rows = h.biHeight < 0 ? -int64_t(h.biHeight) : int64_t(h.biHeight);
  uint64_t stride = ((uint64_t(h.biWidth) * h.biBitCount + 31) / 32) * 4;
  uint64_t size = stride * rows;
  if (h.biSizeImage > size) size = h.biSizeImage;
  if (size > (uint64_t(1) << 31)) return nullptr;
  auto dib = std::make_unique<Dib>();
  dib->bits.assign(size_t(size), 0);
  for (int i = 0; i < 256; ++i) dib->colors[i] = info.colors[i];
  Dib* handle = dib.get();
  Dibs()[handle] = std::move(dib);
  if (bits) *bits = handle->bits.data();
  return handle;
}

uint32_t DIBSectionSize(void* dib) {
  auto it = Dibs().find(dib);
  return it == Dibs().end() ? 0 : uint32_t(it->second->bits.size());
}

unsigned SetDIBColorTable(void* dc, unsigned start, unsigned count, const uint32_t* colors) {
  auto it = MemoryDCs().find(dc);
  if (it == MemoryDCs().end() || !colors) return 0;
  auto dib = Dibs().find(it->second->selected);
  if (dib == Dibs().end() || start >= 256) return 0;
  if (count > 256 - start) count = 256 - start;
  for (unsigned i = 0; i < count; ++i) dib->second->colors[start + i] = colors[i];
  return count;
}

void* CreateCompatibleDC() {
  auto dc = std::make_unique<MemoryDC>();
  MemoryDC* handle = dc.get();
  MemoryDCs()[handle] = std::move(dc);
  return handle;
}

void* SelectObject(void* dc, void* object) {
  auto it = MemoryDCs().find(dc);
  if (it == MemoryDCs().end()) return nullptr;
  void* old = it->second->selected;
  it->second->selected = object;
  return old;
}

bool DeleteDC(void* dc) { return MemoryDCs().erase(dc) == 1; }

bool DeleteObject(void* object) { return Dibs().erase(object) == 1; }

void FailDIBSections(bool fail) { g_failDibs = fail; }

void SetClientSize(void* window, int width, int height) {
  ClientSizes()[window] = {width, height};
}

bool GetClientSize(void* window, int* width, int* height) {
  auto it = ClientSizes().find(window);
  if (it == ClientSizes().end()) return false;
  if (width) *width = it->second.first;
  if (height) *height = it->second.second;
  return true;
}

void* GetWindowDC(void* window) {
  if (!window) return nullptr;
  auto dc = std::make_unique<WindowDC>();
  dc->window = window;
  WindowDC* handle = dc.get();
  WindowDCs()[handle] = std::move(dc);
  return handle;
}

void ReleaseWindowDC(void*, void* dc) { WindowDCs().erase(dc); }

DesktopFormat& Desktop() {
  static DesktopFormat format;
  return format;
}

}  // namespace pcvideo
