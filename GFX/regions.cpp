/*
 * Implements set operations on pixel regions by sweeping sorted bands from top to bottom and,
 * within a band, merging sorted x edges from left to right. Union and difference rework the first
 * operand's rows in place, while intersection builds a new region. Plain rectangles have no rows,
 * so they are presented to the sweep as temporary bands. Result records come from three shared
 * free-list pools, which are created on first use and released when no region is alive. Row and
 * edge coordinates are narrowed to 16 bits, although the bounding box holds 32.
 */
#include "GFX/regions.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "GFX/init.h"
#include "GFX/memory.h"

namespace {

GFX_pool g_edges{nullptr, 0, 500, sizeof(GFX_edge), nullptr};
GFX_pool g_rows{nullptr, 0, 500, sizeof(GFX_row), nullptr};
GFX_pool g_regions{nullptr, 0, 100, sizeof(GFX_region), nullptr};
// Raised by GFX_newRegion and lowered by GFX_freeRegion. Edges and rows taken singly are not
// counted, so they do not hold the pools open.
uint32_t g_liveRegions = 0;

// Items are chained through their first word; a block starts with the previous block.
constexpr size_t kBlockHeader = alignof(std::max_align_t);

// Threads a new block's items into a chain in address order and puts it in front of the existing
// free list. The header is as large as the strictest alignment, which keeps the first item aligned
// after the block link.
void AddBlock(GFX_pool& pool, const char* failure) {
  auto* block = static_cast<uint8_t*>(GFX_malloc(kBlockHeader + size_t(pool.itemsPerBlock) * pool.itemSize));
  if (!block) GFX_fatalError(failure);
  *reinterpret_cast<void**>(block) = pool.blocks;
  pool.blocks = block;
  ++pool.blockCount;
  uint8_t* items = block + kBlockHeader;
  for (uint32_t i = 0; i < pool.itemsPerBlock; ++i) {
    // The last item links to the old free list, so items already free are not lost.
    void* next = i + 1 < pool.itemsPerBlock ? items + size_t(i + 1) * pool.itemSize : pool.freeList;
    *reinterpret_cast<void**>(items + size_t(i) * pool.itemSize) = next;
  }
  pool.freeList = items;
}

void CreatePool(GFX_pool& pool) {
  if (!pool.blocks) AddBlock(pool, "Not enough memory to create memory pool!");
}

void FreePool(GFX_pool& pool) {
  void* block = pool.blocks;
  while (block) {
    void* previous = *static_cast<void**>(block);
    GFX_free(block);
    block = previous;
  }
  pool.blocks = nullptr;
  pool.blockCount = 0;
  pool.freeList = nullptr;
}

// Hands out the head of the free list. The item still contains its old bytes and a stale link in
// its first word, so the taker must set every field.
void* Take(GFX_pool& pool) {
  if (!pool.blocks) CreatePool(pool);
  if (!pool.freeList) AddBlock(pool, "Not enough memory to resize memory pool!");
  void* item = pool.freeList;
  pool.freeList = *static_cast<void**>(item);
  return item;
}

// The link overwrites the item's first word, which is the next pointer of edges and rows. Callers
// must therefore read next before giving a record back.
void Give(GFX_pool& pool, void* item) {
  *static_cast<void**>(item) = pool.freeList;
  pool.freeList = item;
}

void FreeRows(GFX_row* row) {
  while (row) {
    GFX_row* next = row->next;
    GFX_freeRow(row);
    row = next;
  }
}

GFX_edge* CopyEdges(const GFX_edge* e, int dx) {
  GFX_edge* head = nullptr;
  // The tail points at the link to fill next, so the first record needs no special case and source
  // order is kept.
  GFX_edge** tail = &head;
  for (; e; e = e->next) {
    GFX_edge* c = GFX_newEdge();
    c->x = int16_t(e->x + dx);
    c->next = nullptr;
    *tail = c;
    tail = &c->next;
  }
  return head;
}

GFX_row* CopyRows(const GFX_row* r, int dx, int dy) {
  GFX_row* head = nullptr;
  GFX_row** tail = &head;
  for (; r; r = r->next) {
    GFX_row* c = GFX_newRow();
    c->y = int16_t(r->y + dy);
    c->edges = CopyEdges(r->edges, dx);
    c->next = nullptr;
    *tail = c;
    tail = &c->next;
  }
  return head;
}

bool IsEmptyBox(int left, int top, int right, int bottom) { return bottom <= top || right <= left; }

bool IsEmptyPlain(const GFX_region* r) {
  return !r->rows && IsEmptyBox(r->left, r->top, r->right, r->bottom);
}

// The bands of an operand: its own rows, or a rectangle as a row with two edges and a closing
// row, held by the caller (no pool records).
struct RectBands {
  // These nodes point at one another inside the same object. A copied RectBands would still refer
  // to the original, so it has to stay in place while its bands are read.
  GFX_edge right{nullptr, 0};
  GFX_edge left{&right, 0};
  GFX_row closing{nullptr, nullptr, 0};
  GFX_row top{&closing, &left, 0};
};

// The result may point into rect, so it is valid no longer than that object. An empty rectangle
// gives null, which the sweep treats as an operand without coverage.
const GFX_row* BandsOf(const GFX_region* r, RectBands& rect) {
  if (r->rows) return r->rows;
  if (IsEmptyBox(r->left, r->top, r->right, r->bottom)) return nullptr;
  rect.left.x = int16_t(r->left);
  rect.right.x = int16_t(r->right);
  rect.top.y = int16_t(r->top);
  rect.closing.y = int16_t(r->bottom);
  return &rect.top;
}

enum class Op { Union, Sect, Diff };

// Coverage is two bits: 1 for inside a, 2 for inside b. An edge is needed where the wanted
// coverage starts or stops: anything but 0 for union, 3 for intersection, 1 for difference. It
// relies on before and after being different, which MergeEdges ensures by toggling at least one
// bit per step.
bool Emit(Op op, int before, int after) {
  switch (op) {
    case Op::Union:
      return before == 0 || after == 0;
    case Op::Sect:
      return before == 3 || after == 3;
    default:
      return before == 1 || after == 1;
  }
}

// Merges two sorted edge lists (b's x moved by dx) into a new pool list.
GFX_edge* MergeEdges(Op op, const GFX_edge* a, const GFX_edge* b, int dx) {
  GFX_edge* head = nullptr;
  GFX_edge** tail = &head;
  int state = 0;
  while (a || b) {
    // INT_MAX stands for an exhausted list, so the other list supplies the minimum.
    const int ax = a ? a->x : INT_MAX;
    const int bx = b ? b->x + dx : INT_MAX;
    const int x = std::min(ax, bx);
    const int before = state;
    if (ax == x) {
      state ^= 1;
      a = a->next;
    }
    // Both lists are tested at the same x so that coinciding edges make one transition. In a union
    // of 0..10 and 10..20 the state goes from 1 to 2 at x 10, no edge is made, and the result is
    // 0..20.
    if (bx == x) {
      state ^= 2;
      b = b->next;
    }
    // For 0..10 minus 4..6 the states run 0, 1, 3, 1, 0, which emits edges at 0, 4, 6 and 10.
    if (Emit(op, before, state)) {
      GFX_edge* e = GFX_newEdge();
      e->x = int16_t(x);
      e->next = nullptr;
      *tail = e;
      tail = &e->next;
    }
  }
  return head;
}

// Sweeps the bands of both operands in increasing y and makes one row per band start with the
// merged edges. Leading empty rows are dropped (unless rows come before the sweep: started) and
// runs of empty rows reduced to the first. startA is a's coverage where the sweep begins.
GFX_row* Sweep(Op op, const GFX_row* a, const GFX_row* b, int dx, int dy, const GFX_edge* startA = nullptr,
               bool started = false, bool closed = false) {
  GFX_row* head = nullptr;
  GFX_row** tail = &head;
  bool lastEmpty = closed;  // the last row made (or kept before the sweep) has no edges
  // Each operand's current edges stay in force until its next row replaces them. With a spanning y
  // 0..10 and b 5..15, a union makes rows at 0, 5, 10 and 15.
  const GFX_edge* curA = startA;
  const GFX_edge* curB = nullptr;
  while (a || b) {
    const int ay = a ? a->y : INT_MAX;
    const int by = b ? b->y + dy : INT_MAX;
    const int y = std::min(ay, by);
    if (ay == y) {
      curA = a->edges;
      a = a->next;
    }
    if (by == y) {
      curB = b->edges;
      b = b->next;
    }
    GFX_edge* edges = MergeEdges(op, curA, curB, dx);
    if (!edges && ((!head && !started) || lastEmpty)) continue;  // nothing before it, or already closed
    GFX_row* row = GFX_newRow();
    row->y = int16_t(y);
    row->edges = edges;
    row->next = nullptr;
    *tail = row;
    tail = &row->next;
    lastEmpty = edges == nullptr;
  }
  return head;
}

// r1's rows combined with b's in place: r1's rows above b's first row and below b's closing row
// are kept as they are; only the rows between are swept again.
GFX_row* SweepInPlace(Op op, GFX_row* a, const GFX_row* b, int dx, int dy) {
  // Without bands in b there is nothing to combine, and the code below reads b's first row.
  if (!b) return a;
  const int top = b->y + dy;
  const GFX_row* last = b;
  while (last->next) last = last->next;
  const int end = last->y + dy;

  // The rows of a are split into three runs: above b, within b's y range, and below it. The runs
  // above and below are relinked without copying.
  GFX_row* head = nullptr;
  GFX_row** tail = &head;
  GFX_row* kept = nullptr;
  while (a && a->y < top) {
    kept = a;
    *tail = a;
    tail = &a->next;
    a = a->next;
  }
  GFX_row* middle = a;
  GFX_row* middleLast = nullptr;
  // A row exactly at b's end belongs to the middle, because the sweep makes its own row at that y.
  // If a has no row there, the swept row carries a's current edges onward.
  while (a && a->y <= end) {
    middleLast = a;
    a = a->next;
  }
  GFX_row* below = a;
  if (middleLast)
    middleLast->next = nullptr;
  else
    middle = nullptr;

  // The last kept row supplies a's coverage at b's top line, since a band of a may begin above b
  // and reach into it.
  GFX_row* swept = Sweep(op, middle, b, dx, dy, kept ? kept->edges : nullptr, kept != nullptr,
                         kept && !kept->edges);
  // The old middle rows can go now because the sweep built its output from new records.
  FreeRows(middle);
  *tail = swept;
  while (*tail) tail = &(*tail)->next;
  *tail = below;
  return head;
}

// A row list that covers nothing is no region: free it and report null.
GFX_row* DropIfBare(GFX_row* rows) {
  for (const GFX_row* r = rows; r; r = r->next)
    if (r->edges) return rows;
  FreeRows(rows);
  return nullptr;
}

// A plain non-empty rectangle as pool rows: its row and a closing row.
GFX_row* PlainRows(const GFX_region* r) {
  RectBands rect;
  return CopyRows(BandsOf(r, rect), 0, 0);
}

// Lets the rectangle variants reuse the region routines without taking a pool record. The returned
// pointer is the caller's holder, which must outlive the call.
GFX_region* RectRegion(const GFX_box* rect, GFX_region& holder) {
  holder = {rect->left, rect->top, rect->right, rect->bottom, nullptr};
  return &holder;
}

}  // namespace

