// Fixed pools of world objects and their active lists. A pool constructs all its objects once
// (at mission load); taking and giving back are constant time and never allocate. Each pooled
// class carries its own links, `poolNext` and `poolPrev`.
#pragma once
#include <cstdint>
#include <memory>

template <class T>
struct ObjectPool {
  int32_t count = 0;
  std::unique_ptr<T[]> objects;
  T* freeHead = nullptr;

  // Stores n, constructs n objects in one array and chains them 0 -> 1 -> ... -> null.
  void Create(int32_t n) {
    count = n > 0 ? n : 0;
    objects = std::make_unique<T[]>(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      objects[i].poolNext = i + 1 < count ? &objects[i + 1] : nullptr;
      objects[i].poolPrev = nullptr;
    }
    freeHead = count > 0 ? &objects[0] : nullptr;
  }

  // Runs every object's destructor and frees the array.
  void Destroy() {
    objects.reset();
    freeHead = nullptr;
    count = 0;
  }

  int32_t FreeCount() const {
    int32_t n = 0;
    for (const T* o = freeHead; o; o = static_cast<const T*>(o->poolNext)) ++n;
    return n;
  }

  bool Owns(const T* object) const {
    return objects && object >= &objects[0] && object < &objects[0] + count;
  }
};

template <class T>
struct ObjectList {
  T* head = nullptr;
  T* tail = nullptr;
  int32_t count = 0;
  ObjectPool<T>* pool = nullptr;  // null: objects are made and destroyed one by one
  T* cursor = nullptr;            // the next object of a loop that may free the current one

  static T* Next(T* o) { return static_cast<T*>(o->poolNext); }

  // The pool's free head (null when it is empty), linked at the end of the active list.
  T* Alloc() {
    T* o;
    if (pool) {
      o = pool->freeHead;
      if (!o) return nullptr;
      pool->freeHead = Next(o);
    } else {
      o = new T();
    }
    Link(o);
    return o;
  }

  void Free(T* o) {
    Unlink(o);
    if (pool) {
      o->poolNext = pool->freeHead;
      pool->freeHead = o;
    } else {
      delete o;
    }
  }

  void Link(T* o) {
    o->poolNext = nullptr;
    o->poolPrev = tail;
    if (tail) tail->poolNext = o; else head = o;
    tail = o;
    ++count;
  }

  void Unlink(T* o) {
    if (cursor == o) cursor = Next(o);
    T* prev = static_cast<T*>(o->poolPrev);
    T* next = Next(o);
    if (prev) prev->poolNext = next; else head = next;
    if (next) next->poolPrev = prev; else tail = prev;
    o->poolNext = nullptr;
    o->poolPrev = nullptr;
    --count;
  }

  // Calls step(o) for every active object in order; the next object is fetched first, so the
  // step may free the object it stands on (or the next one).
  template <class Step>
  void ForEach(Step step) {
    for (T* o = head; o;) {
      cursor = Next(o);
      step(o);
      o = cursor;
    }
    cursor = nullptr;
  }
};
