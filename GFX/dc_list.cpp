/*
 * Implements singly linked lists whose link word sits a fixed distance in front of each object, so
 * one allocation holds both. Walks start at the head node inside the list header and stop at the
 * sentinel, recognised by its link to itself. With a single link word, an object can be in only
 * one list at a time.
 */
#include "GFX/dc_list.h"

#include <cstddef>

#include "GFX/memory.h"
#include "GFX/result.h"

namespace {
// The link word is padded so that the object behind it keeps the strictest alignment.
constexpr size_t kLinkBytes = alignof(std::max_align_t);
static_assert(kLinkBytes >= sizeof(GFX_listNode));

bool IsSentinel(const GFX_listNode* n) { return n->next == n; }

void* ObjectOf(GFX_listNode* node) { return reinterpret_cast<char*>(node) + kLinkBytes; }
}  // namespace

// Valid only for pointers that came from GFX_listNewNode.
GFX_listNode* GFX_listNodeOf(const void* object) {
  return reinterpret_cast<GFX_listNode*>(const_cast<char*>(static_cast<const char*>(object)) - kLinkBytes);
}

void* GFX_listNewNode(size_t size) {
  void* block = GFX_calloc(1, size + kLinkBytes);
  if (!block) {
    GFX_resultCode = grNoMem;
    return nullptr;
  }
  return static_cast<char*>(block) + kLinkBytes;
}

void GFX_listFreeNode(void* object) {
  if (object) GFX_free(GFX_listNodeOf(object));
}

GFX_list* GFX_listCreate() {
  auto* list = static_cast<GFX_list*>(GFX_calloc(1, sizeof(GFX_list)));
  if (!list) {
    GFX_resultCode = grNoMem;
    return nullptr;
  }
  list->count = 0;
  // These pointers lead into the list itself, so a GFX_list must not be copied or moved.
  list->head = &list->headNode;
  list->tail = &list->sentinel;
  list->headNode.next = &list->sentinel;
  list->sentinel.next = &list->sentinel;
  return list;
}

void GFX_listDestroy(GFX_list* list, void (*destroy)(void* object)) {
  if (!list) return;
  GFX_listNode* n = list->headNode.next;
  while (!IsSentinel(n)) {
    // Read before the callback, which may free the node.
    GFX_listNode* next = n->next;
    if (destroy) destroy(ObjectOf(n));
    n = next;
  }
  GFX_free(list);
}

void GFX_listAddAfter(GFX_list* list, void* object, GFX_listNode* after) {
  GFX_listNode* node = GFX_listNodeOf(object);
  node->next = after->next;
  after->next = node;
  ++list->count;
}

// tail is the sentinel, not the last object, so the end is found by walking; in an empty list it
// is the head node.
void GFX_listAppend(GFX_list* list, void* object) {
  GFX_listNode* last = list->head;
  while (!IsSentinel(last->next)) last = last->next;
  GFX_listAddAfter(list, object, last);
}

// The object stays allocated and passes to the caller.
void* GFX_listRemoveNext(GFX_list* list, GFX_listNode* previous) {
  GFX_listNode* node = previous->next;
  if (IsSentinel(node)) return nullptr;
  previous->next = node->next;
  --list->count;
  return ObjectOf(node);
}

void* GFX_listFirst(const GFX_list* list) {
  if (!list || IsSentinel(list->headNode.next)) return nullptr;
  return ObjectOf(list->headNode.next);
}

void* GFX_listNext(const void* object) {
  GFX_listNode* n = GFX_listNodeOf(object)->next;
  return IsSentinel(n) ? nullptr : ObjectOf(n);
}

// Yields the head node for the first object, so a non-null result can go straight to
// GFX_listRemoveNext.
GFX_listNode* GFX_listFindPrev(const GFX_list* list, const void* object) {
  if (!list || !object) return nullptr;
  GFX_listNode* prev = list->head;
  while (!IsSentinel(prev->next)) {
    if (ObjectOf(prev->next) == object) return prev;
    prev = prev->next;
  }
  return nullptr;
}