void GFX_initRegionPools() {
  CreatePool(g_edges);
  CreatePool(g_rows);
  CreatePool(g_regions);
}

void GFX_freeRegionPools() {
  // Regions the application still holds keep their records: the pools stay until they go.
  if (g_liveRegions) return;
  FreePool(g_edges);
  FreePool(g_rows);
  FreePool(g_regions);
}

uint32_t GFX_liveRegionCount() { return g_liveRegions; }
const GFX_pool& GFX_edgePool() { return g_edges; }
const GFX_pool& GFX_rowPool() { return g_rows; }
const GFX_pool& GFX_regionPool() { return g_regions; }

GFX_edge* GFX_newEdge() { return static_cast<GFX_edge*>(Take(g_edges)); }
GFX_row* GFX_newRow() { return static_cast<GFX_row*>(Take(g_rows)); }
void GFX_freeEdge(GFX_edge* edge) { Give(g_edges, edge); }

// Returns the edges before the row, because the row holds the sole pointer to them.
void GFX_freeRow(GFX_row* row) {
  GFX_edge* e = row->edges;
  while (e) {
    GFX_edge* next = e->next;
    GFX_freeEdge(e);
    e = next;
  }
  Give(g_rows, row);
}

GFX_region* GFX_newRegion() {
  auto* r = static_cast<GFX_region*>(Take(g_regions));
  // Zeroing makes the region an empty rectangle without rows, the form IsEmptyPlain recognises.
  std::memset(r, 0, sizeof *r);
  ++g_liveRegions;
  return r;
}

