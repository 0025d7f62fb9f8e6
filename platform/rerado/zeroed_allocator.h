// Memory that the system hands over zeroed (calloc, which maps fresh pages for large blocks), for
// the large buffers of surfaces: a vector of n elements made with it writes nothing, so the pages
// that nothing draws to are never touched. Only for vectors made at their size and not grown again
// after shrinking (elements made within the capacity keep what lay there).
#pragma once
#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

namespace platform::rerado {

template <class T>
struct ZeroedAllocator {
  static_assert(std::is_trivial_v<T>, "zeroed memory is a valid value of trivial types only");
  using value_type = T;

  ZeroedAllocator() = default;
  template <class U>
  ZeroedAllocator(const ZeroedAllocator<U>&) {}

  T* allocate(std::size_t n) {
    if (void* p = std::calloc(n, sizeof(T))) return static_cast<T*>(p);
    throw std::bad_alloc();
  }
  void deallocate(T* p, std::size_t) { std::free(p); }
  // A value-initialised element is the zero already there.
  void construct(T*) {}
  template <class... Args>
  void construct(T* p, Args&&... args) {
    ::new (static_cast<void*>(p)) T(std::forward<Args>(args)...);
  }
  friend bool operator==(const ZeroedAllocator&, const ZeroedAllocator&) { return true; }
};

}  // namespace platform::rerado
