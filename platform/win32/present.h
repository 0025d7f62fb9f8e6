// Showing a finished frame in a window, and saving chosen frames as PNG pictures.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/types.h"

namespace platform {

// Shows width x height pixels of the form 0x00RRGGBB (pitch in bytes) in the window, scaled to
// the window's size, and counts the frame as presented. QUARN_SAVE_FRAME=n:file writes the n-th
// presented frame (counting from 1) to file as a PNG. False for an unknown window or bad
// arguments; a window without a display (dummy driver) still counts and saves its frames.
bool PresentPixels(HWND window, const uint32_t* pixels, int width, int height, int pitchBytes);

// PresentPixels for a frame of width x height pixels in rows without gaps (pixels holds at least
// that many), kept for PresentAgain by taking the vector's memory instead of copying it: the
// vector comes back holding the memory of the frame kept before, its contents unspecified.
bool PresentFrame(HWND window, std::vector<uint32_t>& pixels, int width, int height);

// How the pixels of a frame's rows become 0x00RRGGBB: bytesPerPixel bytes each, turned count at a
// time by decode (given context back), or already 0x00RRGGBB words without a decode.
struct FrameFormat {
  int bytesPerPixel = 4;
  void (*decode)(const void* context, const uint8_t* row, uint32_t* out, int count) = nullptr;
  // Must stay valid while the window may show a frame of this format again (PresentAgain).
  const void* context = nullptr;
  bool operator==(const FrameFormat&) const = default;
};

// PresentPixels for a frame of width x height pixels of the format, pitchBytes from row to row.
// The window keeps a copy of the rows as given: a frame decodes only the rows that differ from
// the one before, and where the window has the frame's size, straight into the window.
bool PresentRows(HWND window, const uint8_t* rows, int width, int height, int pitchBytes, const FrameFormat& format);

// Shows the window's last presented frame once more, for the window system's sake (an
// uncovered, late-mapped or resized window); not counted as a presented frame. False when the
// window has shown no frame or is gone.
bool PresentAgain(HWND window);

// Frames presented since the program started (or since ResetPresentedFrames).
int PresentedFrames();
void ResetPresentedFrames();

// An RGB PNG of 0x00RRGGBB pixels; false (and no file left behind) when it cannot be written.
bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height,
              int pitchBytes);
// Reads a PNG of any colour type into 0x00RRGGBB pixels (alpha dropped); false when the file
// is missing or not a PNG.
bool ReadPng(const std::string& path, std::vector<uint32_t>* pixels, int* width, int* height);

}  // namespace platform
