// Draws the indices 0..size-1 so that each is drawn once before any is drawn again; the pilot
// names use it to go through the lines of "names.txt" evenly.
#pragma once
#include <cstdint>
#include <vector>

class NameBag {
 public:
  explicit NameBag(int32_t size);

  // The next index; after the last of a pass, every index is available again.
  int32_t Draw();
  // 0..32767 from the bag's own generator, which starts at the bag's size.
  int NextRandom();
  void Refill();
  int32_t GetSize() const { return m_size; }
  int32_t GetRemaining() const { return m_remaining; }

 private:
  int32_t m_size;
  int32_t m_remaining;
  std::vector<int32_t> m_indices;
  uint32_t m_randomState;
};