GFX_region* GFX_rgnSolidRect(int left, int top, int right, int bottom) {
  GFX_region* r = GFX_newRegion();
  *r = {left, top, right, bottom, nullptr};
  return r;
}

GFX_region* GFX_copyRegion(const GFX_region* region) {
  GFX_region* r = GFX_newRegion();
  *r = {region->left, region->top, region->right, region->bottom, CopyRows(region->rows, 0, 0)};
  return r;
}

void GFX_freeRegion(GFX_region* region) {
  if (!region) return;
  FreeRows(region->rows);
  Give(g_regions, region);
  --g_liveRegions;
}

// Releases the rows but leaves the region record itself alive and counted, unlike GFX_freeRegion.
void GFX_clearRegion(GFX_region* region) {
  FreeRows(region->rows);
  *region = {0, 0, 0, 0, nullptr};
}

// Drops a row whose edges equal those of the row before it. Rows at 0 and 5 with edges 2 and 8,
// closed at 10, become one band 0..10. Rows without edges are never merged, so gaps and the
// closing row survive.
void GFX_optimizeRegion(GFX_region* region) {
  GFX_row* kept = nullptr;
  for (GFX_row* row = region->rows; row;) {
    bool same = kept && row->edges && kept->edges;
    for (const GFX_edge *a = kept ? kept->edges : nullptr, *b = row->edges; same; a = a->next, b = b->next) {
      if (!a || !b) {
        // The lists match if both end together; a shorter list means different bands.
        same = !a && !b;
        break;
      }
      same = a->x == b->x;
    }
    if (same) {
      // Unlinking is enough to lengthen the kept band, since a band ends at the y of the next row.
      kept->next = row->next;
      GFX_freeRow(row);
      row = kept->next;
    } else {
      kept = row;
      row = row->next;
    }
  }
}

