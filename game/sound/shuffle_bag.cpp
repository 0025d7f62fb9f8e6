/*
 * Draws by a running shuffle: each drawn index is swapped behind the shrinking undrawn range,
 * which spans the whole bag again once it is empty.
 */
#include "game/sound/shuffle_bag.h"

#include <utility>

#include "common/rand_step.h"

void ShuffleBag::Init(int n) {
  entries_.clear();
  for (int i = 0; i < n; ++i) entries_.push_back(i);
  remaining_ = n > 0 ? n : 0;
  state_ = static_cast<uint32_t>(n);
}

int ShuffleBag::Next() {
  if (entries_.empty()) return 0;
  const int i = quarn::RandStep(state_) % remaining_;
  const int result = entries_[i];
  std::swap(entries_[i], entries_[remaining_ - 1]);
  if (--remaining_ == 0) remaining_ = static_cast<int>(entries_.size());
  return result;
}
