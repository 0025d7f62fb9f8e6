// Draws the indices 0..n-1 in a shuffled order: none repeats until all n have been drawn.
#pragma once
#include <cstdint>
#include <vector>

class ShuffleBag {
 public:
  // The bag of n indices, its generator seeded with n.
  void Init(int n);
  int Next();
  int size() const { return static_cast<int>(entries_.size()); }

 private:
  std::vector<int> entries_;
  int remaining_ = 0;
  uint32_t state_ = 0;
};
