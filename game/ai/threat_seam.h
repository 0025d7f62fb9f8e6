// The line-of-sight and range watcher that feeds an awareness its contacts.
#pragma once
#include <cstdint>

class AiObject;
class IdMemory;

// Not built yet: the watcher keeps its settings and reports nothing.
class Threat {
 public:
  Threat(AiObject* owner, int32_t rangeParameter, int32_t secondParameter, uint32_t searchFlags,
         IdMemory* ignore);

  void SetActive(bool on) { active_ = on; }
  bool IsActive() const { return active_; }
  // Its lines for the awareness report.
  const char* ReportText() const { return ""; }

  AiObject* owner() const { return owner_; }
  int32_t rangeParameter() const { return rangeParameter_; }
  int32_t secondParameter() const { return secondParameter_; }

 private:
  AiObject* owner_;
  int32_t rangeParameter_;
  int32_t secondParameter_;
  [[maybe_unused]] uint32_t searchFlags_;
  [[maybe_unused]] IdMemory* ignore_;
  bool active_ = true;
};
