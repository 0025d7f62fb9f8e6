/*
 * Decodes and encodes JPEG images with libjpeg, moving the bytes through the library's file hooks.
 * Source and Destination are libjpeg data managers over an open FILE, and ErrorManager turns a
 * libjpeg failure into a longjmp back to the operation that started it. Each operation therefore
 * calls setjmp before it creates its libjpeg object, and its error branch releases what was
 * acquired. The loaders write rows into a new bitmap or blit them one at a time to a DC. Saving
 * runs the other way: RowSampler turns DC rows into RGB samples and Encode feeds them to the
 * compressor.
 */
#include "GFX/jpeg.h"

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <limits>

#include <jpeglib.h>
#include <jerror.h>

#include "GFX/blit.h"
#include "GFX/file_hooks.h"
#include "GFX/memory.h"
#include "GFX/pages.h"
#include "GFX/palette.h"
#include "GFX/result.h"
#include "GFX/row_buffer.h"
#include "GFX/save_file.h"
#include "GFX/state.h"

namespace {

constexpr size_t kBufferBytes = 4096;
constexpr GFX_pixelFormat kRgb24 = {255, 255, 255, 0, 16, 0, 8, 0, 0, 0, 0, 0};
constexpr GFX_pixelFormat kSampleOrder = {255, 255, 255, 0, 0, 0, 8, 0, 16, 0, 0, 0};  // red, green, blue bytes

// libjpeg's standard error manager whose error exit jumps back to the operation.
struct ErrorManager {
  // Must stay the first member: libjpeg only keeps a pointer to pub, and ErrorExit casts that
  // pointer back to the whole ErrorManager.
  jpeg_error_mgr pub;
  jmp_buf jump;
};

// libjpeg requires that its error exit never returns. The jump skips the libjpeg frames in
// between, so the setjmp branch has to destroy the libjpeg object.
void ErrorExit(j_common_ptr cinfo) {
  GFX_resultCode = grInvalidBitmap;
  longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void NoMessage(j_common_ptr) {}

jpeg_error_mgr* InstallErrors(ErrorManager& err) {
  // jpeg_std_error fills in every callback, so the two replacements have to be made after it.
  jpeg_error_mgr* pub = jpeg_std_error(&err.pub);
  err.pub.error_exit = ErrorExit;
  err.pub.output_message = NoMessage;  // warnings (a truncated file) are not printed
  return pub;
}

// Reading through the read hook.
struct Source {
  // First member for the same reason as in ErrorManager: the callbacks cast cinfo->src back to
  // Source.
  jpeg_source_mgr pub;
  FILE* file;
  JOCTET* buffer;
  boolean startOfFile;
};

void InitSource(j_decompress_ptr cinfo) { reinterpret_cast<Source*>(cinfo->src)->startOfFile = TRUE; }

// Called by libjpeg when the buffer has run dry. It always delivers at least one byte and returns
// TRUE, so decoding never suspends and the row loops can count on progress.
boolean FillInputBuffer(j_decompress_ptr cinfo) {
  auto* src = reinterpret_cast<Source*>(cinfo->src);
  size_t n = GFX_fread(src->buffer, 1, kBufferBytes, src->file);
  if (n == 0) {
    // A file with no data at all is an error, whereas one that ends after some data only raises a
    // warning and yields the part that could be decoded.
    if (src->startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    WARNMS(cinfo, JWRN_JPEG_EOF);
    // A file that ends early is read as if an end-of-image marker followed.
    src->buffer[0] = 0xFF;
    src->buffer[1] = JPEG_EOI;
    n = 2;
  }
  src->pub.next_input_byte = src->buffer;
  src->pub.bytes_in_buffer = n;
  src->startOfFile = FALSE;
  return TRUE;
}

// Skips by using up whole buffers and then moving inside the last one. With count 5000 and 1000
// bytes buffered, 4000 remain after the refill; a full 4096-byte buffer then keeps 96 bytes. Past
// the end of the file each refill supplies the two marker bytes, so the loop still ends.
void SkipInputData(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* src = cinfo->src;
  while (size_t(count) > src->bytes_in_buffer) {
    count -= long(src->bytes_in_buffer);
    FillInputBuffer(cinfo);
  }
  src->next_input_byte += count;
  src->bytes_in_buffer -= size_t(count);
}

// Nothing to release: the file belongs to the caller and the buffer to libjpeg's permanent pool.
void TermSource(j_decompress_ptr) {}

void AttachSource(j_decompress_ptr cinfo, FILE* file) {
  if (!cinfo->src) {
    // The permanent pool lives until jpeg_destroy_decompress, so neither the manager nor its
    // buffer needs freeing of its own, even after an error jump.
    auto* src = static_cast<Source*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(Source)));
    src->buffer = static_cast<JOCTET*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, kBufferBytes));
    cinfo->src = &src->pub;
  }
  auto* src = reinterpret_cast<Source*>(cinfo->src);
  src->pub.init_source = InitSource;
  src->pub.fill_input_buffer = FillInputBuffer;
  src->pub.skip_input_data = SkipInputData;
  src->pub.resync_to_restart = jpeg_resync_to_restart;
  src->pub.term_source = TermSource;
  // An empty buffer makes libjpeg call FillInputBuffer on its first read, after the caller has
  // placed the file position.
  src->pub.bytes_in_buffer = 0;
  src->pub.next_input_byte = nullptr;
  src->file = file;
}

