// Regions: arbitrary pixel sets kept as a bounding rectangle plus, unless the region is a plain
// rectangle, a list of horizontal bands with sorted x edges. All records come from three block
// pools (edges, rows, regions) that grow a whole block at a time.
#pragma once
#include <cstddef>
#include <cstdint>

#include "GFX/dc.h"

struct GFX_edge {
  GFX_edge* next;
  int16_t x;
};

// A band from y down to the next row's y; its edges come in pairs x1 <= x < x2. The last row
// closes the region: its y is the end line and it has no edges.
struct GFX_row {
  GFX_row* next;
  GFX_edge* edges;
  int16_t y;
};

struct GFX_region {
  int32_t left, top, right, bottom;  // bounding box; right and bottom exclusive
  GFX_row* rows;                     // null: the region is its rectangle
};

// A block pool: blocks each begin with a pointer to the previous block.
struct GFX_pool {
  void* blocks;
  uint32_t blockCount;
  uint32_t itemsPerBlock;
  uint32_t itemSize;
  void* freeList;
};

// Spans of consecutive lines: count lines from firstY, one 16-bit (x1, x2) pair per line.
struct GFX_spanList {
  int32_t count;
  int32_t firstY;
  const uint16_t* spans;
};

// Sets up the three pools when they do not exist yet.
void GFX_initRegionPools();
// Frees the pools, unless regions taken from them are still alive (those keep them).
void GFX_freeRegionPools();
// Regions currently taken and not freed.
uint32_t GFX_liveRegionCount();
// The pools, for inspection.
const GFX_pool& GFX_edgePool();
const GFX_pool& GFX_rowPool();
const GFX_pool& GFX_regionPool();

GFX_edge* GFX_newEdge();
GFX_row* GFX_newRow();
void GFX_freeEdge(GFX_edge* edge);
void GFX_freeRow(GFX_row* row);  // with its edges

GFX_region* GFX_newRegion();
GFX_region* GFX_rgnSolidRect(int left, int top, int right, int bottom);
GFX_region* GFX_copyRegion(const GFX_region* region);
void GFX_freeRegion(GFX_region* region);
void GFX_clearRegion(GFX_region* region);
void GFX_optimizeRegion(GFX_region* region);

int GFX_unionRegionOfs(GFX_region* r1, const GFX_region* r2, int dx, int dy);
int GFX_unionRegion(GFX_region* r1, const GFX_region* r2);
int GFX_unionRegionRect(GFX_region* r1, const GFX_box* rect);
GFX_region* GFX_sectRegion(const GFX_region* r1, const GFX_region* r2);
GFX_region* GFX_sectRegionRect(const GFX_region* r1, const GFX_box* rect);
int GFX_diffRegion(GFX_region* r1, const GFX_region* r2);
int GFX_diffRegionRect(GFX_region* r1, const GFX_box* rect);

// Calls back once per rectangle: each edge pair of each band, top to bottom, left to right.
void GFX_traverseRegion(const GFX_region* region, void (*callback)(const GFX_box* rect));
int GFX_ptInRegion(int x, int y, const GFX_region* region);
void GFX_offsetRegion(GFX_region* region, int dx, int dy);
GFX_region* GFX_regionFromSpans(const GFX_spanList* spans);
int GFX_isEmptyRect(const GFX_box* rect);
int GFX_equalRegion(const GFX_region* r1, const GFX_region* r2);
