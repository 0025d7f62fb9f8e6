// The simulated Glide board behind both run-times: a 16-bit screen with a 16-bit depth buffer,
// texture memory for one texture unit, the render state the calls set, and drawing through the
// software rasteriser of platform/rerado. The run-times' entry points translate their version's
// codes and vertices and call this.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "platform/glide/glide_api.h"
#include "platform/rerado/rasterizer.h"
#include "platform/rerado/zeroed_allocator.h"
#include "platform/win32/types.h"

namespace platform::glide {

// A vertex as the board draws it, read from either version's record.
struct BoardVertex {
  float x = 0, y = 0;  // screen, snap bias already removed
  float ooz = 0;       // Z-buffer depth 0..65535
  float oow = 1;       // 1/w
  float r = 0, g = 0, b = 0, a = 0;
  float sow = 0, tow = 0;  // texture unit 0, s/w and t/w (s and t 0..256 on the longer side)
};

// A texture's shape in texels and its bytes in texture memory.
struct TextureShape {
  int width = 0;
  int height = 0;
  int format = 0;
  bool valid = false;
  uint32_t Bytes() const;
};

// Screen x or y with the snap bias taken off: 786432 (3 x 2^18) is subtracted while the value is
// at least 393216, so a coordinate snapped any number of times (or not at all) is the same
// pixel; the result is kept to the 1/16 pixel a board resolves. A value that is not finite or
// beyond 2^24 gives NaN (not drawn).
float Unsnapped(float v);

// The render state the calls set, saved and restored whole by the state calls.
struct BoardState {
  int clipMinX = 0, clipMinY = 0, clipMaxX = 0, clipMaxY = 0;
  int colourFunction = 1, colourFactor = 0, colourLocal = 0, colourOther = 0;
  int alphaFunction = 1, alphaOther = 0;
  int texFunction = 1;
  int blendSrc = 4, blendDst = 0;
  int depthMode = 0, depthFunction = 1;
  int depthMask = 0, colourMask = 1;
  int chromakey = 0;
  uint32_t chromaValue = 0;
  int cullMode = 0;
  uint32_t constantColour = 0;
  int bilinear = 0;
  int fogMode = 0;
  uint32_t fogColour = 0;
  uint8_t fogTable[64] = {};

  uint32_t sourceAddress = 0;
  TextureShape sourceShape;
  uint32_t palette[256] = {};
};

class Board {
 public:
  static constexpr uint32_t kTextureMemory = 0x400000;  // 4 MB in texture unit 0
  static constexpr uint32_t kLargestTexture = 256 * 256 * 2;  // 256 x 256 texels of two bytes
  static constexpr int kFogEntries = 64;
  static_assert(sizeof(BoardState::fogTable) == kFogEntries);

  // The one board of this run-time.
  static Board& Get();