// Writing through the write hook.
struct Destination {
  jpeg_destination_mgr pub;
  FILE* file;
  JOCTET* buffer;
};

// Runs from jpeg_start_compress. The buffer comes from the image pool, which libjpeg releases only
// after TermDestination has flushed it.
void InitDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<Destination*>(cinfo->dest);
  dest->buffer = static_cast<JOCTET*>(
      (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, kBufferBytes));
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = kBufferBytes;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<Destination*>(cinfo->dest);
  // Writes the whole buffer without looking at free_in_buffer, because libjpeg calls this only
  // when the buffer is full and does not keep that count up to date for the call.
  if (GFX_fwrite(dest->buffer, 1, kBufferBytes, dest->file) != kBufferBytes) ERREXIT(cinfo, JERR_FILE_WRITE);
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = kBufferBytes;
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<Destination*>(cinfo->dest);
  // The used part is the size less the free part: with 3996 bytes free, 100 are written. Only
  // jpeg_finish_compress gets here, so an aborted image is not flushed.
  const size_t n = kBufferBytes - dest->pub.free_in_buffer;
  if (n > 0 && GFX_fwrite(dest->buffer, 1, n, dest->file) != n) ERREXIT(cinfo, JERR_FILE_WRITE);
}

void AttachDestination(j_compress_ptr cinfo, FILE* file) {
  auto* dest = static_cast<Destination*>(
      (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(Destination)));
  dest->pub.init_destination = InitDestination;
  dest->pub.empty_output_buffer = EmptyOutputBuffer;
  dest->pub.term_destination = TermDestination;
  dest->file = file;
  cinfo->dest = &dest->pub;
}

// Component counts the library decodes: grey and colour.
bool Supported(const jpeg_decompress_struct& cinfo) { return cinfo.num_components == 1 || cinfo.num_components == 3; }

void GreyRamp(uint32_t* palette) {
  for (int i = 0; i < 256; ++i) palette[i] = GFX_palEntry(i, i, i);
}

// Opens the file, passes it with its size to use and closes it again. The operations catch their
// libjpeg errors inside use, so no jump crosses this function and the close is always reached. A
// null name counts as a file not found.
template <class R, class F>
R WithJpegFile(const char* name, R none, F use) {
  FILE* file = name ? GFX_openFile("BITMAPS\\", name, "rb") : nullptr;
  if (!file) {
    GFX_resultCode = grBitmapNotFound;
    return none;
  }
  R result = use(file, GFX_fileSize(file));
  GFX_fclose(file);
  return result;
}

