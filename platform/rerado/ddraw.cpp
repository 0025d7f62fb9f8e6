/*
 * Keeps display surfaces, palettes and clippers in ordinary memory, draws into them with the
 * processor and shows the result in a window. ReradoDrawCreate makes the display object, whose
 * DrawState (mode, window, cooperation level, video memory in use) is shared with its surfaces and
 * 3D object. Pixels change through Lock and Unlock, blits and flips; Touch then marks the surface
 * changed, so that cached texels are made again. On the primary surface Unlock, a copying Blt and
 * Flip end in Present, while a fill waits for the next one. The exclusive level must be set before
 * a mode change or a flipping primary surface.
 */
#include "platform/rerado/ddraw.h"

#include "platform/sdl/sdl_binding.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>

#include "platform/rerado/config.h"
#include "platform/rerado/d3d.h"
#include "platform/rerado/draw_state.h"
#include "platform/rerado/format_tables.h"
#include "platform/rerado/span_rasterizer.h"
#include "platform/win32/present.h"

using platform::rerado::DrawState;
using platform::rerado::PixelCodec;

const IID IID_IRerado3D2 = {0x51A73D02, 0, 0, {1}};
const IID IID_IRerado3DTexture2 = {0x51A73D7E, 0, 0, {2}};

namespace {

// Bounds the size arithmetic: at 32 bits the largest surface has rows of 16,384 bytes and takes
// 67,108,864 bytes, which still fits an int.
constexpr int kMaxSurfaceSide = 4096;
constexpr int kMaxChain = 8;  // front and back buffers of one flipping chain

// The pixel a raster operation leaves from a source value and the destination's.
uint32_t ApplyRop(DWORD rop, uint32_t source, uint32_t dest, int bits) {
  // Shifting a 32-bit value by 32 is undefined, so that width has its own case. The mask drops
  // bits above the pixel: inverting a 16-bit 0x1234 with 0xFFFFFFFF leaves 0xEDCB.
  const uint32_t mask = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
  switch (rop) {
    case DDROP_SRCINVERT: return (source ^ dest) & mask;
    case DDROP_SRCPAINT: return (source | dest) & mask;
    case DDROP_SRCAND: return (source & dest) & mask;
    // The plain copy and operations not listed above both end here, with the source value as the
    // result.
    default: return source;
  }
}

// Clips r to 0..width x 0..height; false when nothing is left.
bool ClipRect(RECT* r, int width, int height) {
  // The right and bottom edges are exclusive. On a width of 640, -10..50 becomes 0..50, while
  // 700..800 becomes 700..640 and is reported as empty. The rectangle is changed even when the
  // answer is false.
  r->left = std::max<LONG>(r->left, 0);
  r->top = std::max<LONG>(r->top, 0);
  r->right = std::min<LONG>(r->right, width);
  r->bottom = std::min<LONG>(r->bottom, height);
  return r->left < r->right && r->top < r->bottom;
}

// Sets the far edges only, so a RECT must start with left and top at zero.
RECT WholeRect(int width, int height) {
  RECT r;
  r.right = width;
  r.bottom = height;
  return r;
}

// Sizes, pitches and pixel steps are taken from here, not from the description. A Z-buffer asked
// for with 24 bits keeps 24 in dwRGBBitCount, while its memory holds 16 a pixel.
int SurfaceBits(const DDSURFACEDESC& desc) {
  if (desc.ddsCaps.dwCaps & DDSCAPS_ZBUFFER) return 16;  // Z is always kept in 16 bits
  return static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount);
}

// Copies `rows` rows of `count` pixels of `bits` (rows `pitch` bytes apart) from one place to
// another; where a source pixel equals `key`, the destination keeps its own (a key wider than
// the pixels equals none).
void CopyRows(const uint8_t* from, size_t fromPitch, uint8_t* to, size_t toPitch, int bits, size_t count, LONG rows,
              std::optional<uint32_t> key) {
  // The argument's value is unused: its type alone picks the pixel width, and the lambda is
  // compiled once for each width called below.
  auto copy = [&](auto pixel) {
    using Pixel = decltype(pixel);
    // A wider key must be dropped before it is narrowed. With 8-bit pixels a key of 0x1FF would
    // otherwise turn into 0xFF and hide the pixels of that value.
    const bool keyed = key && *key <= std::numeric_limits<Pixel>::max();
    for (LONG y = 0; y < rows; ++y) {
      const uint8_t* in = from + size_t(y) * fromPitch;
      uint8_t* out = to + size_t(y) * toPitch;
      // Without a key the row moves in one piece. memcpy needs ranges that don't overlap, which
      // Blt ensures by copying the source first when a surface is blitted onto itself.
      if (!keyed) {
        std::memcpy(out, in, count * sizeof(Pixel));
        continue;
      }
      for (size_t i = 0; i < count; ++i) {
        Pixel p;
        std::memcpy(&p, in + i * sizeof(Pixel), sizeof(Pixel));
        if (p != Pixel(*key)) std::memcpy(out + i * sizeof(Pixel), &p, sizeof(Pixel));
      }
    }
  };
  // The caller must pass 8, 16 or 32: any other width would be copied as 32-bit pixels.
  if (bits == 8) copy(uint8_t{});
  else if (bits == 16) copy(uint16_t{});
  else copy(uint32_t{});
}

}  // namespace