  // Opens the screen: a known resolution code, or the windowed code with the size of the
  // program's window (640x480 when it cannot be found). False for an unknown code.
  bool Open(GrWindow_t window, int resolution);
  void Close();
  bool IsOpen() const { return open_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Back to the state a fresh open starts with (and the screen closed).
  void Reset();

  // Render state, with the published codes.
  void ColorCombine(int function, int factor, int local, int other, bool invert);
  void AlphaCombine(int function, int factor, int local, int other, bool invert);
  void TexCombine(int rgbFunction, int alphaFunction);
  void AlphaBlend(int rgbSrc, int rgbDst);
  void DepthBufferMode(int mode) { st_.depthMode = mode; }
  void DepthBufferFunction(int function) { st_.depthFunction = function; }
  void DepthMask(bool on) { st_.depthMask = on; }
  void ColorMask(bool rgb) { st_.colourMask = rgb; }
  void ChromakeyMode(int mode) { st_.chromakey = mode != 0; }
  void ChromakeyValue(uint32_t argb);
  void CullMode(int mode) { st_.cullMode = mode; }
  void ConstantColor(uint32_t argb) { st_.constantColour = argb; }
  void TexFilter(int minFilter, int magFilter) { st_.bilinear = minFilter == 1 || magFilter == 1; }
  void FogMode(int mode) { st_.fogMode = mode; }
  void FogColor(uint32_t argb) { st_.fogColour = argb; }
  void FogTable(const uint8_t* table);
  // The drawing window (right and bottom excluded), within the screen.
  void ClipWindow(uint32_t minX, uint32_t minY, uint32_t maxX, uint32_t maxY);
  // Blending, depth test, chroma key and fog off.
  void DisableAllEffects();

  // Texture memory: the lowest and highest start address, the bytes a texture needs, a
  // download (false and nothing written when it does not fit below the end or would span the
  // 2 MB line), the source of the following draws and the palette (256 x 0x??RRGGBB).
  uint32_t MinAddress() const { return 0; }
  uint32_t MaxAddress() const { return kTextureMemory; }
  bool Download(uint32_t address, const TextureShape& shape, const void* texels);
  void Source(uint32_t address, const TextureShape& shape);
  void Palette(const uint32_t* entries);
  void PalettePartial(const uint32_t* entries, int first, int last);

  // Drawing; the counts say how many pixels were written.
  long Triangle(const BoardVertex& a, const BoardVertex& b, const BoardVertex& c);
  // A fan round the first vertex (a polygon) and a strip: each vertex is converted once.
  long Polygon(const BoardVertex* vertices, int count);
  long Strip(const BoardVertex* vertices, int count);
  long Line(const BoardVertex& a, const BoardVertex& b);
  long Point(const BoardVertex& p);
  void Clear(uint32_t argb, uint32_t depth);
  // Shows the frame (and saves it when asked, as every presented frame is).
  void Swap();
  int Swaps() const { return swaps_; }

  // The screen's pixel at x, y as 0x00RRGGBB, and the depth value stored there (0..65535, the
  // board's own codes: larger is farther), for tests.
  uint32_t PixelAt(int x, int y) const;
  uint32_t DepthAt(int x, int y) const;
  // The render state as a block of sizeof(BoardState) bytes, for the state calls.
  const BoardState& State() const { return st_; }
  void SaveState(void* out) const;
  void RestoreState(const void* in);
  // Copies a region of the screen as 16-bit 565 pixels, rows stride bytes apart; false when it
  // does not lie on the screen.
  bool ReadRegion(uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint32_t stride, void* dst) const;
  // Bytes of texture memory, for tests.
  const uint8_t* TextureMemory() const { return memory_.data(); }

 private:
  struct CachedTexture {
    TextureShape shape;
    uint32_t palette[256] = {};
    uint32_t chroma = 0;
    std::vector<uint32_t> argb;
    std::vector<uint8_t> keyed;
    std::vector<uint32_t> quads;
    std::vector<rerado::OpenTexels> openRows;
    rerado::RasterTexture view;
  };

  rerado::RasterState StateFor(bool* textured) const;
  // Converts the vertices of one draw call into converted_ (the clip window's corner taken off);
  // false when nothing can be drawn (screen closed, colour writes off).
  bool ConvertAll(const BoardVertex* vertices, int count);
  // Draws the triangle of converted_ vertices a, b and c with the state of the call.
  long ConvertedTriangle(int a, int b, int c, const rerado::RasterState& state, bool textured);
  const rerado::RasterTexture* CurrentTexture();
  bool Convert(const BoardVertex& in, D3DTLVERTEX* out) const;
  uint8_t FogAt(float oow) const;
  // Fills the clip window of a screen-sized buffer with one value.
  void FillWindow(uint16_t* buffer, uint16_t value) const;

  bool open_ = false;
  int width_ = 0, height_ = 0;
  int swaps_ = 0;
  HWND screen_ = nullptr;
  bool fullScreen_ = false;  // the board made the program's window full screen
  std::vector<uint16_t> colour_;
  std::vector<uint16_t> depth_;  // nearness: 65535 minus the board's depth value
  rerado::RasterTarget target_;
  // The depth buffer's tiles for the rasteriser (target_'s), told of every other change.
  rerado::DepthTiles depthTiles_;
  uint64_t screens_ = 0;  // screens opened: the tiles' generation
  BoardState st_;
  // Zeroed by the system: the pages no texture is downloaded to are never touched.
  std::vector<uint8_t, rerado::ZeroedAllocator<uint8_t>> memory_ =
      std::vector<uint8_t, rerado::ZeroedAllocator<uint8_t>>(kTextureMemory);
  std::map<uint32_t, CachedTexture> cache_;
  // The picture a small texture's memory held before a download of another picture of its shape,
  // and the texture made from it while that was up to date: memory painted by turns with two
  // pictures (two textures of one size drawn every frame sharing one place of a full texture
  // memory, as the game's textures do in a fight) takes a texture back instead of making it again.
  struct SparePicture {
    std::vector<uint8_t> bytes;
    CachedTexture texture;
  };
  static constexpr uint32_t kLargestSpare = 64 * 1024;  // bytes of a picture kept aside
  std::map<uint32_t, SparePicture> spares_;
  // The vertices of the draw call in hand, as the rasteriser takes them; false where one cannot
  // be drawn (its triangles are left out).
  std::vector<D3DTLVERTEX> converted_;
  std::vector<char> convertedOk_;
  rerado::RasterTarget clipped_;  // the clip window as a target over the screen's memory
  // The texture the next draws sample, until the source, the palette, the key or memory changes.
  const rerado::RasterTexture* current_ = nullptr;
};

// The distance w of each fog table entry, as the published helper gives it.
float FogTableIndexToW(int index);
// An exponential-squared fog table: 255 x (1 - e^-(density x w)^2) at each entry's w.
void FogGenerateExp2(uint8_t* table, float density);
void FogGenerateExp(uint8_t* table, float density);
void FogGenerateLinear(uint8_t* table, float nearW, float farW);

}  // namespace platform::glide
