#include "platform/glide/glide_board.h"

#include "platform/sdl/sdl_binding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/rerado/format_tables.h"
#include "platform/rerado/span_rasterizer.h"
#include "platform/win32/present.h"
#include "platform/win32/window.h"

namespace platform::glide {
namespace {

constexpr float kSnapBias = 786432.0f;  // 3 x 2^18
constexpr float kSnapHalf = 393216.0f;
// The W-buffer keeps 1/w scaled by this (clamped to 1) as its nearness, which tells apart the
// depths the renderer's far range spans as finely as the Z-buffer of the Rerado3D device does.
constexpr float kWScale = 100.0f;

// Published resolution codes.
struct Resolution {
  int code, width, height;
};
constexpr Resolution kResolutions[] = {
    {0, 320, 200},  {1, 320, 240},  {2, 400, 256},   {3, 512, 384},    {4, 640, 200},
    {5, 640, 350},  {6, 640, 400},  {7, 640, 480},   {8, 800, 600},    {9, 960, 720},
    {10, 856, 480}, {11, 512, 256}, {12, 1024, 768}, {13, 1280, 1024}, {14, 1600, 1200},
    {15, 400, 300},
};

// Glide's depth functions compare the board's depth (larger is farther); the rasteriser compares
// nearness, so each function turns into its mirror.
int MirroredCompare(int glideFunction) {
  static const int kMirror[8] = {D3DCMP_NEVER,    D3DCMP_GREATER,   D3DCMP_EQUAL, D3DCMP_GREATEREQUAL,
                                 D3DCMP_LESS,     D3DCMP_NOTEQUAL,  D3DCMP_LESSEQUAL, D3DCMP_ALWAYS};
  return glideFunction >= 0 && glideFunction < 8 ? kMirror[glideFunction] : D3DCMP_ALWAYS;
}

// Published blend factors; the colour ones mean the other side's colour as a source factor.
int BlendFactor(int glide, bool source) {
  switch (glide) {
    case 0: return D3DBLEND_ZERO;
    case 1: return D3DBLEND_SRCALPHA;
    case 2: return source ? 9 : D3DBLEND_SRCCOLOR;          // destination / source colour
    case 3: return 7;                                          // destination alpha
    case 4: return D3DBLEND_ONE;
    case 5: return D3DBLEND_INVSRCALPHA;
    case 6: return source ? 10 : D3DBLEND_INVSRCCOLOR;       // one minus the other's colour
    case 7: return 8;                                          // one minus destination alpha
    case 15: return 11;                                        // alpha saturate
    default: return D3DBLEND_ONE;
  }
}

uint32_t Channel(float v) { return uint32_t(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

rerado::PixelCodec Rgb565() {
  DDPIXELFORMAT f;
  f.dwFlags = DDPF_RGB;
  f.dwRGBBitCount = 16;
  f.dwRBitMask = 0xF800;
  f.dwGBitMask = 0x07E0;
  f.dwBBitMask = 0x001F;
  return rerado::PixelCodec(f);
}

// The size of the window the program gave, looked for among the SDL windows: the run-time does
// not share the program's window table.
bool WindowSize(int* width, int* height) {
  for (Uint32 id = 1; id < 256; ++id) {
    SDL_Window* w = SDL_GetWindowFromID(id);
    if (!w) continue;
    SDL_GetWindowSize(w, width, height);
    return *width > 0 && *height > 0;
  }
  return false;
}

LRESULT ScreenProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// One texel of a texture format as 0xAARRGGBB; palettised texels go through the palette.
uint32_t Texel(const uint8_t* p, int format, const uint32_t* palette) {
  auto widen = [](uint32_t v, int bits) { return v * 255 / ((1u << bits) - 1); };
  switch (format) {
    case 0: return 0xFF000000u | widen(p[0] >> 5, 3) << 16 | widen((p[0] >> 2) & 7, 3) << 8 | widen(p[0] & 3, 2);
    case 2: return uint32_t(p[0]) << 24 | 0xFFFFFF;
    case 3: return 0xFF000000u | uint32_t(p[0]) * 0x010101u;
    case 4: return widen(p[0] >> 4, 4) << 24 | widen(p[0] & 15, 4) * 0x010101u;
    case 5: return 0xFF000000u | (palette[p[0]] & 0xFFFFFF);
    default: break;
  }
  const uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8;
  switch (format) {
    case 0xA: return 0xFF000000u | widen(v >> 11, 5) << 16 | widen((v >> 5) & 63, 6) << 8 | widen(v & 31, 5);
    case 0xB: return ((v & 0x8000) ? 0xFF000000u : 0) | widen((v >> 10) & 31, 5) << 16 | widen((v >> 5) & 31, 5) << 8 | widen(v & 31, 5);
    case 0xC: return widen(v >> 12, 4) << 24 | widen((v >> 8) & 15, 4) << 16 | widen((v >> 4) & 15, 4) << 8 | widen(v & 15, 4);
    case 0xD: return uint32_t(v >> 8) << 24 | uint32_t(v & 0xFF) * 0x010101u;
    case 0xE: return uint32_t(v >> 8) << 24 | (palette[v & 0xFF] & 0xFFFFFF);
    default: return 0xFFFFFFFFu;  // a format the board does not draw: plain white
  }
}

}  // namespace

uint32_t TextureShape::Bytes() const {
  if (!valid) return 0;
  const uint32_t texels = uint32_t(width) * uint32_t(height);
  const uint32_t bytes = format >= 8 ? texels * 2 : texels;
  return (bytes + 7) & ~7u;  // memory is handed out in 8-byte units
}

float Unsnapped(float v) {
  // Past 2^24 a float keeps no pixel at all: such a vertex is not drawn.
  if (!std::isfinite(v) || std::fabs(v) >= 16777216.0f) return std::numeric_limits<float>::quiet_NaN();
  if (v >= kSnapHalf) {
    // As many whole biases as the value holds (one subtraction at a time would loop for ever on
    // huge values).
    const double k = std::floor((double(v) + kSnapHalf) / kSnapBias);
    v = float(double(v) - k * kSnapBias);
  }
  return std::round(v * 16.0f) / 16.0f;
}

Board& Board::Get() {
  static Board board;
  return board;
}

void Board::Reset() {
  Close();
  Board fresh;
  fresh.swaps_ = swaps_;
  *this = std::move(fresh);
}

bool Board::Open(GrWindow_t window, int resolution) {
  int w = 0, h = 0;
  // The program's window, when it gave one that the window system shows: the board's frames
  // are shown there, where the program's input and focus are.
  HWND host = platform::AdoptHostWindow(reinterpret_cast<void*>(window));
  if (resolution == ::glide::kResolutionNone) {
    RECT client;
    if (host && GetClientRect(host, &client)) w = client.right, h = client.bottom;
    else if (!WindowSize(&w, &h)) w = 640, h = 480;
  } else {
    for (const Resolution& r : kResolutions)
      if (r.code == resolution) w = r.width, h = r.height;
    if (w == 0) return false;
  }
  Close();
  width_ = w;
  height_ = h;
  colour_.assign(size_t(w) * size_t(h), 0);
  depth_.assign(size_t(w) * size_t(h), 0);
  target_.pixels = reinterpret_cast<uint8_t*>(colour_.data());
  target_.pitch = w * 2;
  target_.width = w;
  target_.height = h;
  target_.codec = Rgb565();
  target_.z = depth_.data();
  target_.zPitch = w * 2;
  depthTiles_.Fit(target_.z, target_.zPitch, w, h, ++screens_);
  target_.depthTiles = &depthTiles_;
  ClipWindow(0, 0, uint32_t(w), uint32_t(h));
  // The board's screen is a window of its own, shown and saved as every presented frame is.
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ScreenProc;
    wc.lpszClassName = "GlideScreen";
    registered = RegisterClassA(&wc) != 0;
  }
  if (host) {
    screen_ = host;
    // A full-screen resolution fills the display with the picture scaled.
    fullScreen_ = resolution != ::glide::kResolutionNone;
    if (fullScreen_) platform::ShowFullScreen(host, true);
  } else {
    screen_ = CreateWindowExA(0, "GlideScreen", "Glide", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr, nullptr,
                              nullptr, nullptr);
  }
  open_ = true;
  return true;
}

void Board::Close() {
  if (screen_ && fullScreen_) platform::ShowFullScreen(screen_, false);
  fullScreen_ = false;
  if (screen_) DestroyWindow(screen_);  // an adopted window is only forgotten
  screen_ = nullptr;
  open_ = false;
}

void Board::ClipWindow(uint32_t minX, uint32_t minY, uint32_t maxX, uint32_t maxY) {
  st_.clipMinX = int(std::min<uint32_t>(minX, uint32_t(width_)));
  st_.clipMinY = int(std::min<uint32_t>(minY, uint32_t(height_)));
  st_.clipMaxX = std::max(st_.clipMinX, int(std::min<uint32_t>(maxX, uint32_t(width_))));
  st_.clipMaxY = std::max(st_.clipMinY, int(std::min<uint32_t>(maxY, uint32_t(height_))));
}

void Board::DisableAllEffects() {
  st_.blendSrc = 4;
  st_.blendDst = 0;
  st_.depthMode = 0;
  st_.chromakey = false;
  st_.fogMode = 0;
}

void Board::SaveState(void* out) const {
  if (out) std::memcpy(out, &st_, sizeof st_);
}

void Board::RestoreState(const void* in) {
  if (!in) return;
  std::memcpy(&st_, in, sizeof st_);
  current_ = nullptr;
  // A block that did not come from SaveState must not make the board read outside a texture.
  TextureShape& s = st_.sourceShape;
  auto side = [](int v) { return v >= 1 && v <= 256 && (v & (v - 1)) == 0; };
  if (!side(s.width) || !side(s.height) || s.format < 0 || s.format > 0xE) s = TextureShape{};
  else s.valid = true;
  ClipWindow(uint32_t(st_.clipMinX), uint32_t(st_.clipMinY), uint32_t(st_.clipMaxX), uint32_t(st_.clipMaxY));
}

bool Board::ReadRegion(uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint32_t stride, void* dst) const {
  if (!open_ || !dst || uint64_t(x) + w > uint64_t(width_) || uint64_t(y) + h > uint64_t(height_) ||
      uint64_t(stride) < uint64_t(w) * 2)
    return false;
  for (uint32_t row = 0; row < h; ++row)
    std::memcpy(static_cast<uint8_t*>(dst) + size_t(row) * stride, &colour_[size_t(y + row) * size_t(width_) + x],
                size_t(w) * 2);
  return true;
}

void Board::ColorCombine(int function, int factor, int local, int other, bool) {
  st_.colourFunction = function;
  st_.colourFactor = factor;
  st_.colourLocal = local;
  st_.colourOther = other;
}

void Board::AlphaCombine(int function, int, int, int other, bool) {
  st_.alphaFunction = function;
  st_.alphaOther = other;
}

void Board::TexCombine(int rgbFunction, int) { st_.texFunction = rgbFunction; }

void Board::AlphaBlend(int rgbSrc, int rgbDst) {
  st_.blendSrc = rgbSrc;
  st_.blendDst = rgbDst;
}

void Board::ChromakeyValue(uint32_t argb) {
  st_.chromaValue = argb & 0xFFFFFF;
  current_ = nullptr;
}

void Board::FogTable(const uint8_t* table) {
  if (table) std::memcpy(st_.fogTable, table, kFogEntries);
}

bool Board::Download(uint32_t address, const TextureShape& shape, const void* texels) {
  const uint64_t bytes = shape.Bytes();
  if (!shape.valid || !texels || uint64_t(address) + bytes > kTextureMemory) return false;
  if (address < ::glide::kMemoryBoundary && uint64_t(address) + bytes > ::glide::kMemoryBoundary) return false;
  const uint32_t exact = uint32_t(shape.width) * uint32_t(shape.height) * (shape.format >= 8 ? 2 : 1);
  uint8_t* const to = &memory_[address];
  // The textures drawn from the memory this download covers. No texture is larger than
  // kLargestTexture bytes, so none that starts further below can reach it.
  auto first = cache_.lower_bound(address >= kLargestTexture ? address - kLargestTexture : 0);
  auto last = cache_.lower_bound(uint32_t(address + bytes));
  auto covered = [&](const auto& entry) {
    const uint64_t start = entry.first, end = start + entry.second.shape.Bytes();
    return start < address + bytes && address < end;
  };
  const bool drawnFrom = std::any_of(first, last, covered);
  // A texture painted again as it was (the HUD's panels, every frame) changes nothing: the
  // textures made from this memory stay. Memory no texture was drawn from is not compared (its
  // pages, untouched until this download, would be read in for nothing).
  if (drawnFrom && std::memcmp(to, texels, exact) == 0) return true;
  // A small texture up to date and alone in this memory, of the download's shape: its picture and
  // texture are kept aside, and the picture kept aside before, when it is the one coming back,
  // gives its texture back (made from these very bytes; what else it depends on, the palette and
  // the key, is compared where it is drawn).
  const auto made = cache_.find(address);
  const bool alone = made != cache_.end() && made->second.shape.valid && exact <= kLargestSpare &&
                     made->second.shape.width == shape.width && made->second.shape.height == shape.height &&
                     made->second.shape.format == shape.format && std::count_if(first, last, covered) == 1;
  bool takenBack = false;
  if (alone) {
    SparePicture& spare = spares_[address];
    takenBack = spare.texture.shape.valid && spare.bytes.size() == exact && std::memcmp(spare.bytes.data(), texels, exact) == 0;
    spare.bytes.assign(to, to + exact);
    std::swap(spare.texture, made->second);  // the spare's vectors are reused when not taken back
  }
  std::memcpy(to, texels, exact);
  current_ = nullptr;
  // Textures drawn from memory this download overwrote are made again when next drawn, in the
  // memory they had.
  for (auto it = first; it != last; ++it)
    if (covered(*it) && !(takenBack && it == made)) it->second.shape.valid = false;
  return true;
}

void Board::Source(uint32_t address, const TextureShape& shape) {
  st_.sourceAddress = address;
  st_.sourceShape = shape;
  current_ = nullptr;
}

void Board::Palette(const uint32_t* entries) { PalettePartial(entries, 0, 255); }

void Board::PalettePartial(const uint32_t* entries, int first, int last) {
  if (!entries) return;
  first = std::max(first, 0);
  last = std::min(last, 255);
  for (int i = first; i <= last; ++i) st_.palette[i] = entries[i - first];
  current_ = nullptr;
}

const rerado::RasterTexture* Board::CurrentTexture() {
  if (current_) return current_;
  const TextureShape& s = st_.sourceShape;
  if (!s.valid || uint64_t(st_.sourceAddress) + s.Bytes() > kTextureMemory) return nullptr;
  CachedTexture& c = cache_[st_.sourceAddress];
  const bool paletted = s.format == ::glide::kTexFmtP8 || s.format == 0xE;
  const bool same = c.shape.valid && c.shape.width == s.width && c.shape.height == s.height &&
                    c.shape.format == s.format && c.chroma == st_.chromaValue &&
                    (!paletted || std::memcmp(c.palette, st_.palette, sizeof st_.palette) == 0);
  if (!same) {
    c.shape = s;
    c.chroma = st_.chromaValue;
    std::memcpy(c.palette, st_.palette, sizeof st_.palette);
    const size_t n = size_t(s.width) * size_t(s.height);
    c.argb.resize(n);
    c.keyed.resize(n);
    const int step = s.format >= 8 ? 2 : 1;
    const uint8_t* p = &memory_[st_.sourceAddress];
    if (s.format == ::glide::kTexFmtP8) {
      // The game's own format: each texel its palette entry, opaque.
      for (size_t i = 0; i < n; ++i) {
        const uint32_t rgb = st_.palette[p[i]] & 0xFFFFFF;
        c.argb[i] = 0xFF000000u | rgb;
        c.keyed[i] = rgb == st_.chromaValue;
      }
    } else {
      for (size_t i = 0; i < n; ++i) {
        c.argb[i] = Texel(p + i * size_t(step), s.format, st_.palette);
        c.keyed[i] = (c.argb[i] & 0xFFFFFF) == st_.chromaValue;
      }
    }
    // Every lane is written anew (a texture of the same size keeps its memory, without zeroing it).
    rerado::UnpackTexelQuads(c.argb.data(), s.width, s.height, &c.quads);
    // A chroma-keyed row drawn along one texel row (the HUD's panels) skips its keyed ends.
    rerado::FindOpenTexels(c.keyed.data(), s.width, s.height, &c.openRows);
    c.view.argb = c.argb.data();
    c.view.keyed = c.keyed.data();
    c.view.openRows = c.openRows.empty() ? nullptr : c.openRows.data();
    c.view.quads = c.quads.data();
    c.view.width = s.width;
    c.view.height = s.height;
    c.view.hasAlpha = s.format == 2 || s.format == 4 || s.format >= 0xB;
  }
  return current_ = &c.view;
}

rerado::RasterState Board::StateFor(bool* textured) const {
  rerado::RasterState s;
  s.zEnable = st_.depthMode != 0;
  s.zWrite = st_.depthMask;
  s.zFunc = MirroredCompare(st_.depthFunction);
  s.perspective = true;
  s.gouraud = true;
  s.bilinear = st_.bilinear;
  s.cullMode = D3DCULL_NONE;
  // The colour combine: texture scaled by the local colour, the texture alone, or the local
  // colour alone.
  const bool usesTexture = st_.colourOther == 1 && st_.colourFunction >= 3 && st_.texFunction != 0;
  *textured = usesTexture;
  s.mapBlend = st_.colourFactor == 8 ? D3DTBLEND_DECAL : D3DTBLEND_MODULATE;
  s.blendEnable = !(st_.blendSrc == 4 && st_.blendDst == 0);
  s.srcBlend = BlendFactor(st_.blendSrc, true);
  s.destBlend = BlendFactor(st_.blendDst, false);
  s.colorKeyEnable = st_.chromakey;
  s.fogEnable = st_.fogMode != 0;
  s.fogColor = st_.fogColour;
  s.fogTableMode = D3DFOG_NONE;  // the table is looked up per vertex
  return s;
}

namespace {
// The w of each fog table entry, worked out once.
const float* FogTableWs() {
  static const auto ws = [] {
    std::array<float, Board::kFogEntries> w{};
    for (int i = 0; i < Board::kFogEntries; ++i) w[size_t(i)] = FogTableIndexToW(i);
    return w;
  }();
  return ws.data();
}
}  // namespace

uint8_t Board::FogAt(float oow) const {
  if (!(oow > 0.0f)) return st_.fogTable[kFogEntries - 1];
  const float w = 1.0f / oow;
  const float* ws = FogTableWs();
  if (w <= ws[0]) return st_.fogTable[0];
  if (!(w <= ws[kFogEntries - 1])) return st_.fogTable[kFogEntries - 1];  // NaN included
  // The entries come four to a power of two: those of 2^k <= w < 2^(k+1) start at 4k with 2^k
  // itself, and all before them lie below 2^k. The first entry not below w is among those four
  // or the next group's first.
  const int k = int((std::bit_cast<uint32_t>(w) >> 23) & 0xFF) - 127;  // w is a normal float above 1
  int i = 4 * k;
  while (ws[i] < w) ++i;
  const float t = (w - ws[i - 1]) / (ws[i] - ws[i - 1]);
  const float lo = float(st_.fogTable[i - 1]), up = float(st_.fogTable[i]);
  return uint8_t(lo + (up - lo) * t + 0.5f);
}

bool Board::Convert(const BoardVertex& in, D3DTLVERTEX* out) const {
  const float x = Unsnapped(in.x), y = Unsnapped(in.y);
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(in.oow)) return false;
  out->sx = x;
  out->sy = y;
  // Nearness: 1 minus the Z-buffer depth, or 1/w scaled for the W-buffer.
  out->sz = st_.depthMode == 1 ? 1.0f - std::clamp(in.ooz, 0.0f, 65535.0f) / 65535.0f
                            : std::min(1.0f, std::max(0.0f, in.oow * kWScale));
  out->rhw = in.oow > 0.0f ? in.oow : 1.0f;
  uint32_t r = Channel(in.r), g = Channel(in.g), b = Channel(in.b);
  if (st_.colourFunction == 0) r = g = b = 0;
  else if (st_.colourLocal == 1) r = (st_.constantColour >> 16) & 0xFF, g = (st_.constantColour >> 8) & 0xFF, b = st_.constantColour & 0xFF;
  const uint32_t a = st_.alphaFunction == 0 ? 0 : Channel(in.a);
  out->color = a << 24 | r << 16 | g << 8 | b;
  const uint32_t fog = st_.fogMode != 0 ? 255u - FogAt(in.oow) : 255u;
  out->specular = fog << 24;
  // s and t span 256 on the texture's longer side.
  const TextureShape& s = st_.sourceShape;
  const float longer = float(std::max(s.width, s.height));
  const float q = in.oow != 0.0f ? in.oow : 1.0f;
  out->tu = s.valid ? in.sow / q * longer / 256.0f / float(s.width) : 0.0f;
  out->tv = s.valid ? in.tow / q * longer / 256.0f / float(s.height) : 0.0f;
  return true;
}

bool Board::ConvertAll(const BoardVertex* vertices, int count) {
  if (!open_ || !st_.colourMask || count < 3) return false;
  converted_.resize(size_t(count));
  convertedOk_.resize(size_t(count));
  const bool clipping = st_.clipMinX != 0 || st_.clipMinY != 0 || st_.clipMaxX != width_ || st_.clipMaxY != height_;
  for (int i = 0; i < count; ++i) {
    D3DTLVERTEX& v = converted_[size_t(i)];
    convertedOk_[size_t(i)] = Convert(vertices[i], &v);
    if (clipping) v.sx -= float(st_.clipMinX), v.sy -= float(st_.clipMinY);
  }
  clipped_ = target_;
  if (clipping) {
    // The clip window as a target of its own over the same memory.
    clipped_.pixels += size_t(st_.clipMinY) * size_t(clipped_.pitch) + size_t(st_.clipMinX) * 2;
    clipped_.z += size_t(st_.clipMinY) * size_t(width_) + size_t(st_.clipMinX);
    clipped_.width = st_.clipMaxX - st_.clipMinX;
    clipped_.height = st_.clipMaxY - st_.clipMinY;
    // Its tiles are the whole screen's: the window's are taken anew instead.
    clipped_.depthTiles = nullptr;
    depthTiles_.Written(st_.clipMinX, st_.clipMaxX, st_.clipMinY, st_.clipMaxY);
  }
  return true;
}

long Board::ConvertedTriangle(int a, int b, int c, const rerado::RasterState& state, bool textured) {
  if (!convertedOk_[size_t(a)] || !convertedOk_[size_t(b)] || !convertedOk_[size_t(c)]) return 0;
  const D3DTLVERTEX &va = converted_[size_t(a)], &vb = converted_[size_t(b)], &vc = converted_[size_t(c)];
  // The cull mode drops one side (screen y grows downward).
  const float area = (vb.sx - va.sx) * (vc.sy - va.sy) - (vc.sx - va.sx) * (vb.sy - va.sy);
  if ((st_.cullMode == 1 && area < 0) || (st_.cullMode == 2 && area > 0)) return 0;
  const rerado::RasterTexture* texture = textured ? CurrentTexture() : nullptr;
  return rerado::DrawTriangle(clipped_, texture, state, va, vb, vc);
}

long Board::Triangle(const BoardVertex& a, const BoardVertex& b, const BoardVertex& c) {
  const BoardVertex corners[3] = {a, b, c};
  return Polygon(corners, 3);
}

long Board::Polygon(const BoardVertex* vertices, int count) {
  if (!ConvertAll(vertices, count)) return 0;
  bool textured = false;
  const rerado::RasterState s = StateFor(&textured);
  long drawn = 0;
  for (int i = 1; i + 1 < count; ++i) drawn += ConvertedTriangle(0, i, i + 1, s, textured);
  return drawn;
}

long Board::Strip(const BoardVertex* vertices, int count) {
  if (!ConvertAll(vertices, count)) return 0;
  bool textured = false;
  const rerado::RasterState s = StateFor(&textured);
  long drawn = 0;
  for (int i = 2; i < count; ++i) drawn += ConvertedTriangle(i - 2, i - 1, i, s, textured);
  return drawn;
}

long Board::Line(const BoardVertex& a, const BoardVertex& b) {
  if (!open_ || !st_.colourMask) return 0;
  D3DTLVERTEX va, vb;
  if (!Convert(a, &va) || !Convert(b, &vb)) return 0;
  bool textured = false;
  const rerado::RasterState s = StateFor(&textured);
  return rerado::DrawLine(target_, textured ? CurrentTexture() : nullptr, s, va, vb);
}

long Board::Point(const BoardVertex& p) {
  if (!open_ || !st_.colourMask) return 0;
  D3DTLVERTEX v;
  if (!Convert(p, &v)) return 0;
  bool textured = false;
  const rerado::RasterState s = StateFor(&textured);
  return rerado::DrawPoint(target_, textured ? CurrentTexture() : nullptr, s, v);
}

void Board::Clear(uint32_t argb, uint32_t depth) {
  if (!open_) return;
  const uint16_t pixel = uint16_t(target_.codec.Encode(argb | 0xFF000000u));
  const uint16_t near = uint16_t(65535 - std::min<uint32_t>(depth, 65535));
  if (st_.colourMask) FillWindow(colour_.data(), pixel);
  if (st_.depthMask) {
    FillWindow(depth_.data(), near);
    depthTiles_.Written(st_.clipMinX, st_.clipMaxX, st_.clipMinY, st_.clipMaxY);
  }
}

void Board::FillWindow(uint16_t* buffer, uint16_t value) const {
  if (st_.clipMaxX <= st_.clipMinX || st_.clipMaxY <= st_.clipMinY) return;
  // The first row value by value, the others copied from it (whole blocks at a time).
  uint16_t* const first = buffer + size_t(st_.clipMinY) * size_t(width_) + size_t(st_.clipMinX);
  const size_t columns = size_t(st_.clipMaxX - st_.clipMinX);
  std::fill_n(first, columns, value);
  for (int y = st_.clipMinY + 1; y < st_.clipMaxY; ++y)
    std::memcpy(first + size_t(y - st_.clipMinY) * size_t(width_), first, columns * sizeof *first);
}

void Board::Swap() {
  if (!open_) return;
  ++swaps_;
  // The screen as it is: the window keeps its rows and decodes only those that changed.
  const rerado::FormatTables& tables = rerado::TablesFor(target_.codec);
  if (screen_)
    PresentRows(screen_, reinterpret_cast<const uint8_t*>(colour_.data()), width_, height_, width_ * 2,
                {2, &rerado::DecodeRowRgbOf, &tables});
}

uint32_t Board::PixelAt(int x, int y) const {
  if (!open_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return rerado::TablesFor(target_.codec).DecodeRgb(colour_[size_t(y) * size_t(width_) + size_t(x)]);
}

uint32_t Board::DepthAt(int x, int y) const {
  if (!open_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return 65535u - depth_[size_t(y) * size_t(width_) + size_t(x)];
}

float FogTableIndexToW(int index) {
  return float(std::pow(2.0, 3.0 + double(index >> 2)) / double(8 - (index & 3)));
}

void FogGenerateExp2(uint8_t* table, float density) {
  if (!table) return;
  for (int i = 0; i < Board::kFogEntries; ++i) {
    const double dw = double(density) * double(FogTableIndexToW(i));
    table[i] = uint8_t(std::clamp(255.0 * (1.0 - std::exp(-dw * dw)), 0.0, 255.0));
  }
}

void FogGenerateExp(uint8_t* table, float density) {
  if (!table) return;
  for (int i = 0; i < Board::kFogEntries; ++i) {
    const double dw = double(density) * double(FogTableIndexToW(i));
    table[i] = uint8_t(std::clamp(255.0 * (1.0 - std::exp(-dw)), 0.0, 255.0));
  }
}

void FogGenerateLinear(uint8_t* table, float nearW, float farW) {
  if (!table) return;
  for (int i = 0; i < Board::kFogEntries; ++i) {
    const float w = FogTableIndexToW(i);
    const float f = farW > nearW ? (w - nearW) / (farW - nearW) : (w >= farW ? 1.0f : 0.0f);
    table[i] = uint8_t(std::clamp(f, 0.0f, 1.0f) * 255.0f);
  }
}

}  // namespace platform::glide
