// A stand-in for a graphics board's full-screen OpenGL library ("3DFXGL.DLL"), for tests: the
// board's own entries (detection with its mode list, mode set, focus, direct access to its front
// and back buffers, buffer swap, palette, mode restore) over two frame buffers in memory, the
// pixel-format calls of its window-system set, and everything else from the system's OpenGL.
// What the system's OpenGL drew for the current context lands in the back buffer at each swap.
// Nothing is shown on a screen; the buffers are there to be read back.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/opengl/fgl.h"
#include "platform/opengl/wgl.h"

namespace platform {

// One mode as the board lists it.
using BoardMode = FGLMode;

class BoardGL {
 public:
  // A board with that name and those modes (present), nothing set, every record cleared.
  void Reset(const std::string& name, const std::vector<BoardMode>& modes);

  // The entries.
  int Detect(int* count, char* boardName, BoardMode* modes);
  int SetVideoMode(int index);
  void SetFocus(int focus);
  void RestoreMode();
  void* BeginAccess(int buffer);
  void EndAccess();
  // Shows the back buffer; first the frame OpenGL drew for the current context becomes it.
  void SwapBuffers(int wait);
  void RealizePalette(const uint32_t* palette, int count, int start, int wait);

  // The buffer that is shown (0) or drawn behind it (1), of the mode set; null without one.
  uint8_t* Buffer(int which);
  const BoardMode* Mode() const { return mode_ < 0 ? nullptr : &modes[size_t(mode_)]; }

  bool present = false;  // false: the library is not on the machine
  std::string name;
  std::vector<BoardMode> modes;
  std::vector<int> modeSets;   // the index of each mode set asked
  std::vector<int> focus;      // each focus call's argument
  int restores = 0;
  int accessBegins = 0, accessEnds = 0;
  int openBuffer = -1;         // the buffer open for direct access, -1 none
  std::vector<int> swaps;      // each swap's wait argument
  struct PaletteCall {
    int start, count, wait;
  };
  std::vector<PaletteCall> paletteCalls;
  uint32_t palette[256] = {};  // blue, green, red, 0 as handed over
  int loads = 0, frees = 0;    // of the library, through the loader below

 private:
  void TakeFrame(void* dc);

  int mode_ = -1;
  int front_ = 0;  // which of memory_ is shown
  std::vector<uint8_t> memory_[2];
};

// The one board the entries drive.
BoardGL& Board();

// The loader's calls with the board on the machine: "3DFXGL.DLL" (case not minding) is the
// board's library while the board is present; every other name, and every entry the board does
// not have, is the system's (LoadLibraryA, GetProcAddress, FreeLibrary).
HMODULE BoardLoadLibrary(LPCSTR name);
FARPROC BoardGetProcAddress(HMODULE module, LPCSTR name);
BOOL BoardFreeLibrary(HMODULE module);

}  // namespace platform
