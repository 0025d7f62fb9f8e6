/*
 * Keeps a doubly linked list of closed intervals in ascending order, with a gap of at least one
 * integer between neighbours. Insert walks from the front and relies on that order to stop early;
 * NewNodeBefore and Unlink do the relinking and keep both ends and the count in step. Begin and
 * Next share one cursor per list, so two walks cannot run at the same time.
 */
#include "game/containers/range_list.h"

#include <utility>

namespace {

// a - 1 and b + 1 in 64 bits, so intervals at the ends of the int32 range compare correctly.
int64_t Below(int32_t v) { return int64_t{v} - 1; }
int64_t Above(int32_t v) { return int64_t{v} + 1; }

}  // namespace

RangeList::~RangeList() {
  while (first_) Unlink(first_);
}

RangeList::Node* RangeList::NewNodeBefore(Node* before, int32_t low, int32_t high) {
  Node* node = new Node;
  node->low = low;
  node->high = high;
  node->next = before;
  node->previous = before ? before->previous : last_;
  if (node->previous) node->previous->next = node;
  else first_ = node;
  if (before) before->previous = node;
  else last_ = node;
  ++count_;
  return node;
}

// A cursor standing on the freed node moves to the successor, so a walk can go on after an Insert
// that removed nodes.
RangeList::Node* RangeList::Unlink(Node* node) {
  Node* next = node->next;
  if (node->previous) node->previous->next = next;
  else first_ = next;
  if (next) next->previous = node->previous;
  else last_ = node->previous;
  if (cursor_ == node) cursor_ = next;
  delete node;
  --count_;
  return next;
}

void RangeList::Insert(int32_t a, int32_t b) {
  if (a > b) std::swap(a, b);
  Node* node = first_;
  while (node) {
    // Already covered.
    if (node->low <= a && b <= node->high) return;
    // Wholly inside [a, b]: goes.
    if (a <= node->low && node->high <= b) {
      node = Unlink(node);
      continue;
    }
    // Wholly before the node, not touching it.
    if (Above(b) < node->low) {
      NewNodeBefore(node, a, b);
      return;
    }
    bool widened = false;
    // Touching counts as overlap: adding [1, 4] to [5, 9] finds Above(4) = 5 equal to low and
    // gives [1, 9].
    if (node->low <= Above(b) && Above(b) <= node->high && a <= node->low) {
      node->low = a;
      widened = true;
    }
    if (node->low <= Below(a) && Below(a) <= node->high && node->high <= b) {
      node->high = b;
      widened = true;
    }
    if (widened) {
      // Absorb the following nodes that now overlap or touch.
      while (node->next && node->next->low <= Above(node->high)) {
        if (node->next->high > node->high) node->high = node->next->high;
        Unlink(node->next);
      }
      return;
    }
    node = node->next;
  }
  NewNodeBefore(nullptr, a, b);
}

int32_t RangeList::Begin() {
  cursor_ = first_;
  return count_;
}

bool RangeList::Next(int32_t* low, int32_t* high) {
  if (!cursor_) return false;
  if (low) *low = cursor_->low;
  if (high) *high = cursor_->high;
  cursor_ = cursor_->next;
  return true;
}
