/*
 * Lends out the shared scratch buffer or allocates a block; two rows that fit scratch share the
 * same bytes.
 */
#include "GFX/row_buffer.h"

#include "GFX/init.h"
#include "GFX/memory.h"

GFX_rowBuffer::GFX_rowBuffer(size_t bytes) {
  if (GFX_scratchBuf && bytes <= GFX_scratchSize) {
    data_ = GFX_scratchBuf;
  } else {
    own_ = static_cast<uint8_t*>(GFX_malloc(bytes ? bytes : 1));
    data_ = own_;
  }
}

GFX_rowBuffer::~GFX_rowBuffer() { GFX_free(own_); }
