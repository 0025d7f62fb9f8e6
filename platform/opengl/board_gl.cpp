/*
 * Plays a graphics board in memory and records what a program asks of it. A program comes in
 * through the three loader functions at the end, which recognise the board's library by a handle
 * of its own and pass other handles on to the system. The names looked up there lead to plain
 * functions that forward to the single BoardGL object. A mode must be set before there are buffers
 * to access or swap; each swap then copies the finished OpenGL frame into the hidden buffer and
 * exchanges the two.
 */
#include "platform/opengl/board_gl.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <strings.h>

#include "platform/pcvideo/dib.h"
#include "platform/win32/module.h"

namespace platform {

void BoardGL::Reset(const std::string& boardName, const std::vector<BoardMode>& boardModes) {
  *this = BoardGL();
  present = true;
  name = boardName;
  modes = boardModes;
}

// Callers may pass null for what they don't want, so a first call can fetch the count alone. out
// needs room for every mode and boardName for 13 bytes: 12 characters at most and a closing zero.
int BoardGL::Detect(int* count, char* boardName, BoardMode* out) {
  if (!present) return 0;
  if (count) *count = int(modes.size());
  if (out) std::copy(modes.begin(), modes.end(), out);
  if (boardName) {
    std::memset(boardName, 0, 13);
    std::strncpy(boardName, name.c_str(), 12);
  }
  return 1;
}

int BoardGL::SetVideoMode(int index) {
  // Recorded before the checks, so refused requests show up too; a refusal leaves the earlier mode
  // and its buffers as they were.
  modeSets.push_back(index);
  if (index < 0 || index >= int(modes.size())) return 0;
  const BoardMode& m = modes[size_t(index)];
  if (m.width <= 0 || m.height <= 0 || m.bytesPerLine <= 0) return 0;
  mode_ = index;
  front_ = 0;
  // Both buffers start black: 1280 bytes a line and 480 lines give 614400 zero bytes each.
  // Pointers from Buffer may dangle after this, since assign can reallocate.
  for (auto& buffer : memory_) buffer.assign(size_t(m.bytesPerLine) * size_t(m.height), 0);
  return 1;
}

void BoardGL::SetFocus(int f) { focus.push_back(f); }

// The memory stays: a pointer handed out earlier still points into it.
void BoardGL::RestoreMode() {
  ++restores;
  mode_ = -1;
}

uint8_t* BoardGL::Buffer(int which) {
  if (mode_ < 0) return nullptr;
  // With front_ at 1, buffer 0 is memory_[1] and any other number is memory_[0].
  return memory_[size_t(which == 0 ? front_ : 1 - front_)].data();
}

void* BoardGL::BeginAccess(int buffer) {
  ++accessBegins;
  openBuffer = buffer;
  return Buffer(buffer);
}

void BoardGL::EndAccess() {
  ++accessEnds;
  openBuffer = -1;
}

void BoardGL::SwapBuffers(int wait) {
  swaps.push_back(wait);
  if (mode_ < 0) return;
  // A board renders into its back buffer itself; here the system's OpenGL drew into the device
  // context of the current context, whose frame becomes the back buffer before it is shown.
  if (HDC dc = wglGetCurrentDC(); dc && ::SwapBuffers(dc)) TakeFrame(dc);
  // Flipping comes last because TakeFrame writes to the buffer that is still the back one. It
  // happens even when no OpenGL frame was taken, which shows what direct access wrote.
  front_ = 1 - front_;
}

void BoardGL::TakeFrame(void* dc) {
  pcvideo::DCPixels frame;
  const BoardMode& m = modes[size_t(mode_)];
  // Pixels are copied without conversion, so a frame of another depth is left out.
  if (!pcvideo::PixelsOf(dc, &frame) || frame.bitsPerPixel != m.bitsPerPixel) return;
  // The line length caps the copy as well, so a row can't run into the next one.
  const size_t rowBytes = std::min<size_t>(size_t(std::min(frame.width, m.width)) * size_t(m.bitsPerPixel / 8),
                                           size_t(m.bytesPerLine));
  uint8_t* back = Buffer(1);
  for (int y = 0; y < std::min(frame.height, m.height); ++y) {
    // In a bottom-up frame of 480 rows, the top line y = 0 is stored as row 479.
    const int row = frame.bottomUp ? frame.height - 1 - y : y;
    std::memcpy(back + size_t(y) * size_t(m.bytesPerLine), frame.bits + size_t(row) * frame.stride, rowBytes);
  }
}

void BoardGL::RealizePalette(const uint32_t* entries, int count, int start, int wait) {
  paletteCalls.push_back({start, count, wait});
  if (!entries) return;
  // entries is indexed by palette position, not from start: start 10 and count 5 copy entries[10]
  // to entries[14].
  for (int i = std::max(start, 0); i < start + count && i < 256; ++i) palette[i] = entries[i];
}

BoardGL& Board() {
  static BoardGL board;
  return board;
}

namespace {

// Free functions, because a member function's pointer can't be handed out as a FARPROC.
int Detect(int* count, char* boardName, BoardMode* modes) { return Board().Detect(count, boardName, modes); }
int SetVideoMode(int index) { return Board().SetVideoMode(index); }
void SetFocus(int focus) { Board().SetFocus(focus); }
void RestoreMode() { Board().RestoreMode(); }
void* BeginAccess(int buffer) { return Board().BeginAccess(buffer); }
void EndAccess() { Board().EndAccess(); }
void Swap(int wait) { Board().SwapBuffers(wait); }
void Realize(const uint32_t* palette, int count, int start, int wait) {
  Board().RealizePalette(palette, count, start, wait);
}
// The board's window-system set names its pixel-format calls with the library's prefix.
int ChooseFormat(HDC dc, const PIXELFORMATDESCRIPTOR* wanted) { return ChoosePixelFormat(dc, wanted); }
int GetFormat(HDC dc) { return GetPixelFormat(dc); }
BOOL SetFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* wanted) { return SetPixelFormat(dc, format, wanted); }

template <class F>
FARPROC Entry(F f) {
  return reinterpret_cast<FARPROC>(f);
}

const std::map<std::string, FARPROC>& BoardEntries() {
  static const std::map<std::string, FARPROC> entries = {
      {"fglDetect", Entry(&Detect)},
      {"fglSetVideoMode", Entry(&SetVideoMode)},
      {"fglSetFocus", Entry(&SetFocus)},
      {"fglRestoreMode", Entry(&RestoreMode)},
      {"fglBeginReradoAccess", Entry(&BeginAccess)},
      {"fglEndReradoAccess", Entry(&EndAccess)},
      {"fglSwapBuffers", Entry(&Swap)},
      {"fglRealizePalette", Entry(&Realize)},
      {"wglChoosePixelFormat", Entry(&ChooseFormat)},
      {"wglGetPixelFormat", Entry(&GetFormat)},
      {"wglSetPixelFormat", Entry(&SetFormat)},
  };
  return entries;
}

// The handle the board's library is known by.
HMODULE BoardHandle() { return reinterpret_cast<HMODULE>(&Board()); }

// The system's OpenGL behind the board's own entries, loaded once.
HMODULE SystemOpenGL() {
  // InstallOpenGL has to run first, as it maps the library name that is loaded next. A failed load
  // is remembered as null.
  static HMODULE gl = [] {
    InstallOpenGL();
    return LoadLibraryA("OPENGL32.DLL");
  }();
  return gl;
}

}  // namespace

HMODULE BoardLoadLibrary(LPCSTR name) {
  if (name && strcasecmp(name, "3DFXGL.DLL") == 0) {
    if (!Board().present) return nullptr;
    ++Board().loads;
    return BoardHandle();
  }
  return LoadLibraryA(name);
}

FARPROC BoardGetProcAddress(HMODULE module, LPCSTR name) {
  // The board's handle is the address of an object, not a loaded module, so it must not reach the
  // system's calls.
  if (module != BoardHandle()) return GetProcAddress(module, name);
  // A null name can't become the std::string key of the lookup below.
  if (!name) return nullptr;
  auto it = BoardEntries().find(name);
  if (it != BoardEntries().end()) return it->second;
  HMODULE gl = SystemOpenGL();
  return gl ? GetProcAddress(gl, name) : nullptr;
}

BOOL BoardFreeLibrary(HMODULE module) {
  if (module != BoardHandle()) return FreeLibrary(module);
  // Only counted: the board and its buffers live on after the last free.
  ++Board().frees;
  return TRUE;
}

}  // namespace platform