// Sets up quantisation to the colour count: libjpeg's own two-pass colour choice, or the map
// given (count entries 0x00RRGGBB).
void Quantise(jpeg_decompress_struct& cinfo, int colours, const uint32_t* map) {
  cinfo.quantize_colors = TRUE;
  cinfo.two_pass_quantize = TRUE;
  cinfo.dither_mode = JDITHER_FS;
  cinfo.desired_number_of_colors = colours;
  if (!map) return;
  // libjpeg indexes a colour map by component first and entry second, so this is three rows of
  // colours samples each.
  JSAMPARRAY colormap = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                    JDIMENSION(colours), 3);
  for (int i = 0; i < colours; ++i) {
    colormap[0][i] = JSAMPLE(GFX_palRed(map[i]));
    colormap[1][i] = JSAMPLE(GFX_palGreen(map[i]));
    colormap[2][i] = JSAMPLE(GFX_palBlue(map[i]));
  }
  // With a map in place libjpeg dithers to these colours instead of choosing its own, so the
  // resulting pixel values are indices into map.
  cinfo.colormap = colormap;
  cinfo.actual_number_of_colors = colours;
}

}  // namespace

int GFX_getJPEGSizeExt(FILE* file, long offset, long size, int* width, int* height, int* bits,
                       GFX_pixelFormat* format) {
  GFX_resultCode = file ? grOK : grBitmapNotFound;
  if (!file) return 0;
  // Zero-filled so that jpeg_destroy_decompress finds no memory manager, and does nothing, if
  // creation itself fails.
  jpeg_decompress_struct cinfo{};
  ErrorManager err;
  cinfo.err = InstallErrors(err);
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return 0;
  }
  GFX_fseek(file, offset, SEEK_SET);
  jpeg_create_decompress(&cinfo);
  AttachSource(&cinfo, file);
  jpeg_read_header(&cinfo, TRUE);
  const bool ok = Supported(cinfo);
  if (ok) {
    if (width) *width = int(cinfo.image_width);
    if (height) *height = int(cinfo.image_height);
    if (bits) *bits = 24;
    if (format) *format = kRgb24;
  } else {
    GFX_resultCode = grInvalidBitmap;
  }
  jpeg_destroy_decompress(&cinfo);
  GFX_fseek(file, size, SEEK_SET);
  return ok ? 1 : 0;
}

int GFX_getJPEGSize(const char* name, int* width, int* height, int* bits, GFX_pixelFormat* format) {
  return WithJpegFile(name, 0, [&](FILE* f, long size) {
    return GFX_getJPEGSizeExt(f, 0, size, width, height, bits, format);
  });
}

// The result is owned by the caller and released with GFX_unloadJPEG. Every failure returns null
// with nothing left allocated.
GFX_bitmap* GFX_loadJPEGExt(FILE* file, long offset, long size, int colours) {
  GFX_resultCode = file ? grOK : grBitmapNotFound;
  if (!file) return nullptr;
  jpeg_decompress_struct cinfo{};
  ErrorManager err;
  // Assigned after setjmp, so it must be volatile; otherwise its value after the jump would be
  // indeterminate and the error branch could free the wrong pointer.
  GFX_bitmap* volatile bm = nullptr;
  cinfo.err = InstallErrors(err);
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    GFX_free(bm);
    return nullptr;
  }
  GFX_fseek(file, offset, SEEK_SET);
  jpeg_create_decompress(&cinfo);
  AttachSource(&cinfo, file);
  jpeg_read_header(&cinfo, TRUE);
  const bool grey = cinfo.num_components == 1;
  // A negative count would decode colour rows into an 8-bit bitmap: refused with the rest.
  if (!Supported(cinfo) || (!grey && colours < 0)) ERREXIT(&cinfo, JERR_CONVERSION_NOTIMPL);
  const bool deep = !grey && colours == 0;
  const uint64_t w = cinfo.image_width, h = cinfo.image_height;
  // Computed in 64 bits so the product cannot wrap: 30000 x 30000 x 3 is 2,700,000,000, above the
  // limit of 2,147,483,647. The test returns directly instead of using ERREXIT, because ErrorExit
  // would replace grNoMem with grInvalidBitmap. It also bounds the 8-bit case, which needs only a
  // third of that.
  if (w * h * 3 > uint64_t(std::numeric_limits<int32_t>::max())) {
    jpeg_destroy_decompress(&cinfo);
    GFX_resultCode = grNoMem;
    return nullptr;
  }
  const int width = int(w), height = int(h);
  // The last argument differs by kind: a 24-bit bitmap carries a pixel format, an 8-bit one a
  // palette of 256 four-byte entries.
  bm = deep ? GFX_newBitmap(width, height, 24, 3 * width, sizeof(GFX_pixelFormat))
            : GFX_newBitmap(width, height, 8, width, 1024);
  if (!bm) {
    jpeg_destroy_decompress(&cinfo);
    return nullptr;  // grNoMem
  }
  if (deep) *bm->pixelFormat = kRgb24;
  // Output settings take effect only when made before jpeg_start_decompress. A grey file ignores
  // the colour count. For colour files libjpeg's two-pass choice accepts 8 to 256 colours and
  // raises an error otherwise, which ends in the branch above.
  if (grey)
    cinfo.out_color_space = JCS_GRAYSCALE;
  else if (colours > 0)
    Quantise(cinfo, colours, nullptr);
