// Silences a target's own lines on stderr while it runs one input (a target that prints for
// every input would bury the fuzzer's output). The sanitizers go on reporting to the real
// stderr, so a fault that is found is still told.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

// Present when a sanitizer run-time is linked in; null in a plain replay build.
extern "C" __attribute__((weak)) void __sanitizer_set_report_fd(void* fd);

namespace fuzzquiet {

class QuietStderr {
 public:
  QuietStderr() {
    static const int saved = [] {
      const int fd = dup(2);
      if (fd >= 0 && __sanitizer_set_report_fd) __sanitizer_set_report_fd(reinterpret_cast<void*>(intptr_t(fd)));
      return fd;
    }();
    static const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved < 0 || null < 0) return;
    std::fflush(stderr);
    if (dup2(null, 2) >= 0) saved_ = saved;
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, 2);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace fuzzquiet
