// Intrusive doubly linked lists whose nodes come from a fixed pool made once: taking and
// giving back a node never allocates. A node type supplies `next` and `prev` pointers.
#pragma once
#include <cstdint>
#include <memory>

template <class Node>
struct NodePool {
  Node* freeHead = nullptr;
  int32_t capacity = 0;
  std::unique_ptr<Node[]> block;

  // capacity nodes threaded into a free list in order, the last one ending it.
  void Create(int32_t n) {
    capacity = n > 0 ? n : 0;
    block = std::make_unique<Node[]>(static_cast<size_t>(capacity));
    freeHead = capacity > 0 ? &block[0] : nullptr;
    for (int32_t i = 0; i < capacity; ++i) block[i].next = i + 1 < capacity ? &block[i + 1] : nullptr;
  }

  // The first free node, reset to its default state, or null when none is left.
  Node* Take() {
    Node* node = freeHead;
    if (!node) return nullptr;
    freeHead = node->next;
    *node = Node{};
    return node;
  }

  void Give(Node* node) {
    node->prev = nullptr;
    node->next = freeHead;
    freeHead = node;
  }
};

template <class Node>
struct IntrusiveList {
  Node* first = nullptr;
  Node* last = nullptr;
  int32_t spare = 0;
  int32_t count = 0;
  NodePool<Node>* pool = nullptr;
  Node* cursor = nullptr;  // iteration cursor: moves on when its node is unlinked
  int32_t reserved[4] = {0, 0, 0, 0};

  void Append(Node* node) {
    node->next = nullptr;
    node->prev = last;
    if (last) last->next = node; else first = node;
    last = node;
    ++count;
  }

  void Unlink(Node* node) {
    if (cursor == node) cursor = node->next;
    if (node->prev) node->prev->next = node->next; else first = node->next;
    if (node->next) node->next->prev = node->prev; else last = node->prev;
    node->next = node->prev = nullptr;
    --count;
  }

  // Unlinks the node and hands it back to the pool (a list without a pool deletes it).
  void Release(Node* node) {
    Unlink(node);
    if (pool) pool->Give(node); else delete node;
  }
};