#ifdef JCS_EXTENSIONS
  else
    cinfo.out_color_space = JCS_EXT_BGR;  // the bitmap's byte order, decoded straight into its rows
  const bool swap = false;
#else
  const bool swap = deep;
#endif
  jpeg_start_decompress(&cinfo);
  // The output dimensions are known only once decompression has started. Quantised or grey output
  // has one component per pixel, full colour three.
  const JDIMENSION stride = cinfo.output_width * JDIMENSION(cinfo.output_components);
  JSAMPARRAY sample = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, stride, 1);
  while (cinfo.output_scanline < cinfo.output_height) {
    // Taken before the read, because jpeg_read_scanlines advances output_scanline.
    uint8_t* row = bm->surface + intptr_t(cinfo.output_scanline) * bm->bytesPerLine;
    if (!swap) {
      JSAMPROW target = row;
      jpeg_read_scanlines(&cinfo, &target, 1);
      continue;
    }
    // Red, green, blue samples become blue, green, red bytes.
    jpeg_read_scanlines(&cinfo, sample, 1);
    const JSAMPLE* in = sample[0];
    for (int x = 0; x < width; ++x, in += 3, row += 3) {
      row[0] = in[2];
      row[1] = in[1];
      row[2] = in[0];
    }
  }
  if (grey) {
    GreyRamp(bm->palette);
  } else if (!deep) {
    // Must come before jpeg_finish_decompress, which releases the image pool holding the colour
    // map. libjpeg may settle on fewer colours than asked for, so the actual count is used.
    for (int i = 0; i < cinfo.actual_number_of_colors; ++i)
      bm->palette[i] = GFX_palEntry(cinfo.colormap[0][i], cinfo.colormap[1][i], cinfo.colormap[2][i]);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  GFX_fseek(file, size, SEEK_SET);
  return bm;
}

GFX_bitmap* GFX_loadJPEG(const char* name, int colours) {
  return WithJpegFile(name, static_cast<GFX_bitmap*>(nullptr),
                      [&](FILE* f, long size) { return GFX_loadJPEGExt(f, 0, size, colours); });
}

