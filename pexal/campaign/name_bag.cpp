/*
 * Draws without repeats by swapping each drawn index behind the part still available.
 */
#include "pexal/campaign/name_bag.h"

#include <cstddef>

#include "DazeVezuv/dv_assert.h"
#include "common/rand_step.h"

NameBag::NameBag(int32_t size)
    : m_size(size), m_remaining(size), m_randomState(static_cast<uint32_t>(size)) {
  DV_ASSERT(size > 0);
  Refill();
}

void NameBag::Refill() {
  m_indices.resize(static_cast<size_t>(m_size));
  for (int32_t i = 0; i < m_size; ++i) m_indices[static_cast<size_t>(i)] = i;
  m_remaining = m_size;
}

int NameBag::NextRandom() { return quarn::RandStep(m_randomState); }

int32_t NameBag::Draw() {
  // Positions below m_remaining are undrawn in this pass. In a fresh bag of 3, k = 0 answers 0 and
  // swaps it with 2; the next draw picks from 2 and 1.
  const size_t k = static_cast<size_t>(NextRandom() % m_remaining);
  const int32_t v = m_indices[k];
  --m_remaining;
  m_indices[k] = m_indices[static_cast<size_t>(m_remaining)];
  m_indices[static_cast<size_t>(m_remaining)] = v;
  if (m_remaining == 0) m_remaining = m_size;
  return v;
}
