// An object message: a synchronous call to the receiver behind a handle with a code and ten
// arguments. Arguments and results are pointer-sized so that the messages that carry a
// pointer (an object, a position, an out value) carry it whole; values that come from a
// script or the network are plain numbers and are never taken as pointers.
#pragma once
#include <cstdint>

using ObjectHandle = int32_t;

constexpr int kMessageArgCount = 10;
constexpr intptr_t kNoArg = -1;  // arguments a message does not use

struct ObjectMessage {
  ObjectHandle handle = 0;
  int32_t code = 0;
  intptr_t args[kMessageArgCount] = {kNoArg, kNoArg, kNoArg, kNoArg, kNoArg,
                                     kNoArg, kNoArg, kNoArg, kNoArg, kNoArg};

  // Argument n of 1..10, as the messages number them.
  intptr_t arg(int n) const { return args[n - 1]; }

  // Argument n as the pointer it carries; null for 0 and for the unused-argument value, which
  // a sender leaves in every argument it does not fill.
  template <class T>
  T* pointerArg(int n) const {
    intptr_t value = arg(n);
    return value == 0 || value == kNoArg ? nullptr : reinterpret_cast<T*>(value);
  }
};

// A receiver's handler: the object behind the handle and the message; null when the code was
// not handled.
using MessageHandler = intptr_t (*)(void* object, const ObjectMessage& message);