ULONG ReradoObject::Release() {
  // The new count is kept in a local because refs_ no longer exists once the object has deleted
  // itself.
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

// ---- clipper and palette ----

HRESULT IReradoDrawClipper::SetHWnd(DWORD, HWND window) {
  // Present prefers this window to the one given to SetCooperativeLevel.
  window_ = window;
  return DD_OK;
}

HRESULT IReradoDrawPalette::GetEntries(DWORD, DWORD start, DWORD count, PALETTEENTRY* entries) const {
  // The range has to end within the palette: with 256 entries, 6 from 250 are copied, but 7 from
  // 250 are refused and nothing is written.
  if (!entries || start + count > static_cast<DWORD>(size_)) return DDERR_INVALIDPARAMS;
  std::memcpy(entries, entries_ + start, count * sizeof(PALETTEENTRY));
  return DD_OK;
}

HRESULT IReradoDrawPalette::SetEntries(DWORD, DWORD start, DWORD count, const PALETTEENTRY* entries) {
  if (!entries || start + count > static_cast<DWORD>(size_)) return DDERR_INVALIDPARAMS;
  std::memcpy(entries_ + start, entries, count * sizeof(PALETTEENTRY));
  // A surface's pixels don't change with its palette, so Texture compares this number too. Without
  // the step, cached texels would keep the old colours.
  ++generation_;
  return DD_OK;
}

// ---- surfaces ----

IReradoDrawSurface::IReradoDrawSurface(std::shared_ptr<DrawState> state, const DDSURFACEDESC& desc, bool videoMemory)
    : state_(std::move(state)), desc_(desc), codec_(desc.ddpfPixelFormat), videoMemory_(videoMemory),
      id_(platform::rerado::NextSurfaceId()) {
  const int bits = SurfaceBits(desc_);
  // Rows are rounded up to whole bytes, then to a multiple of 4. Five pixels at 24 bits need 15
  // bytes and get 16; five at 4 bits need 3 and get 4.
  pitch_ = ((width() * bits + 7) / 8 + 3) & ~3;
  memory_ = decltype(memory_)(static_cast<size_t>(pitch_) * static_cast<size_t>(height()));
  desc_.lPitch = pitch_;
  desc_.dwFlags |= DDSD_PITCH | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT | DDSD_CAPS;
  // The placement asked for gives way to the one chosen, so that the description tells where the
  // surface went even if the caller named neither place.
  desc_.ddsCaps.dwCaps &= ~(DDSCAPS_VIDEOMEMORY | DDSCAPS_SYSTEMMEMORY);
  desc_.ddsCaps.dwCaps |= videoMemory_ ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY;
  // The destructor takes off the size of memory_ again. Flip may have exchanged the memory by
  // then, but the buffers of a chain are of one size, so the sum still comes out even.
  if (videoMemory_) state_->videoUsed += memory_.size();
  platform::rerado::RegisterSurface(this);
}

IReradoDrawSurface::~IReradoDrawSurface() {
  platform::rerado::UnregisterSurface(this);
  // The count is unsigned, so no more is taken off than is there; it would otherwise wrap to a
  // huge number and leave no video memory free.
  if (videoMemory_) state_->videoUsed -= std::min<uint64_t>(state_->videoUsed, memory_.size());
  // One reference is given back for each object held: those added by SetPalette, SetClipper and
  // AddAttachedSurface, and the back buffers' first reference, which CreateSurface left to this
  // surface.
  if (palette_) palette_->Release();
  if (clipper_) clipper_->Release();
  for (IReradoDrawSurface* back : backBuffers_) back->Release();
  if (zBuffer_) zBuffer_->Release();
}

HRESULT IReradoDrawSurface::Lock(RECT*, DDSURFACEDESC* desc, DWORD, HANDLE) {
  // Counted ahead of the tests, so refused locks are in the number as well.
  ++platform::rerado::Counters().locks;
  if (!desc) return DDERR_INVALIDPARAMS;
  if (lost_) return DDERR_SURFACELOST;
  // TakeLockFailure is asked only when the surface isn't locked already, so a second lock doesn't
  // reach it.
  if (locked_ || platform::rerado::TakeLockFailure()) return DDERR_SURFACEBUSY;
  locked_ = true;
  *desc = desc_;
  // The pointer leads to the live pixels from the top left corner, whatever rectangle was asked
  // for. It must not be kept past Unlock, as a Flip moves the memory to another surface.
  desc->lpSurface = memory_.data();
  return DD_OK;
}

HRESULT IReradoDrawSurface::Unlock(void*) {
  ++platform::rerado::Counters().unlocks;
  if (!locked_) return DDERR_NOTLOCKED;
  locked_ = false;
  // What the caller did with the pointer isn't known, so the content counts as changed after every
  // successful unlock, even if it was only read.
  Touch();
  // What was drawn into the front of the screen shows at once.
  if (desc_.ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE) Present();
  return DD_OK;
}

uint32_t IReradoDrawSurface::DecodeRaw(uint32_t raw) const {
  if (!codec_.palettized()) return codec_.Decode(raw);
  // Without a palette, or with an index beyond it (200 in one of 16 entries), the pixel is opaque
  // black, so callers may decode any raw value.
  if (!palette_ || raw >= static_cast<uint32_t>(palette_->size())) return 0xFF000000u;
  const PALETTEENTRY& e = palette_->entries()[raw];
  // Palette colours are made fully opaque: red 255, green 128, blue 0 gives 0xFFFF8000.
  return 0xFF000000u | (uint32_t(e.peRed) << 16) | (uint32_t(e.peGreen) << 8) | e.peBlue;
}

static uint32_t ReadIndex(const uint8_t* row, int x, int bits) {
  // Two pixels share a byte: of 0xA3 in byte 2, pixel 4 reads 3 and pixel 5 reads 10.
  if (bits == 4) return (row[x / 2] >> ((x & 1) * 4)) & 0xF;  // first pixel in the low nibble
  return platform::rerado::ReadRaw(row + x * (bits / 8), bits);
}

uint32_t IReradoDrawSurface::PixelArgb(int x, int y) const {
  // Outside the surface the answer is 0, with no alpha, which differs from the opaque black of a
  // missing palette entry.
  if (x < 0 || y < 0 || x >= width() || y >= height()) return 0;
  return DecodeRaw(ReadIndex(memory_.data() + y * pitch_, x, SurfaceBits(desc_)));
}

HRESULT IReradoDrawSurface::Blt(RECT* destRect, IReradoDrawSurface* source, RECT* sourceRect, DWORD flags,
                                DDBLTFX* fx) {
  // Loss is tested before locking, so a surface that is both lost and locked reports the loss. The
  // source is tested even for a fill, which doesn't read it.
  if (lost_ || (source && source->lost_)) return DDERR_SURFACELOST;
  if (locked_ || (source && source->locked_)) return DDERR_SURFACEBUSY;
  const int bits = SurfaceBits(desc_);
  RECT dest = destRect ? *destRect : WholeRect(width(), height());
  if (flags & (DDBLT_COLORFILL | DDBLT_DEPTHFILL)) {
    if (!fx) return DDERR_INVALIDPARAMS;
    if ((flags & DDBLT_DEPTHFILL) && !isZBuffer()) return DDERR_INVALIDPARAMS;
    // A fill that lies wholly outside the surface succeeds without changing anything.
    if (!ClipRect(&dest, width(), height())) return DD_OK;
    uint32_t value = fx->dwFillColor;
    if (flags & DDBLT_DEPTHFILL) {
      const int depth = static_cast<int>(desc_.dwZBufferBitDepth ? desc_.dwZBufferBitDepth : 16);
      // Depths of more than 16 bits are scaled to the 16 kept: for a 24-bit buffer 0xFFFFFF is
      // shifted by 8 to 0xFFFF. Otherwise the value is capped at 0xFFFF, so a larger one means the
      // farthest depth instead of wrapping to a near one.
      value = depth > 16 ? fx->dwFillDepth >> (depth - 16) : std::min<DWORD>(fx->dwFillDepth, 0xFFFF);
    }
    // The loops below step in whole bytes, and bits / 8 is 0 for 4-bit pixels.
    if (bits < 8) return DDERR_UNSUPPORTED;
    const DWORD rop = (flags & DDBLT_ROP) ? fx->dwROP : DDROP_SRCCOPY;
    if (rop == DDROP_SRCCOPY) {
      FillRows(dest, bits, value);
      // Comes before the tiles are fitted, so that Fit is given the generation that this fill
      // belongs to.
      Touch();
      if ((flags & DDBLT_DEPTHFILL) && bits == 16) {
        // The tiles of the cleared depths are known without reading them (the Z-buffer's own,
        // fitted to the whole buffer as a target of its size fits them).
        depthTiles_.Fit(reinterpret_cast<const uint16_t*>(memory_.data()), pitch_, width(), height(), generation_);
        depthTiles_.Filled(dest.left, dest.right, dest.top, dest.bottom, uint16_t(value));
      }
      return DD_OK;
    }
    // The other operations depend on the pixel already there, so each one is read, combined and
    // written back.
    for (LONG y = dest.top; y < dest.bottom; ++y) {
      uint8_t* row = memory_.data() + y * pitch_;
      for (LONG x = dest.left; x < dest.right; ++x) {
        uint8_t* at = row + x * (bits / 8);
        platform::rerado::WriteRaw(at, bits, ApplyRop(rop, value, platform::rerado::ReadRaw(at, bits), bits));
      }
    }
    // A fill of the primary surface (the start-up clear) is not a picture of its own: the
    // window shows it with the next presented frame, so frame 1 is the first drawn picture.
    Touch();
    return DD_OK;
  }
  if (!source) return DDERR_INVALIDPARAMS;
  RECT src = sourceRect ? *sourceRect : WholeRect(source->width(), source->height());
  const LONG srcW = src.right - src.left, srcH = src.bottom - src.top;
  const LONG dstW = dest.right - dest.left, dstH = dest.bottom - dest.top;
  // Empty and mirrored rectangles are refused. This also keeps the divisions by dstW and dstH
  // below from dividing by zero.
  if (srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0) return DDERR_INVALIDPARAMS;
  // The source rectangle must lie wholly inside its surface, whereas the destination may hang over
  // the edge and is clipped later.
  if (src.left < 0 || src.top < 0 || src.right > source->width() || src.bottom > source->height())
    return DDERR_INVALIDPARAMS;
  // A palettised destination takes only sources of its own depth. The palettes aren't compared:
  // between equal formats the indexes are carried over as they are and show in the destination's
  // colours.
  if (codec_.palettized() && SurfaceBits(source->desc_) != bits) return DDERR_INVALIDPIXELFORMAT;
  if (bits < 8) return DDERR_UNSUPPORTED;
  const int srcBits = SurfaceBits(source->desc_);
  // The whole format structure is compared, so a difference in any field sends the pixels through
  // ARGB.
  const bool sameFormat = srcBits == bits && std::memcmp(&source->desc_.ddpfPixelFormat, &desc_.ddpfPixelFormat,
                                                         sizeof(DDPIXELFORMAT)) == 0;
  // The flag alone isn't enough: if no source key has been set on the source surface, every pixel
  // is copied.
  const bool keyed = (flags & DDBLT_KEYSRC) && source->hasColorKey_;
  const bool destKeyed = (flags & DDBLT_KEYDEST) && hasDestColorKey_;
  // The operation is read from fx, so the flag without an fx means a plain copy.
  const DWORD rop = (flags & DDBLT_ROP) && fx ? fx->dwROP : DDROP_SRCCOPY;
  // The unclipped rectangle is kept, because source positions are measured from its edges. For a
  // destination of -10..90 and a source of 0..100, the first pixel drawn is 0 and must read source
  // pixel 10, not 0.
  RECT clipped = dest;
  if (!ClipRect(&clipped, width(), height())) return DD_OK;
  // Copying within one surface goes through a copy of the source pixels.
  std::vector<uint8_t> own;
  const uint8_t* srcMemory = source->memory_.data();
  if (source == this) {
    // Otherwise a move down by one row would read rows it had just written and repeat the first
    // one all the way.
    own.assign(memory_.begin(), memory_.end());
    srcMemory = own.data();
  }
  // The usual blit, a copy at one to one between surfaces of one format with a source key at
  // most, goes row by row without the general path's conversions and operations.
  const bool rowCopy = sameFormat && srcW == dstW && srcH == dstH && !destKeyed && rop == DDROP_SRCCOPY &&
                       (bits == 8 || bits == 16 || bits == 32);
  if (rowCopy) {
    const size_t bytes = size_t(bits / 8);
    // The rows and columns clipped off the destination's top and left are skipped in the source
    // too. At one to one the two amounts are equal.
    const uint8_t* from = srcMemory + (src.top + clipped.top - dest.top) * source->pitch_ +
                          size_t(src.left + clipped.left - dest.left) * bytes;
    CopyRows(from, size_t(source->pitch_), memory_.data() + clipped.top * pitch_ + size_t(clipped.left) * bytes,
             size_t(pitch_), bits, size_t(clipped.right - clipped.left), clipped.bottom - clipped.top,
             keyed ? std::optional<uint32_t>(source->colorKey_) : std::nullopt);
  } else {
    for (LONG y = clipped.top; y < clipped.bottom; ++y) {
      // Nearest row, multiplied before dividing because srcH / dstH alone is 0 when enlarging. Two
      // rows stretched to four read rows 0, 0, 1, 1. As y - dest.top is below dstH, the result
      // stays inside the source rectangle.
      const LONG sy = src.top + (y - dest.top) * srcH / dstH;
      const uint8_t* srow = srcMemory + sy * source->pitch_;
      uint8_t* drow = memory_.data() + y * pitch_;
      for (LONG x = clipped.left; x < clipped.right; ++x) {
        const LONG sx = src.left + (x - dest.left) * srcW / dstW;
        const uint32_t raw = ReadIndex(srow, static_cast<int>(sx), srcBits);
        // Compared before any conversion, so the key is a raw value in the source's own format.
        if (keyed && raw == source->colorKey_) continue;
        uint8_t* at = drow + x * (bits / 8);
        const uint32_t old = platform::rerado::ReadRaw(at, bits);
        // The destination key works the other way round from the source key: only pixels that hold
        // it are replaced.
        if (destKeyed && old != destColorKey_) continue;
        const uint32_t out = sameFormat ? raw : codec_.Encode(source->DecodeRaw(raw));
        platform::rerado::WriteRaw(at, bits, ApplyRop(rop, out, old, bits));
      }
    }
  }
  Touch();
  // The screen shows the whole front surface, the blitted part among the rest.
  if (desc_.ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE) Present();
  return DD_OK;
}

// One pass over the rows of the rectangle, a row at a time.
void IReradoDrawSurface::FillRows(const RECT& area, int bits, uint32_t value) {
  // The area must be clipped and not empty: a negative width would become an enormous count.
  const size_t count = size_t(area.right - area.left);
  // A value whose bytes are all alike (the usual clears: black, the far depth) is a byte fill,
  // which the library writes many pixels at a time.
  const uint32_t low = value & 0xFF;
  // 0x7F7F equals 0x7F times 0x0101 and passes; 0x1234 is compared with 0x3434 and doesn't. At 32
  // bits all four bytes must agree, so 0x00FFFFFF goes the slower way.
  const bool byteFill = (bits == 16 && (value & 0xFFFF) == low * 0x0101u) || (bits == 32 && value == low * 0x01010101u);
  for (LONG y = area.top; y < area.bottom; ++y) {
    uint8_t* row = memory_.data() + y * pitch_;
    if (byteFill) {
      std::memset(row + size_t(area.left) * size_t(bits / 8), int(low), count * size_t(bits / 8));
      continue;
    }
    switch (bits) {
      case 8: std::fill_n(row + area.left, count, uint8_t(value)); break;
      case 16: std::fill_n(reinterpret_cast<uint16_t*>(row) + area.left, count, uint16_t(value)); break;
      case 32: std::fill_n(reinterpret_cast<uint32_t*>(row) + area.left, count, value); break;
      // Of the widths CreateSurface allows, 24 bits is the one left here: it has no integer type
      // of its own and is written pixel by pixel.
      default:
        for (LONG x = area.left; x < area.right; ++x) platform::rerado::WriteRaw(row + x * (bits / 8), bits, value);
        break;
    }
  }
}


// Full screen, the screen shows the whole front surface, whatever part was drawn. A window
// shares the desktop's front surface: it shows the part at its own origin, of its own size, at
// one to one (the rest of the desktop is not its to show).
void IReradoDrawSurface::Present() {
  HWND window = clipper_ && clipper_->window() ? clipper_->window() : state_->window;
  // With no window from the clipper or the cooperation level there is nowhere to show the picture,
  // and the caller isn't told.
  if (!window) return;
  int w = width(), h = height();
  RECT client;
  // Without the exclusive level the picture is cut to the window's client area. If that can't be
  // read, the surface's full size stands.
  if (!(state_->cooperation & DDSCL_EXCLUSIVE) && GetClientRect(window, &client)) {
    w = std::min<int>(w, client.right - client.left);
    h = std::min<int>(h, client.bottom - client.top);
  }
  // A minimised window, for one, has an empty client area.
  if (w <= 0 || h <= 0) return;
  const platform::rerado::FormatTables& tables = platform::rerado::TablesFor(codec_);
  if (tables.usable) {
    // 16 and 32-bit screens as they are: the window keeps their rows and decodes through the
    // format's channel tables only those that changed.
    platform::PresentRows(window, memory_.data(), w, h, pitch_, {tables.bits / 8, &platform::rerado::DecodeRowRgbOf, &tables});
    return;
  }
  std::vector<uint32_t>& frame = presented_;
  // Old contents needn't be cleared, since both branches below write every pixel.
  frame.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  if (SurfaceBits(desc_) == 8 && codec_.palettized()) {
    // 8-bit screens through a table of the palette's colours.
    uint32_t colors[256];
    // All 256 entries are filled whatever the palette's size, as DecodeRaw gives black beyond its
    // end. The row loop can then index by any byte without a test. The mask drops the alpha.
    for (uint32_t i = 0; i < 256; ++i) colors[i] = DecodeRaw(i) & 0x00FFFFFFu;
    for (int y = 0; y < h; ++y) {
      const uint8_t* row = memory_.data() + y * pitch_;
      for (int x = 0; x < w; ++x) frame[size_t(y) * size_t(w) + size_t(x)] = colors[row[x]];
    }
  } else {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) frame[y * w + x] = PixelArgb(x, y) & 0x00FFFFFFu;
  }
  // The frame is handed over (no copy is kept): the next Present writes every pixel again.
  platform::PresentFrame(window, frame, w, h);
}

