#include "GFX/drivers/accel/accel_memory.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "GFX/drivers/accel/vbeaf.h"
#include "GFX/drivers/vbe/vram_save.h"
#include "GFX/winrerado.h"

namespace {

std::string g_savePath;
int g_savedMode = 0;
constexpr uint32_t kPiece = 0x8000;

// Mode 0x101 (with the saved mode's linear and keep-memory bits) and a black palette, both
// through the accelerator.
bool SetRawMode(VBEAF_driverImage* d, int mode) {
  VBEAF_modeInfo info;
  if (d->getModeInfo) d->getModeInfo(d, uint32_t(mode & 0x3FF), &info);
  int32_t bytesPerLine = 0;
  if (!ACCEL_setMode(uint32_t(mode), -1, -1, &bytesPerLine, 1, nullptr)) return false;
  static const uint8_t kBlack[256 * 4] = {};
  if (d->setPaletteData) d->setPaletteData(d, kBlack, 256, 0, 0);
  return true;
}

// The card's memory as the header gives it.
uint32_t MemoryBytes(const VBEAF_driverImage* d) {
  const uint64_t bytes = uint64_t(d->linearSize) * 1024;
  return bytes > 0xFFFFFFFFu ? 0 : uint32_t(bytes);
}

// Where the memory is reached: the mapped linear buffer, or the mapped banked window moved piece
// by piece with the accelerator's set-bank entry. Null when the driver offers neither for the
// saved mode.
uint8_t* Linear(const VBEAF_driverImage* d) { return (g_savedMode & 0x4000) ? d->linearMem : nullptr; }
bool CanReach(const VBEAF_driverImage* d) {
  return (g_savedMode & 0x4000) ? d->linearMem != nullptr : (d->bankedMem && d->setBank);
}
uint8_t* Piece(VBEAF_driverImage* d, uint32_t piece) {
  d->setBank(d, int32_t(piece / 2));
  return d->bankedMem + kPiece * (piece % 2);
}

}  // namespace

const std::string& ACCEL_savePath() { return g_savePath; }

void ACCEL_appendBackslash(std::string& path) { LINEAR_appendBackslash(path); }

bool ACCEL_setMode(uint32_t mode, int32_t virtualX, int32_t virtualY, int32_t* bytesPerLine, int32_t numBuffers,
                   const void* crtc) {
  int32_t local = 0;
  if (!bytesPerLine) bytesPerLine = &local;
  *bytesPerLine = -1;
  VBEAF_driverImage* d = ACCEL_driver;
  if (!d || !d->setMode) return false;
  return d->setMode(d, mode, virtualX, virtualY, bytesPerLine, numBuffers, crtc) == 0;
}

void ACCEL_saveVideoMemory(int mode) {
  VBEAF_driverImage* d = ACCEL_driver;
  if (!d || !g_savePath.empty() || WD_isSafeMode() == 0) return;
  g_savedMode = (mode & 0x4000) | 0x8101;
  if (!SetRawMode(d, g_savedMode)) return;
  const uint32_t bytes = MemoryBytes(d);

  FILE* file = VRAM_createSaveFile(g_savePath);
  if (!file) return;
  // A driver without the means to reach its memory saves nothing (no file stays behind).
  bool ok = CanReach(d);
  if (ok && Linear(d)) {
    ok = std::fwrite(Linear(d), 1, bytes, file) == bytes;
  } else {
    for (uint32_t piece = 0; ok && piece < 2 * (bytes / 0x10000); ++piece)
      ok = std::fwrite(Piece(d, piece), 1, kPiece, file) == kPiece;
  }
  if (std::fclose(file) != 0) ok = false;
  if (!ok) {
    std::remove(g_savePath.c_str());
    g_savePath.clear();
  }
}

void ACCEL_restoreVideoMemory() {
  VBEAF_driverImage* d = ACCEL_driver;
  if (!d || g_savePath.empty()) return;
  if (!SetRawMode(d, g_savedMode)) return;
  // The whole file is read before any of it goes back, so a short file restores nothing.
  const uint32_t bytes = MemoryBytes(d);
  std::vector<uint8_t> saved;
  bool complete = false;
  if (!VRAM_readSaveFile(g_savePath, bytes, saved, &complete)) return;
  if (complete && CanReach(d)) {
    if (Linear(d)) {
      std::memcpy(Linear(d), saved.data(), bytes);
    } else {
      for (uint32_t piece = 0; piece < 2 * (bytes / 0x10000); ++piece)
        std::memcpy(Piece(d, piece), saved.data() + size_t(piece) * kPiece, kPiece);
    }
  }
  std::remove(g_savePath.c_str());
  g_savePath.clear();
}
