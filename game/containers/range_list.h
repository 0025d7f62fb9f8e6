// A sorted set of disjoint integer intervals; overlapping and touching ones merge.
#pragma once
#include <cstdint>

class RangeList {
 public:
  RangeList() = default;
  ~RangeList();
  RangeList(const RangeList&) = delete;
  RangeList& operator=(const RangeList&) = delete;

  // Adds [a, b] (an inverted pair is taken as [b, a]).
  void Insert(int32_t a, int32_t b);
  // The interval count; the cursor goes to the first interval.
  int32_t Begin();
  // False at the end; else the cursor's interval, and the cursor moves on.
  bool Next(int32_t* low, int32_t* high);

 private:
  struct Node {
    Node* next = nullptr;
    Node* previous = nullptr;
    int32_t low = 0;
    int32_t high = 0;
  };
  Node* NewNodeBefore(Node* before, int32_t low, int32_t high);
  Node* Unlink(Node* node);  // frees it and returns its successor

  Node* first_ = nullptr;
  Node* last_ = nullptr;
  int32_t count_ = 0;
  Node* cursor_ = nullptr;
};