HRESULT IReradoDrawSurface::BltFast(DWORD x, DWORD y, IReradoDrawSurface* source, RECT* sourceRect, DWORD flags) {
  // Tested here rather than left to Blt, because the source's size is needed for the rectangles
  // first.
  if (!source) return DDERR_INVALIDPARAMS;
  RECT src = sourceRect ? *sourceRect : WholeRect(source->width(), source->height());
  RECT dest;
  // The unsigned position is taken as signed, so 0xFFFFFFF6 means -10 and Blt clips the part off
  // the edge.
  dest.left = LONG(x);
  dest.top = LONG(y);
  // The destination gets the source's size, so this call doesn't scale.
  dest.right = dest.left + (src.right - src.left);
  dest.bottom = dest.top + (src.bottom - src.top);
  DWORD bltFlags = 0;
  if (flags & DDBLTFAST_SRCCOLORKEY) bltFlags |= DDBLT_KEYSRC;
  if (flags & DDBLTFAST_DESTCOLORKEY) bltFlags |= DDBLT_KEYDEST;
  return Blt(&dest, source, &src, bltFlags, nullptr);
}

HRESULT IReradoDrawSurface::Flip(IReradoDrawSurface* target, DWORD) {
  ++platform::rerado::Counters().flips;
  if (!(desc_.ddsCaps.dwCaps & DDSCAPS_FLIP) || backBuffers_.empty()) return DDERR_NOTFLIPPABLE;
  // Without a target the first back buffer comes to the front. A named one needs its place in the
  // chain plus one: the second back buffer takes two steps.
  size_t steps = 1;
  if (target) {
    auto at = std::find(backBuffers_.begin(), backBuffers_.end(), target);
    if (at == backBuffers_.end()) return DDERR_INVALIDPARAMS;
    steps = size_t(at - backBuffers_.begin()) + 1;
  }
  if (lost_) return DDERR_SURFACELOST;
  if (locked_) return DDERR_SURFACEBUSY;
  // The whole chain is tested before anything is exchanged, so a refused flip leaves every buffer
  // as it was.
  for (IReradoDrawSurface* back : backBuffers_) {
    if (back->lost_) return DDERR_SURFACELOST;
    if (back->locked_) return DDERR_SURFACEBUSY;
  }
  // The chain's memory moves one place towards the front per step; the front's goes to the end.
  for (size_t step = 0; step < steps; ++step) {
    // The surface objects stay where they are and only their memory moves. With A in front and B,
    // C behind, the first exchange gives B; A, C and the loop then gives B; C, A.
    std::swap(memory_, backBuffers_[0]->memory_);
    for (size_t i = 1; i < backBuffers_.size(); ++i) std::swap(backBuffers_[i - 1]->memory_, backBuffers_[i]->memory_);
  }
  Touch();
  // Each buffer now holds another one's pixels, so anything cached from the back buffers is out of
  // date too.
  for (IReradoDrawSurface* back : backBuffers_) back->Touch();
  Present();
  return DD_OK;
}

