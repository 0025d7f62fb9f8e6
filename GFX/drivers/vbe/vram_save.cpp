/*
 * Copies the card's memory to a temporary file and back, either in one go through the linear
 * framebuffer or in 32 KB pieces through the window at 0xA0000. The save keeps the file's path and
 * the raw mode it used in two globals, and the restore sets that same mode again so that both
 * directions see the memory through the same layout. A non-empty path is the mark that a save
 * exists.
 */
#include "GFX/drivers/vbe/vram_save.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "GFX/VESAVBE/vesavbe.h"
#include "GFX/drivers/vbe/linear_driver.h"
#include "GFX/drivers/vga/vga_hardware.h"
#include "GFX/init.h"
#include "GFX/winrerado.h"

namespace {

std::string g_savePath;
int g_savedMode = 0;
constexpr uint32_t kPiece = 0x8000;

bool SetRawMode(int mode, VBE_modeInfo* mi) {
  // The mask drops the 0x4000 and 0x8000 flags, leaving the mode number. When the query fails the
  // record is zeroed, so BankShift finds no granularity and gives 0.
  if (!VBE_getModeInfo(mode & 0x3FF, mi)) std::memset(mi, 0, sizeof *mi);
  if ((GFX_int10(0x4F02, uint32_t(mode)).ax & 0xFFFF) != 0x004F) return false;
  // Black through the VGA DAC unless the last VBE mode set found the card not VGA compatible.
  uint8_t black[256 * 4] = {};
  if (!LINEAR_vbeInfo.notVGACompatible)
    VGA_loadDAC(black, 256, 0, 256, 0);
  else
    VBE_setPalette(0, 256, black, false);
  return true;
}

uint32_t MemoryBytes() {
  VBE_vgaInfo info;
  return VBE_detect(&info) ? uint32_t(info.TotalMemory) * 64 * 1024 : 0;
}

// Finds how far a 64 KB bank number must be shifted to count in the card's granularity: at 4 KB,
// 64 >> 4 matches, so the shift is 4 and bank 3 becomes 48.
int BankShift(const VBE_modeInfo& mi) {
  for (int k = 0; k < 7; ++k)
    if ((64 >> k) == mi.WinGranularity) return k;
  return 0;
}

uint8_t* LinearAddress(VBE_modeInfo* mi) {
  auto* p = static_cast<uint8_t*>(VBE_getLinearPointer(mi));
  if (!p) GFX_fatalError("Unable to obtain pointer to linear framebuffer!");
  return p;
}

uint8_t* Window() {
  auto* p = static_cast<uint8_t*>(PM_mapPhysicalAddr(0xA0000, 0xFFFF));
  if (!p) GFX_fatalError("Unable to obtain video memory pointer!\n");
  return p;
}

// Two 32 KB pieces share a 64 KB bank, so piece 7 is bank 3 at window offset 0x8000. Both windows
// get the bank because VBE lets a card read through one and write through the other.
void SelectPiece(uint32_t piece, int shift) {
  const int bank = int(piece / 2) << shift;
  VBE_setBank(0, bank);
  VBE_setBank(1, bank);
}

// The directory of the temporary file: TEMP, else TMP, else the system's.
std::string TempDirectory() {
  for (const char* name : {"TEMP", "TMP"})
    if (const char* value = std::getenv(name)) return value;
  return P_tmpdir;
}

}  // namespace

const std::string& LINEAR_savePath() { return g_savePath; }

FILE* VRAM_createSaveFile(std::string& path) {
  // A unique file made by the system in the temporary directory (a directory given the DOS way
  // has its backslashes turned into slashes).
  std::string dir = TempDirectory();
  LINEAR_appendBackslash(dir);
  for (char& c : dir)
    if (c == '\\') c = '/';
  std::vector<char> name(dir.begin(), dir.end());
  const char pattern[] = "vramXXXXXX";
  // mkstemp replaces the X characters in place, hence the writable copy; sizeof takes the
  // terminating zero along.
  name.insert(name.end(), pattern, pattern + sizeof pattern);
  const int fd = mkstemp(name.data());
  if (fd < 0) return nullptr;
  FILE* file = fdopen(fd, "wb");
  if (!file) {
    close(fd);
    std::remove(name.data());
    return nullptr;
  }
  path = name.data();
  return file;
}

bool VRAM_readSaveFile(const std::string& path, uint32_t bytes, std::vector<uint8_t>& saved, bool* complete) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  saved.assign(bytes, 0);
  *complete = std::fread(saved.data(), 1, bytes, file) == bytes && std::fgetc(file) == EOF;
  std::fclose(file);
  return true;
}

void LINEAR_appendBackslash(std::string& path) {
  if (path.empty() || path.back() != '\\') path += '\\';
}

void LINEAR_saveVideoMemory(int mode) {
  // A save that already exists is kept, so later mode sets cannot replace the text screen's copy
  // with graphics.
  if (!g_savePath.empty() || WD_isSafeMode() == 0) return;
  g_savedMode = (mode & 0x4000) | 0x8101;
  VBE_modeInfo mi;
  if (!SetRawMode(g_savedMode, &mi)) return;
  const uint32_t bytes = MemoryBytes();

  FILE* file = VRAM_createSaveFile(g_savePath);
  if (!file) return;

  bool ok = true;
  if (g_savedMode & 0x4000) {
    ok = std::fwrite(LinearAddress(&mi), 1, bytes, file) == bytes;
  } else {
    uint8_t* window = Window();
    const int shift = BankShift(mi);
    for (uint32_t piece = 0; ok && piece < bytes / kPiece; ++piece) {
      SelectPiece(piece, shift);
      ok = std::fwrite(window + kPiece * (piece % 2), 1, kPiece, file) == kPiece;
    }
  }
  // Buffered data may reach the disk only at the close, so a failing close counts as a failed
  // write.
  if (std::fclose(file) != 0) ok = false;
  if (!ok) {
    std::remove(g_savePath.c_str());
    g_savePath.clear();
  }
}

void LINEAR_restoreVideoMemory() {
  if (g_savePath.empty()) return;
  VBE_modeInfo mi;
  // A failed mode set keeps the file and its path, so the restore can be called again.
  if (!SetRawMode(g_savedMode, &mi)) return;
  // The whole file is read before any of it goes back, so a short file restores nothing.
  const uint32_t bytes = MemoryBytes();
  std::vector<uint8_t> saved;
  bool complete = false;
  if (!VRAM_readSaveFile(g_savePath, bytes, saved, &complete)) return;
  if (complete) {
    if (g_savedMode & 0x4000) {
      std::memcpy(LinearAddress(&mi), saved.data(), bytes);
    } else {
      uint8_t* window = Window();
      const int shift = BankShift(mi);
      for (uint32_t piece = 0; piece < bytes / kPiece; ++piece) {
        SelectPiece(piece, shift);
        std::memcpy(window + kPiece * (piece % 2), saved.data() + size_t(piece) * kPiece, kPiece);
      }
    }
  }
  // The file goes even when it was incomplete and nothing was copied back.
  std::remove(g_savePath.c_str());
  g_savePath.clear();
}
