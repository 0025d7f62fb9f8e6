/*
 * Compresses an RGB picture in memory, feeding libjpeg one row at a time and copying the finished
 * file into a string.
 */
#include "tools/imagegen/jpeg_writer.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

std::string WriteJpeg(const RgbPicture& picture, int quality) {
  // The size check keeps the row pointers below inside the pixel data.
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.rgb.size() != size_t(picture.width) * size_t(picture.height) * 3)
    return {};
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);  // a compressor error on our own pixels ends the tool
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(picture.width);
  info.image_height = JDIMENSION(picture.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so that is set first; they also reset the
  // quality, so that comes after.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(&picture.rgb[size_t(info.next_scanline) * size_t(picture.width) * 3]);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  std::string bytes(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&info);
  // The memory destination leaves its malloc'ed buffer to the caller.
  std::free(buffer);
  return bytes;
}