HRESULT IReradoDrawSurface::EnumAttachedSurfaces(void* context, EnumSurfacesCallback callback) {
  if (!callback) return DDERR_INVALIDPARAMS;
  for (IReradoDrawSurface* back : backBuffers_) {
    // The callback gets a copy of the description, so changing it doesn't reach the surface. No
    // reference is added for the surface passed: a callback that keeps it must call AddRef.
    DDSURFACEDESC desc = back->desc_;
    if (callback(back, &desc, context) == DDENUMRET_CANCEL) break;
  }
  return DD_OK;
}

HRESULT IReradoDrawSurface::GetAttachedSurface(DDSCAPS* caps, IReradoDrawSurface** out) {
  if (!caps || !out) return DDERR_INVALIDPARAMS;
  IReradoDrawSurface* found = nullptr;
  // If both kinds are asked for and both exist, the Z-buffer is returned, because its test comes
  // second.
  if ((caps->dwCaps & DDSCAPS_BACKBUFFER) && !backBuffers_.empty()) found = backBuffers_.front();
  if ((caps->dwCaps & DDSCAPS_ZBUFFER) && zBuffer_) found = zBuffer_;
  if (!found) return DDERR_NOTFOUND;
  // The caller gets a reference of its own and must release it.
  found->AddRef();
  *out = found;
  return DD_OK;
}