int GFX_loadJPEGIntoDCExt(GFX_DC* dc, FILE* file, long offset, long, int x, int y, int colours) {
  GFX_resultCode = file ? grOK : grBitmapNotFound;
  if (!dc || !file) return 0;
  jpeg_decompress_struct cinfo{};
  ErrorManager err;
  GFX_DC* volatile row = nullptr;
  // The check is switched off while palettes are set below, and the old setting is put back on
  // both the error and the normal way out. It is read before setjmp and never changed, so it is
  // still valid after a jump.
  const int oldCheck = GFX_checkIdentityPalette(0);
  cinfo.err = InstallErrors(err);
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    if (row) GFX_destroyDC(row);
    GFX_checkIdentityPalette(oldCheck);
    return 0;
  }
  GFX_fseek(file, offset, SEEK_SET);
  jpeg_create_decompress(&cinfo);
  AttachSource(&cinfo, file);
  jpeg_read_header(&cinfo, TRUE);
  const bool grey = cinfo.num_components == 1;
  const GFX_DC* target = GFX_recordOf(dc);
  const bool mapped = !grey && colours > 0;
  // Mapping needs a palette on the target, and an 8-bit index reaches no more than 256 entries.
  // ERREXIT jumps to the branch above, so nothing below runs.
  if (!Supported(cinfo) || (!grey && colours < 0) || (mapped && (colours > 256 || !target->palette)))
    ERREXIT(&cinfo, JERR_CONVERSION_NOTIMPL);
  const bool deep = !grey && colours == 0;
  // A DC one row high is the staging area: libjpeg decodes into its surface and GFX_bitBlt carries
  // the row to the target. The 24-bit format describes libjpeg's red, green, blue order, so no
  // bytes need swapping here.
  row = GFX_createMemoryDC(int(cinfo.image_width), 1, deep ? 24 : 8, deep ? &kSampleOrder : nullptr);
  if (!row) ERREXIT(&cinfo, JERR_OUT_OF_MEMORY);
  if (grey) {
    uint32_t palette[256];
    GreyRamp(palette);
    GFX_setPalette(row, palette, 256, 0);
    GFX_realizePalette(row, 256, 0, 0);
    // An 8-bit target has its own palette replaced by the grey ramp. It is realised only when the
    // page being drawn is also the one shown.
    if (target->bitsPerPixel == 8) {
      GFX_setPalette(dc, palette, 256, 0);
      if (GFX_getActivePage(dc) == GFX_getVisualPage(dc)) GFX_realizePalette(dc, 256, 0, 0);
    }
    cinfo.out_color_space = JCS_GRAYSCALE;
  } else if (mapped) {
    Quantise(cinfo, colours, target->palette);
    // The row gets the same entries the image was quantised against, so its indices mean the same
    // colours as in the target.
    GFX_setPalette(row, target->palette, colours, 0);
  }
  jpeg_start_decompress(&cinfo);
  // The pointer no longer changes, so a plain copy serves the loop.
  GFX_DC* const rowDC = row;
  JSAMPROW surface = rowDC->surface;
  while (cinfo.output_scanline < cinfo.output_height) {
    const int line = int(cinfo.output_scanline);
    jpeg_read_scanlines(&cinfo, &surface, 1);
    GFX_bitBlt(dc, rowDC, 0, 0, int(cinfo.output_width), 1, x, y + line, 0);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  GFX_destroyDC(rowDC);
  GFX_checkIdentityPalette(oldCheck);
  GFX_fseek(file, offset, SEEK_SET);
  return 1;
}

namespace {

// The DC's rows as red, green, blue samples: read at the DC's own depth into pixels, turned
// into samples beside them.
class RowSampler {
 public:
  // The buffer must hold BufferBytes and outlive the sampler, which does not own it. For 100
  // pixels at 16 bits, the raw pixels take the first 200 bytes and the samples the next 300, 500
  // in all.
  RowSampler(GFX_DC* s, int x, int y, int width, uint8_t* buffer)
      : s_(s), x_(x), y_(y), width_(width), bytes_(PixelBytes(s)), pixels_(buffer),
        samples_(buffer + size_t(width) * size_t(bytes_)) {}
  static int PixelBytes(const GFX_DC* s) { return s->bitsPerPixel == 15 ? 2 : int(s->bitsPerPixel + 7) / 8; }
  static size_t BufferBytes(const GFX_DC* s, int width) { return size_t(width) * size_t(PixelBytes(s) + 3); }

