// The one source of wall time and waiting for the platform layer.
// Everything that reads the time or sleeps goes through Clock, so tests inject a FakeClock
// and never wait for real.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary fixed start; never goes backwards.
  virtual uint64_t NowMs() = 0;
  virtual void SleepMs(uint32_t ms) = 0;
};

// CLOCK_MONOTONIC and a real sleep.
class SystemClock : public Clock {
 public:
  uint64_t NowMs() override;
  void SleepMs(uint32_t ms) override;
};

// Time that moves only when told: SleepMs advances it at once. An optional hook runs on every
// sleep (after the advance), so a test can count polls or let a real child process move on.
class FakeClock : public Clock {
 public:
  explicit FakeClock(uint64_t start_ms = 0) : now_(start_ms) {}
  uint64_t NowMs() override { return now_.load(); }
  void SleepMs(uint32_t ms) override;
  void Advance(uint64_t ms) { now_ += ms; }
  void SetSleepHook(std::function<void(uint32_t)> hook) { hook_ = std::move(hook); }
  uint64_t sleeps() const { return sleeps_.load(); }

 private:
  std::atomic<uint64_t> now_;
  std::atomic<uint64_t> sleeps_{0};
  std::function<void(uint32_t)> hook_;
};

// The clock in use (the system clock unless one was set).
Clock& GetClock();
// Installs a clock; nullptr restores the system clock. The caller keeps ownership.
void SetClock(Clock* clock);

// Installs a clock for the length of a scope.
class ScopedClock {
 public:
  explicit ScopedClock(Clock* clock) { SetClock(clock); }
  ~ScopedClock() { SetClock(nullptr); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace platform