HRESULT IReradoDrawSurface::AddAttachedSurface(IReradoDrawSurface* surface) {
  if (!surface || !surface->isZBuffer()) return DDERR_INVALIDPARAMS;
  if (zBuffer_) return DDERR_SURFACEALREADYATTACHED;
  // A Z-buffer may be larger than the surface but not smaller, since each pixel drawn needs a
  // depth at its own position.
  if (surface->width() < width() || surface->height() < height()) return DDERR_INVALIDPARAMS;
  surface->AddRef();
  zBuffer_ = surface;
  return DD_OK;
}

HRESULT IReradoDrawSurface::GetSurfaceDesc(DDSURFACEDESC* desc) const {
  if (!desc) return DDERR_INVALIDPARAMS;
  *desc = desc_;
  // The pixel pointer is given out by Lock alone.
  desc->lpSurface = nullptr;
  return DD_OK;
}

HRESULT IReradoDrawSurface::IsLost() const { return lost_ ? DDERR_SURFACELOST : DD_OK; }

HRESULT IReradoDrawSurface::Restore() {
  // A surface that isn't lost doesn't ask RestoreFails and succeeds. Restoring only clears the
  // lost mark and leaves the pixels alone.
  if (lost_ && platform::rerado::RestoreFails()) return DDERR_SURFACELOST;
  lost_ = false;
  for (IReradoDrawSurface* back : backBuffers_) back->lost_ = false;  // a flipping chain comes back as a whole
  Touch();
  return DD_OK;
}

HRESULT IReradoDrawSurface::SetPalette(IReradoDrawPalette* palette) {
  if (!codec_.palettized()) return DDERR_INVALIDPIXELFORMAT;
  // The new palette is referenced before the old one is released. If they are the same object and
  // this surface holds its last reference, the other order would delete it.
  if (palette) palette->AddRef();
  if (palette_) palette_->Release();
  palette_ = palette;
  // Needed besides the palette's generation: two palettes may stand at the same number, and
  // Texture would then take the new one for the old.
  Touch();
  return DD_OK;
}

HRESULT IReradoDrawSurface::GetPalette(IReradoDrawPalette** out) {
  if (!out) return DDERR_INVALIDPARAMS;
  if (!palette_) return DDERR_NOPALETTEATTACHED;
  palette_->AddRef();
  *out = palette_;
  return DD_OK;
}

HRESULT IReradoDrawSurface::SetClipper(IReradoDrawClipper* clipper) {
  // Referenced before the release for the same reason as the palette. There is no Touch, as a
  // clipper doesn't alter pixels.
  if (clipper) clipper->AddRef();
  if (clipper_) clipper_->Release();
  clipper_ = clipper;
  return DD_OK;
}

HRESULT IReradoDrawSurface::SetColorKey(DWORD flags, DDCOLORKEY* key) {
  if (flags & DDCKEY_DESTBLT) {
    hasDestColorKey_ = key != nullptr;
    destColorKey_ = key ? key->dwColorSpaceLowValue : 0;
    return DD_OK;
  }
  if (!(flags & DDCKEY_SRCBLT)) return DDERR_UNSUPPORTED;
  hasColorKey_ = key != nullptr;
  // The key is a single raw value: the high end of the range isn't read.
  colorKey_ = key ? key->dwColorSpaceLowValue : 0;
  // The source key is part of the cached texture, as its marks of keyed texels, so they must be
  // made again. The destination key isn't, and returns above without this.
  Touch();
  return DD_OK;
}

HRESULT IReradoDrawSurface::QueryInterface(const IID& iid, void** out) {
  if (!out) return DDERR_INVALIDPARAMS;
  // Surfaces made without the texture capability don't offer the interface, even though their
  // pixels could be read in the same way.
  if (!(iid == IID_IRerado3DTexture2) || !(desc_.ddsCaps.dwCaps & DDSCAPS_TEXTURE)) return DDERR_NOINTERFACE;
  *out = new IRerado3DTexture2(this);
  return DD_OK;
}

platform::rerado::RasterTarget IReradoDrawSurface::Target() {
  platform::rerado::RasterTarget t;
  // These are pointers into the surface's current memory. Flip exchanges that memory, so a target
  // has to be taken again afterwards.
  t.pixels = memory_.data();
  t.pitch = pitch_;
  t.width = width();
  t.height = height();
  t.codec = codec_;
  // A lost Z-buffer is left out of the target instead of failing the call.
  if (zBuffer_ && !zBuffer_->lost_) {
    t.z = reinterpret_cast<uint16_t*>(zBuffer_->memory_.data());
    t.zPitch = zBuffer_->pitch_;
    // Not while the Z-buffer is locked: what is written there meanwhile is not counted yet.
    if (!zBuffer_->locked_) {
      // The Z-buffer may be the larger of the two, so the tiles are fitted to the part that both
      // cover.
      zBuffer_->depthTiles_.Fit(t.z, t.zPitch, std::min(t.width, zBuffer_->width()),
                                std::min(t.height, zBuffer_->height()), zBuffer_->generation_);
      t.depthTiles = &zBuffer_->depthTiles_;
    }
  }
  return t;
}