// Adds r2, moved by (dx, dy), to r1 and returns 1 when r1 is then non-empty. r2 itself is not
// shifted; the offsets are applied while its bands are read.
int GFX_unionRegionOfs(GFX_region* r1, const GFX_region* r2, int dx, int dy) {
  if (IsEmptyPlain(r2)) return r1->rows || !IsEmptyPlain(r1) ? 1 : 0;
  if (IsEmptyPlain(r1)) {
    GFX_clearRegion(r1);
    *r1 = {r2->left + dx, r2->top + dy, r2->right + dx, r2->bottom + dy, CopyRows(r2->rows, dx, dy)};
    return r1->rows || !IsEmptyPlain(r1) ? 1 : 0;
  }
  RectBands rect2;
  // The in-place sweep relinks and frees pool rows, so a plain rectangle is first converted to
  // them.
  if (!r1->rows) r1->rows = PlainRows(r1);
  r1->rows = SweepInPlace(Op::Union, r1->rows, BandsOf(r2, rect2), dx, dy);
  r1->left = std::min(r1->left, r2->left + dx);
  r1->top = std::min(r1->top, r2->top + dy);
  r1->right = std::max(r1->right, r2->right + dx);
  r1->bottom = std::max(r1->bottom, r2->bottom + dy);
  return r1->rows || !IsEmptyPlain(r1) ? 1 : 0;
}

int GFX_unionRegion(GFX_region* r1, const GFX_region* r2) { return GFX_unionRegionOfs(r1, r2, 0, 0); }

int GFX_unionRegionRect(GFX_region* r1, const GFX_box* rect) {
  GFX_region holder;
  return GFX_unionRegionOfs(r1, RectRegion(rect, holder), 0, 0);
}

// Hands the caller a region to free even when nothing overlaps; it is then the empty rectangle.
GFX_region* GFX_sectRegion(const GFX_region* r1, const GFX_region* r2) {
  GFX_region* result = GFX_newRegion();
  if (IsEmptyPlain(r1) || IsEmptyPlain(r2)) return result;
  RectBands rect1, rect2;
  // Both temporary bands live on the stack, which is fine because the sweep copies their edges
  // into pool records.
  GFX_row* rows = DropIfBare(Sweep(Op::Sect, BandsOf(r1, rect1), BandsOf(r2, rect2), 0, 0));
  if (!rows) return result;
  *result = {std::max(r1->left, r2->left), std::max(r1->top, r2->top), std::min(r1->right, r2->right),
             std::min(r1->bottom, r2->bottom), rows};
  return result;
}

GFX_region* GFX_sectRegionRect(const GFX_region* r1, const GFX_box* rect) {
  GFX_region holder;
  return GFX_sectRegion(r1, RectRegion(rect, holder));
}

// A return of 0 means r1 was empty on entry. Removing everything still returns 1 and leaves r1 as
// a zeroed rectangle.
int GFX_diffRegion(GFX_region* r1, const GFX_region* r2) {
  if (IsEmptyPlain(r1)) {
    GFX_clearRegion(r1);
    return 0;
  }
  if (IsEmptyPlain(r2)) return 1;
  RectBands rect2;
  if (!r1->rows) r1->rows = PlainRows(r1);
  GFX_row* rows = DropIfBare(SweepInPlace(Op::Diff, r1->rows, BandsOf(r2, rect2), 0, 0));
  r1->rows = rows;
  if (!rows)
    *r1 = {0, 0, 0, 0, nullptr};
  else
    r1->top = rows->y;
  return 1;
}