  // Returns the same sample area each time, so a row is valid only until the next call. i counts
  // from the top of the saved rectangle, not of the DC.
  JSAMPROW row(int i) const {
    s_->r.dev.getImage(s_, x_, y_ + i, x_ + width_, y_ + i + 1, 0, 0, 0, pixels_, width_ * bytes_);
    for (int x = 0; x < width_; ++x) {
      const uint8_t* p = pixels_ + x * bytes_;
      uint32_t v = 0;
      // Puts the pixel together with its lowest byte first: bytes 0x34, 0x12 give 0x1234.
      for (int b = 0; b < bytes_; ++b) v |= uint32_t(p[b]) << (8 * b);
      int r, g, bl;
      if (bytes_ == 1) {
        // An 8-bit DC without a palette is read as grey levels.
        const uint32_t e = s_->palette ? s_->palette[v] : GFX_palEntry(int(v), int(v), int(v));
        r = GFX_palRed(e), g = GFX_palGreen(e), bl = GFX_palBlue(e);
      } else {
        GFX_unpackColor(&s_->pixelFormat, v, &r, &g, &bl);
      }
      samples_[3 * x] = uint8_t(r);
      samples_[3 * x + 1] = uint8_t(g);
      samples_[3 * x + 2] = uint8_t(bl);
    }
    return samples_;
  }

 private:
  GFX_DC* s_;
  int x_, y_, width_, bytes_;
  uint8_t* pixels_;
  uint8_t* samples_;
};

// Compresses height rows of the sampler into the file; false with grInvalidBitmap.
bool Encode(const RowSampler& sampler, FILE* file, int width, int height, int quality) {
  jpeg_compress_struct cinfo{};
  ErrorManager err;
  cinfo.err = InstallErrors(err);
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  AttachDestination(&cinfo, file);
  cinfo.image_width = JDIMENSION(width);
  cinfo.image_height = JDIMENSION(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set first. They also set a quality, so the
  // caller's value has to follow.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW line = sampler.row(int(cinfo.next_scanline));
    jpeg_write_scanlines(&cinfo, &line, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

int GFX_saveJPEGFromDC(GFX_DC* dc, const char* name, int left, int top, int right, int bottom, int quality) {
  GFX_resultCode = grOK;
  GFX_DC* s = dc ? GFX_recordOf(dc) : nullptr;
  // Only the part of the rectangle on the DC is read, as for the BMP save.
  const GFX_box r = s ? GFX_clipToDC(s, left, top, right, bottom) : GFX_box{};
  const int width = r.right - r.left, height = r.bottom - r.top;
  // RowSampler reads whole bytes per pixel, so depths below 8 bits are refused.
  if (!s || s->bitsPerPixel < 8 || width <= 0 || height <= 0) {
    GFX_resultCode = grInvalidBitmap;
    return 0;
  }
  GFX_saveFile out(name);
  if (!out.file()) {
    GFX_resultCode = grInvalidBitmap;
    return 0;
  }
  GFX_rowBuffer buffer{RowSampler::BufferBytes(s, width)};
  if (!buffer.data()) {
    GFX_resultCode = grNoMem;
    return 0;
  }
  const RowSampler sampler(s, r.left, r.top, width, buffer.data());
  // Brackets the getImage calls made while encoding. Encode catches libjpeg errors itself and
  // returns normally, so the access is ended on failure too.
  s->r.dev.beginReradoAccess();
  const bool encoded = Encode(sampler, out.file(), width, height, quality);
  s->r.dev.endReradoAccess();
  // A failed encode skips commit, so only a completely written image is committed.
  if (!encoded || !out.commit()) {
    GFX_resultCode = grInvalidBitmap;
    return 0;
  }
  return 1;
}

int GFX_availableJPEG(const char* name) {
  return WithJpegFile(name, 0, [](FILE*, long) { return 1; });
}

// Releases the bitmap the same way as the error branch of GFX_loadJPEGExt does.
void GFX_unloadJPEG(GFX_bitmap* bitmap) { GFX_free(bitmap); }
