// The ordered lists that own the library's DCs. Every listed object is allocated with a link
// word in front of it; the object pointer handed out points behind that word. The list header
// holds a head node and a tail sentinel whose link points to itself.
#pragma once
#include <cstddef>
#include <cstdint>

struct GFX_listNode {
  GFX_listNode* next;
};

struct GFX_list {
  uint32_t count;
  GFX_listNode* head;  // -> headNode
  GFX_listNode* tail;  // -> sentinel
  GFX_listNode headNode;
  GFX_listNode sentinel;
};

// A zeroed object of size bytes behind a link word, or null with grNoMem.
void* GFX_listNewNode(size_t size);
void GFX_listFreeNode(void* object);  // null ignored
// An empty list, or null with grNoMem.
GFX_list* GFX_listCreate();
// Calls destroy with every object from head to tail, then frees the header.
void GFX_listDestroy(GFX_list* list, void (*destroy)(void* object));
// Links object behind node (list->head for the front).
void GFX_listAddAfter(GFX_list* list, void* object, GFX_listNode* after);
// Links object at the end.
void GFX_listAppend(GFX_list* list, void* object);
// Unlinks and returns the object behind previous (null when previous is the last node).
void* GFX_listRemoveNext(GFX_list* list, GFX_listNode* previous);
void* GFX_listFirst(const GFX_list* list);
void* GFX_listNext(const void* object);
// The node before object, or null when the list does not hold it.
GFX_listNode* GFX_listFindPrev(const GFX_list* list, const void* object);
// The link node of a listed object.
GFX_listNode* GFX_listNodeOf(const void* object);