int GFX_diffRegionRect(GFX_region* r1, const GFX_box* rect) {
  GFX_region holder;
  return GFX_diffRegion(r1, RectRegion(rect, holder));
}

// The box passed to the callback is a local that lasts for that call. The callback must not change
// the region, as the walk continues through the same rows and edges. A plain region is reported
// once, even if empty.
void GFX_traverseRegion(const GFX_region* region, void (*callback)(const GFX_box* rect)) {
  if (!region->rows) {
    const GFX_box box = {region->left, region->top, region->right, region->bottom};
    callback(&box);
    return;
  }
  for (const GFX_row* row = region->rows; row && row->next; row = row->next)
    for (const GFX_edge* e = row->edges; e && e->next; e = e->next->next) {
      const GFX_box box = {e->x, row->y, e->next->x, row->next->y};
      callback(&box);
    }
}

int GFX_ptInRegion(int x, int y, const GFX_region* region) {
  if (!region->rows)
    return x >= region->left && x < region->right && y >= region->top && y < region->bottom ? 1 : 0;
  for (const GFX_row* row = region->rows; row && row->next; row = row->next) {
    // Bands are half-open: with rows at 0 and 10, y 9 is tested in the first band and y 10 is not.
    if (y < row->y || y >= row->next->y) continue;
    for (const GFX_edge* e = row->edges; e && e->next; e = e->next->next)
      if (x >= e->x && x < e->next->x) return 1;
  }
  return 0;
}

void GFX_offsetRegion(GFX_region* region, int dx, int dy) {
  if (IsEmptyPlain(region)) return;
  region->left += dx;
  region->right += dx;
  region->top += dy;
  region->bottom += dy;
  for (GFX_row* row = region->rows; row; row = row->next) {
    // Rows and edges move along with the box, as the point test uses rows whenever they exist.
    row->y = int16_t(row->y + dy);
    for (GFX_edge* e = row->edges; e; e = e->next) e->x = int16_t(e->x + dx);
  }
}

GFX_region* GFX_regionFromSpans(const GFX_spanList* spans) {
  GFX_region* r = GFX_newRegion();
  if (!spans || spans->count <= 0 || !spans->spans) return r;
  // These starting values are reversed so that the first span replaces them.
  int left = 32767, right = -32767;
  GFX_row** tail = &r->rows;
  for (int i = 0; i < spans->count; ++i) {
    // The words are reinterpreted as signed, so 0xFFFF is x -1.
    const int x1 = int16_t(spans->spans[2 * i]), x2 = int16_t(spans->spans[2 * i + 1]);
    GFX_edge* e2 = GFX_newEdge();
    *e2 = {nullptr, int16_t(x2)};
    GFX_edge* e1 = GFX_newEdge();
    *e1 = {e2, int16_t(x1)};
    GFX_row* row = GFX_newRow();
    *row = {nullptr, e1, int16_t(spans->firstY + i)};
    *tail = row;
    tail = &row->next;
    left = std::min(left, x1);
    right = std::max(right, x2);
  }
  // The last line needs this row to give it an end. Three lines from 10 make rows at 10, 11 and 12
  // and a closing row at 13.
  GFX_row* closing = GFX_newRow();
  *closing = {nullptr, nullptr, int16_t(spans->firstY + spans->count)};
  *tail = closing;
  r->left = left;
  r->right = right;
  r->top = spans->firstY;
  r->bottom = spans->firstY + spans->count;
  return r;
}

int GFX_isEmptyRect(const GFX_box* rect) {
  return IsEmptyBox(rect->left, rect->top, rect->right, rect->bottom) ? 1 : 0;
}

// Compares the stored form. A plain rectangle can equal just another plain rectangle, and regions
// with rows must have the same band splits, so bands divided differently compare as unequal.
int GFX_equalRegion(const GFX_region* r1, const GFX_region* r2) {
  if (!r1->rows || !r2->rows) {
    if (r1->rows || r2->rows) return 0;
    return r1->left == r2->left && r1->top == r2->top && r1->right == r2->right && r1->bottom == r2->bottom;
  }
  const GFX_row *a = r1->rows, *b = r2->rows;
  for (; a && b; a = a->next, b = b->next) {
    if (a->y != b->y) return 0;
    const GFX_edge *ea = a->edges, *eb = b->edges;
    for (; ea && eb; ea = ea->next, eb = eb->next)
      if (ea->x != eb->x) return 0;
    if (ea || eb) return 0;
  }
  return !a && !b ? 1 : 0;
}