const platform::rerado::RasterTexture& IReradoDrawSurface::Texture(bool bilinear) {
  const uint32_t paletteGeneration = palette_ ? palette_->generation() : 0;
  // The conversion runs only when the pixels, the key or the palette have changed since the last
  // one; otherwise the kept arrays are used again.
  if (textureGeneration_ != generation_ || texturePaletteGeneration_ != paletteGeneration) {
    const int w = width(), h = height(), bits = SurfaceBits(desc_);
    textureArgb_.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    textureKeyed_.resize(textureArgb_.size());
    // Textures drawn into every frame (the radar, the map) are converted again each time: each
    // texel is one look-up, in the palette's colours made once or in the format's tables.
    const platform::rerado::FormatTables* tables = codec_.palettized() ? nullptr : &platform::rerado::TablesFor(codec_);
    // Formats the tables can't handle fall back to DecodeRaw for each texel.
    if (tables && !tables->usable) tables = nullptr;
    // The colour table is worth making only with at least as many texels as entries: at 8 bits a
    // 16 x 16 texture has 256 and gets one, an 8 x 8 texture has 64 and is decoded directly.
    const bool indexed = codec_.palettized() && bits <= 8 && static_cast<size_t>(w) * static_cast<size_t>(h) >= (1u << bits);
    std::array<uint32_t, 256> colours{};
    if (indexed)
      for (uint32_t i = 0; i < (1u << bits); ++i) colours[i] = DecodeRaw(i);
    for (int y = 0; y < h; ++y) {
      const uint8_t* row = memory_.data() + y * pitch_;
      uint32_t* argb = textureArgb_.data() + size_t(y) * size_t(w);
      uint8_t* keyed = textureKeyed_.data() + size_t(y) * size_t(w);
      // The palettised textures drawn into every frame without a call a texel.
      if (indexed && bits == 8) {
        const uint32_t key = hasColorKey_ ? colorKey_ : 0x100;  // no byte matches 0x100
        for (int x = 0; x < w; ++x) argb[x] = colours[row[x]], keyed[x] = row[x] == key;
        continue;
      }
      for (int x = 0; x < w; ++x) {
        const uint32_t raw = ReadIndex(row, x, bits);
        argb[x] = indexed ? colours[raw & 0xFF] : tables ? tables->DecodeArgb(raw) : DecodeRaw(raw);
        // The key is marked beside the colour and compared as a raw value, so a texel of the same
        // colour under another index stays visible.
        keyed[x] = hasColorKey_ && raw == colorKey_;
      }
    }
    // The quads are built from the texels just replaced. Without the reset, bilinear sampling
    // would go on using the old picture.
    textureQuadsMade_ = false;
    platform::rerado::FindOpenTexels(textureKeyed_.data(), w, h, &textureOpenRows_);
    textureGeneration_ = generation_;
    texturePaletteGeneration_ = paletteGeneration;
  }
  // The result points into arrays owned by this surface, so it holds until the surface converts
  // its texture again or is deleted.
  texture_.argb = textureArgb_.data();
  texture_.keyed = textureKeyed_.data();
  // The quads only for bilinear sampling: a texture drawn into every frame and drawn nearest (the
  // message panel, the radar) does without them.
  if (bilinear && !textureQuadsMade_) {
    platform::rerado::UnpackTexelQuads(textureArgb_.data(), width(), height(), &textureQuads_);
    textureQuadsMade_ = true;
  }
  // Quads already made are offered for nearest sampling too; the argument only decides whether
  // they are built.
  texture_.quads = textureQuadsMade_ && !textureQuads_.empty() ? textureQuads_.data() : nullptr;
  texture_.openRows = textureOpenRows_.empty() ? nullptr : textureOpenRows_.data();
  texture_.width = width();
  texture_.height = height();
  texture_.hasAlpha = codec_.hasAlpha();
  return texture_;
}

HRESULT IReradoDrawSurface::LoadFrom(IReradoDrawSurface* source) {
  if (!source) return DDERR_INVALIDPARAMS;
  if (lost_ || source->lost_) return DDERR_SURFACELOST;
  // The memory is taken over as one block while pitch_ stays, so both surfaces must have the same
  // row layout.
  if (source->width() != width() || source->height() != height() || source->pitch_ != pitch_ ||
      SurfaceBits(source->desc_) != SurfaceBits(desc_))
    return D3DERR_TEXTURE_LOAD_FAILED;
  memory_ = source->memory_;
  // The colours go into this surface's own palette object, which others may share and then see
  // changed. SetEntries also raises its generation. With 16 and 256 entries the first 16 are
  // copied.
  if (palette_ && source->palette_)
    palette_->SetEntries(0, 0, static_cast<DWORD>(std::min(palette_->size(), source->palette_->size())),
                         source->palette_->entries());
  // The key comes with the pixels, and a source without one clears the key here.
  hasColorKey_ = source->hasColorKey_;
  colorKey_ = source->colorKey_;
  Touch();
  return DD_OK;
}

// ---- the display object ----

IReradoDraw::IReradoDraw(bool, bool has3D) : state_(std::make_shared<DrawState>()), has3D_(has3D) {
  const auto& config = platform::rerado::Config();
  // A new object starts in the configured desktop mode, so surfaces can be made before
  // SetDisplayMode is called.
  state_->videoTotal = config.videoMemoryBytes;
  state_->modeWidth = config.desktopWidth;
  state_->modeHeight = config.desktopHeight;
  state_->modeBits = config.desktopBits;
  state_->modeFormat = platform::rerado::DisplayFormat(config.desktopBits);
}

HRESULT IReradoDraw::GetCaps(DDCAPS* driverCaps, DDCAPS* emulationCaps) const {
  if (const HRESULT failure = platform::rerado::TakeCallFailure(platform::rerado::ReradoCall::GetCaps)) return failure;
  if (driverCaps) {
    const auto& config = platform::rerado::Config();
    // The 3D bit follows this device alone: it is masked out of the configured capabilities, which
    // therefore can't add it to a device without 3D.
    driverCaps->dwCaps = (has3D_ ? DDCAPS_3D : 0) | (config.caps & ~DDCAPS_3D);
    driverCaps->dwCKeyCaps = config.colorKeyCaps;
    driverCaps->dwVidMemTotal = static_cast<DWORD>(state_->videoTotal);
    driverCaps->dwVidMemFree = static_cast<DWORD>(VideoMemoryFree());
  }
  if (emulationCaps) emulationCaps->dwCaps = 0;
  return DD_OK;
}

uint64_t IReradoDraw::VideoMemoryFree() const {
  // When more is in use than the total, the answer is 0 rather than a wrapped unsigned difference.
  return state_->videoTotal > state_->videoUsed ? state_->videoTotal - state_->videoUsed : 0;
}

HRESULT IReradoDraw::GetDisplayMode(DDSURFACEDESC* desc) const {
  if (!desc) return DDERR_INVALIDPARAMS;
  *desc = DDSURFACEDESC();
  desc->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  desc->dwWidth = static_cast<DWORD>(state_->modeWidth);
  desc->dwHeight = static_cast<DWORD>(state_->modeHeight);
  desc->ddpfPixelFormat = state_->modeFormat;
  return DD_OK;
}

