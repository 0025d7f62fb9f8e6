#include "game/sound/shuffle_bag.h"

#include <utility>

void ShuffleBag::Init(int n) {
  entries_.clear();
  for (int i = 0; i < n; ++i) entries_.push_back(i);
  remaining_ = n > 0 ? n : 0;
  state_ = static_cast<uint32_t>(n);
}

int ShuffleBag::Next() {
  if (entries_.empty()) return 0;
  // The classic 15-bit generator step, unsigned throughout.
  state_ = state_ * 214013u + 2531011u;
  const int i = static_cast<int>((state_ >> 16) & 0x7FFF) % remaining_;
  const int result = entries_[i];
  std::swap(entries_[i], entries_[remaining_ - 1]);
  if (--remaining_ == 0) remaining_ = static_cast<int>(entries_.size());
  return result;
}
