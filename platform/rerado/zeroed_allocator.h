// Memory that the system hands over zeroed, for the large buffers of surfaces: a vector of n
// elements made with it writes nothing, so the pages that nothing draws to are never touched.
// Blocks of a page or more are mapped on their own (a heap block would have its neighbour's
// header written past its end: a page touched for each of the hundreds of textures made at
// start); smaller ones, and every block under the address sanitizer (which guards heap blocks
// only), come from calloc. Only for vectors made at their size and not grown again after
// shrinking (elements made within the capacity keep what lay there).
#pragma once
#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

namespace platform::rerado {

#if defined(__SANITIZE_ADDRESS__)
#define QUARN_ZEROED_FROM_HEAP_ONLY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUARN_ZEROED_FROM_HEAP_ONLY 1
#endif
#endif

template <class T>
struct ZeroedAllocator {
  static_assert(std::is_trivial_v<T>, "zeroed memory is a valid value of trivial types only");
  using value_type = T;

  ZeroedAllocator() = default;
  template <class U>
  ZeroedAllocator(const ZeroedAllocator<U>&) {}

  T* allocate(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_alloc();
    if (Mapped(n)) {
      void* p = mmap(nullptr, n * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (p == MAP_FAILED) throw std::bad_alloc();
      return static_cast<T*>(p);
    }
    if (void* p = std::calloc(n, sizeof(T))) return static_cast<T*>(p);
    throw std::bad_alloc();
  }
  void deallocate(T* p, std::size_t n) {
    if (Mapped(n))
      munmap(p, n * sizeof(T));
    else
      std::free(p);
  }
  // A value-initialised element is the zero already there.
  void construct(T*) {}
  template <class... Args>
  void construct(T* p, Args&&... args) {
    ::new (static_cast<void*>(p)) T(std::forward<Args>(args)...);
  }
  friend bool operator==(const ZeroedAllocator&, const ZeroedAllocator&) { return true; }

 private:
  static constexpr std::size_t kPage = 4096;
  static bool Mapped([[maybe_unused]] std::size_t n) {
#if defined(QUARN_ZEROED_FROM_HEAP_ONLY)
    return false;
#else
    return n >= kPage / sizeof(T);
#endif
  }
};

}  // namespace platform::rerado