HRESULT IReradoDraw::EnumDisplayModes(DWORD, DDSURFACEDESC*, void* context, LPDDENUMMODESCALLBACK callback) const {
  if (const HRESULT failure = platform::rerado::TakeCallFailure(platform::rerado::ReradoCall::EnumDisplayModes))
    return failure;
  if (!callback) return DDERR_INVALIDPARAMS;
  for (const auto& mode : platform::rerado::Config().modes) {
    DDSURFACEDESC desc;
    desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT | DDSD_PITCH | DDSD_CAPS;
    desc.dwWidth = static_cast<DWORD>(mode.width);
    desc.dwHeight = static_cast<DWORD>(mode.height);
    desc.ddpfPixelFormat = platform::rerado::ModeFormat(mode);
    // A mode may bring its own pitch. Otherwise the row is rounded up to 4 bytes: 640 at 16 bits
    // stays 1280, and 645 at 8 bits becomes 648.
    desc.lPitch = mode.ownPitch ? mode.pitch : ((mode.width * mode.bits / 8) + 3) & ~3;
    if (mode.modeX) desc.ddsCaps.dwCaps |= DDSCAPS_MODEX;
    // The callback ends the listing by returning DDENUMRET_CANCEL, and the call still succeeds.
    if (callback(&desc, context) == DDENUMRET_CANCEL) break;
  }
  return DD_OK;
}

HRESULT IReradoDraw::SetCooperativeLevel(HWND window, DWORD flags) {
  // Only the exclusive level needs an existing window. At other levels it may be null, and Present
  // then relies on a clipper's window.
  if ((flags & DDSCL_EXCLUSIVE) && !IsWindow(window)) return DDERR_INVALIDPARAMS;
  state_->window = window;
  state_->cooperation = flags;
  return DD_OK;
}

HRESULT IReradoDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bits) {
  // SetCooperativeLevel with the exclusive flag has to come first, which also ensures that there
  // was a window to enlarge.
  if (!(state_->cooperation & DDSCL_EXCLUSIVE)) return DDERR_NOEXCLUSIVEMODE;
  const platform::rerado::DisplayModeConfig* offered = nullptr;
  // The first match wins, and its pixel format becomes the mode's. Mode X entries are listed by
  // EnumDisplayModes but can't be set here.
  for (const auto& mode : platform::rerado::Config().modes)
    if (!offered && !mode.modeX && mode.width == int(width) && mode.height == int(height) && mode.bits == int(bits))
      offered = &mode;
  if (!offered) return DDERR_INVALIDMODE;
  state_->modeFormat = platform::rerado::ModeFormat(*offered);
  // Existing surfaces keep their size and format: a primary surface takes the mode's values when
  // it is created.
  state_->modeWidth = static_cast<int>(width);
  state_->modeHeight = static_cast<int>(height);
  state_->modeBits = static_cast<int>(bits);
  state_->modeChanged = true;
  // Full screen is a desktop-sized window that shows the mode scaled.
  platform::ShowFullScreen(state_->window, true);
  return DD_OK;
}

HRESULT IReradoDraw::RestoreDisplayMode() {
  const auto& config = platform::rerado::Config();
  state_->modeWidth = config.desktopWidth;
  state_->modeHeight = config.desktopHeight;
  state_->modeBits = config.desktopBits;
  state_->modeFormat = platform::rerado::DisplayFormat(config.desktopBits);
  // The window is brought back only if SetDisplayMode enlarged it, so the call may be repeated or
  // made without a mode change.
  if (state_->modeChanged) platform::ShowFullScreen(state_->window, false);
  state_->modeChanged = false;
  return DD_OK;
}

