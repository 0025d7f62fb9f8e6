/*
 * Keeps 3D lines in a fixed pool and a linked list shared by the whole file. AddLineObject creates
 * both on first use, and the made flag guards the functions that read them. Drawing also ages the
 * lines.
 */
#include "obj3d/line_objects.h"

#include "inc/math/node_pool.h"
#include "inc/math/vec3.h"
#include "obj3d/render_backend.h"
#include "obj3d/render_lists.h"

namespace {
NodePool<LineObject> pool;
IntrusiveList<LineObject> lines;
bool made = false;
}  // namespace

bool AddLineObject(const int32_t start[3], const int32_t end[3], int32_t colour, int flag, int32_t lifetime) {
  if (!made) {
    pool.Create(kLineObjectPool);
    lines = IntrusiveList<LineObject>{};
    lines.pool = &pool;
    made = true;
  }
  LineObject* l = pool.Take();
  if (!l) return false;
  for (int i = 0; i < 3; ++i) l->start[i] = start[i], l->end[i] = end[i];
  l->colour = colour;
  l->flag = uint8_t(flag);
  l->lifetime = lifetime;
  lines.Append(l);
  return true;
}

void DrawLineObjects() {
  if (!made || !lines.first) return;
  RenderBackend& b = ActiveRenderBackend();
  b.LineState(1);
  for (LineObject* l = lines.first; l;) {
    // Fetched before the draw, because Release may take the node out of the list.
    LineObject* next = l->next;
    Draw3DLineInState(Vec3{float(l->start[0]), float(l->start[1]), float(l->start[2])},
                      Vec3{float(l->end[0]), float(l->end[1]), float(l->end[2])}, uint32_t(l->colour));
    // Tested before the decrement, so a line added with lifetime 2 is drawn three times.
    if (l->lifetime-- == 0) lines.Release(l);
    l = next;
  }
  b.LineState(0);
}

void TickLineObjects() {}

void FreeLineObjects() {
  if (!made) return;
  while (lines.first) lines.Release(lines.first);
}

int32_t LineObjectCount() { return made ? lines.count : 0; }
