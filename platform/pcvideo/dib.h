// Memory DIB sections, memory device contexts and the window facts a windowed display context
// needs (client size, desktop colour format). Handles are opaque pointers.
#pragma once
#include <cstdint>

namespace pcvideo {

constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_BITFIELDS = 3;

// The 40-byte bitmap-information header, followed by 256 colour words (bit-field masks in the
// first three when the compression is BI_BITFIELDS).
struct BitmapInfoHeader {
  uint32_t biSize = 40;
  int32_t biWidth = 0;
  int32_t biHeight = 0;  // negative: top-down rows
  uint16_t biPlanes = 1;
  uint16_t biBitCount = 0;
  uint32_t biCompression = BI_RGB;
  uint32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};

struct BitmapInfo {
  BitmapInfoHeader header;
  uint32_t colors[256] = {};
};

// A DIB section over zeroed heap memory of at least the image size (the size the header
// describes when biSizeImage is smaller). Returns null for a header it cannot describe.
void* CreateDIBSection(const BitmapInfo& info, void** bits);
// Bytes of the pixel memory of a DIB section.
uint32_t DIBSectionSize(void* dib);
// Sets entries of a DIB section's colour table; returns how many were set.
unsigned SetDIBColorTable(void* dc, unsigned start, unsigned count, const uint32_t* colors);

// Memory device contexts compatible with the screen, with one selected bitmap.
void* CreateCompatibleDC();
void* SelectObject(void* dc, void* object);  // returns the previous object
bool DeleteDC(void* dc);
bool DeleteObject(void* object);

// Fails every further DIB section creation while set (tests of out-of-memory paths).
void FailDIBSections(bool fail);

// Window facts. Client sizes are fed by the window layer or by tests; an unknown window has
// no client area.
void SetClientSize(void* window, int width, int height);
bool GetClientSize(void* window, int* width, int* height);
void* GetWindowDC(void* window);
void ReleaseWindowDC(void* window, void* dc);

// The desktop's colour format: bits per pixel and the channel sizes and positions (red size,
// red position, green, blue, reserved), and the pixel aspect value of the display.
struct DesktopFormat {
  int bitsPerPixel = 32;
  uint32_t channelSizes[8] = {8, 16, 8, 8, 8, 0, 0, 0};
  int aspectY = 10;
};
DesktopFormat& Desktop();

}  // namespace pcvideo