HRESULT IReradoDraw::CreateSurface(DDSURFACEDESC* desc, IReradoDrawSurface** out, void*) {
  if (!desc || !out || !(desc->dwFlags & DDSD_CAPS)) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  // A working copy, so the caller's description isn't altered by the values filled in below.
  DDSURFACEDESC d = *desc;
  DWORD caps = d.ddsCaps.dwCaps;
  const bool primary = (caps & DDSCAPS_PRIMARYSURFACE) != 0;
  if (primary) {
    // Cooperation flags of zero count as a level that was never set.
    if (!state_->cooperation) return DDERR_NOCOOPERATIVELEVELSET;
    if ((caps & DDSCAPS_FLIP) && !(state_->cooperation & DDSCL_EXCLUSIVE)) return DDERR_NOEXCLUSIVEMODE;
    // The primary surface always has the mode's size and format; those in the caller's description
    // are replaced.
    d.dwWidth = static_cast<DWORD>(state_->modeWidth);
    d.dwHeight = static_cast<DWORD>(state_->modeHeight);
    d.ddpfPixelFormat = state_->modeFormat;
  } else {
    if (!(d.dwFlags & DDSD_WIDTH) || !(d.dwFlags & DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
    if (caps & DDSCAPS_ZBUFFER) {
      if (!(d.dwFlags & DDSD_ZBUFFERBITDEPTH)) return DDERR_INVALIDPARAMS;
      d.ddpfPixelFormat = DDPIXELFORMAT();
      d.ddpfPixelFormat.dwFlags = DDPF_ZBUFFER;
      // Keeps the depth asked for, while SurfaceBits sizes the memory at 16 bits.
      d.ddpfPixelFormat.dwRGBBitCount = d.dwZBufferBitDepth;
    } else if (!(d.dwFlags & DDSD_PIXELFORMAT)) {
      d.ddpfPixelFormat = state_->modeFormat;
    }
  }
  // Tested before any size is computed from these values.
  if (d.dwWidth == 0 || d.dwHeight == 0 || d.dwWidth > kMaxSurfaceSide || d.dwHeight > kMaxSurfaceSide)
    return DDERR_INVALIDPARAMS;
  const int bits = SurfaceBits(d);
  if (bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return DDERR_INVALIDPIXELFORMAT;
  d.dwFlags |= DDSD_PIXELFORMAT;

  // The count includes the front: a flipping primary surface with two back buffers makes a chain
  // of 3. For other surfaces a back buffer count is ignored.
  const int chain = primary && (caps & DDSCAPS_FLIP) && (d.dwFlags & DDSD_BACKBUFFERCOUNT) ? 1 + int(d.dwBackBufferCount) : 1;
  if (chain > kMaxChain) return DDERR_INVALIDPARAMS;
  // Asked after the arguments have passed, so an invalid call doesn't reach it.
  if (platform::rerado::TakeCreateFailure()) return DDERR_OUTOFVIDEOMEMORY;
  // The constructor's pitch formula again, so that the room tested equals the room charged. At 640
  // x 480 and 16 bits one buffer takes 614,400 bytes, and a front with one back buffer 1,228,800.
  // The first factor is widened to hold the product for a whole chain.
  const uint64_t bytes = uint64_t(((d.dwWidth * bits + 7) / 8 + 3) & ~3u) * d.dwHeight * chain;
  const bool fits = bytes <= VideoMemoryFree();
  bool video = false;
  if (caps & DDSCAPS_VIDEOMEMORY) {
    // Video memory asked for by name isn't replaced by system memory; the call fails instead.
    if (!fits) return DDERR_OUTOFVIDEOMEMORY;
    video = true;
  } else if (!(caps & DDSCAPS_SYSTEMMEMORY)) {
    video = fits;  // the primary and unplaced surfaces go to video memory when they fit
    if (primary && !fits) return DDERR_OUTOFVIDEOMEMORY;
  }
  d.ddsCaps.dwCaps = caps & ~DDSCAPS_BACKBUFFER;
  if (primary) d.ddsCaps.dwCaps |= DDSCAPS_FRONTBUFFER;
  auto* surface = new IReradoDrawSurface(state_, d, video);
  for (int i = 1; i < chain; ++i) {
    DDSURFACEDESC back = d;
    back.ddsCaps.dwCaps = caps & ~(DDSCAPS_PRIMARYSURFACE | DDSCAPS_FRONTBUFFER);
    // Only the buffer next to the front carries this mark, though all of them stand in the chain.
    if (i == 1) back.ddsCaps.dwCaps |= DDSCAPS_BACKBUFFER;
    // The new surface's first reference passes to the front surface, whose destructor releases it.
    surface->backBuffers_.push_back(new IReradoDrawSurface(state_, back, video));
  }
  *out = surface;
  return DD_OK;
}

HRESULT IReradoDraw::CreatePalette(DWORD flags, PALETTEENTRY* entries, IReradoDrawPalette** out, void*) {
  if (!out) return DDERR_INVALIDPARAMS;
  // With both flags the 4-bit size is taken; with neither the call is refused.
  const int size = (flags & DDPCAPS_4BIT) ? 16 : (flags & DDPCAPS_8BIT) ? 256 : 0;
  if (!size) return DDERR_INVALIDPARAMS;
  auto* palette = new IReradoDrawPalette(size);
  if (entries) palette->SetEntries(0, 0, static_cast<DWORD>(size), entries);
  *out = palette;
  return DD_OK;
}

HRESULT IReradoDraw::CreateClipper(DWORD, IReradoDrawClipper** out, void*) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = new IReradoDrawClipper();
  return DD_OK;
}

HRESULT IReradoDraw::FlipToGDISurface() { return DD_OK; }

// There is no beam to wait for: the flip presents at once.
HRESULT IReradoDraw::WaitForVerticalBlank(DWORD, HANDLE) { return DD_OK; }

int Escape(void* dc, int code, int inputSize, const void* input, void*) {
  // The request is only recorded. The 0 returned is what Windows gives for an escape that isn't
  // implemented.
  platform::rerado::RecordEscape(dc, code, input, inputSize);
  return 0;
}

HRESULT IReradoDraw::QueryInterface(const IID& iid, void** out) {
  if (!out) return DDERR_INVALIDPARAMS;
  if (const HRESULT failure = platform::rerado::TakeCallFailure(platform::rerado::ReradoCall::QueryInterface))
    return failure;
  if (!(iid == IID_IRerado3D2)) return DDERR_NOINTERFACE;
  *out = new IRerado3D2(state_);
  return DD_OK;
}

HRESULT ReradoDrawEnumerateA(LPDDENUMCALLBACKA callback, void* context) {
  if (!callback) return DDERR_INVALIDPARAMS;
  if (const HRESULT failure = platform::rerado::TakeCallFailure(platform::rerado::ReradoCall::Enumerate))
    return failure;
  const auto& devices = platform::rerado::Config().devices;
  for (size_t i = 0; i < devices.size(); ++i) {
    GUID guid;
    guid.data1 = static_cast<uint32_t>(i);
    guid.data2 = 0xDD;
    // The first device is given as null, as DirectDraw does for the primary display. The others
    // carry their index in data1 and the mark 0xDD, which ReradoDrawCreate checks. The GUID lives
    // for one turn of the loop, so a callback must copy its contents, not keep the pointer.
    GUID* g = i == 0 ? nullptr : &guid;
    if (!callback(g, devices[i].description.c_str(), devices[i].name.c_str(), context)) break;
  }
  return DD_OK;
}

HRESULT ReradoDrawCreate(GUID* guid, IReradoDraw** out, void*) {
  if (!out) return DDERR_INVALIDPARAMS;
  if (const HRESULT failure = platform::rerado::TakeCallFailure(platform::rerado::ReradoCall::Create)) return failure;
  const auto& devices = platform::rerado::Config().devices;
  size_t index = 0;
  if (guid) {
    // A null GUID means device 0. One that wasn't made by ReradoDrawEnumerateA, or whose index is
    // past the list, is refused.
    if (guid->data2 != 0xDD || guid->data1 >= devices.size()) return DDERR_INVALIDPARAMS;
    index = guid->data1;
  }
  // Reached with an empty list only for a null GUID, since every index fails the test above.
  if (devices.empty()) return DDERR_NOTFOUND;
  *out = new IReradoDraw(index == 0, devices[index].has3D);
  return DD_OK;
}

UINT GetSystemPaletteEntries(void*, UINT start, UINT count, PALETTEENTRY* entries) {
  if (!entries || start >= 256) return 0;
  // The request is cut at the end of the table and the shorter count is returned: 10 entries from
  // 250 give 6.
  count = std::min<UINT>(count, 256 - start);
  static const BYTE kLow[10][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
                                   {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
                                   {192, 220, 192}, {166, 202, 240}};
  static const BYTE kHigh[10][3] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},
                                    {0, 255, 0},     {255, 255, 0},   {0, 0, 255},     {255, 0, 255},
                                    {0, 255, 255},   {255, 255, 255}};
  for (UINT i = 0; i < count; ++i) {
    const UINT n = start + i;
    PALETTEENTRY e;
    // The first and last ten entries are the fixed Windows system colours; those between are
    // computed.
    if (n < 10) {
      e.peRed = kLow[n][0], e.peGreen = kLow[n][1], e.peBlue = kLow[n][2];
    } else if (n >= 246) {
      e.peRed = kHigh[n - 246][0], e.peGreen = kHigh[n - 246][1], e.peBlue = kHigh[n - 246][2];
    } else {
      const UINT k = n - 10;  // a 6 x 6 x 6 cube, then greys
      // Red changes slowest and blue fastest, in steps of 51. Entry 100 has k = 90 and gives red
      // 102, green 153, blue 0; k = 215 gives white.
      if (k < 216) {
        e.peRed = static_cast<BYTE>((k / 36) * 51);
        e.peGreen = static_cast<BYTE>(((k / 6) % 6) * 51);
        e.peBlue = static_cast<BYTE>((k % 6) * 51);
      } else {
        // The last 20 computed entries run from 0 to 228 in steps of 12.
        e.peRed = e.peGreen = e.peBlue = static_cast<BYTE>((k - 216) * 12);
      }
    }
    entries[i] = e;
  }
  return count;
}
