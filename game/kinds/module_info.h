// The description record of one kind as walkers keep it in their bays and as deliveries and
// the console build it.
#pragma once
#include <cstdint>

struct ModuleInfo {
  int32_t kind = 0;       // NULLTYPE when empty
  uint8_t active = 0;
  uint8_t orderable = 0;
  int32_t bayWord = 0;    // 0 when built here; the walker's bays use it
  int32_t count = 0;      // charges per delivery
  int32_t cost = 0;
  int32_t weight = 0;
  const char* text = nullptr;  // display text; the enumeration name without an entry
  uint8_t artifact = 0;

  ModuleInfo() = default;
  // Filled for a kind (count 0, inactive); orderable when it has a text without "*", is not
  // M_RAPIDFIRE and is available.
  explicit ModuleInfo(int32_t kind);
  ~ModuleInfo() = default;

  // Kind, count and active as given, cost from the description, count from it when count is
  // 0, weight from it or W_DEFAULT. Returns whether the kind has a description.
  bool Fill(int32_t kind, int32_t count, int32_t active);
};

// One availability flag per kind, filled at load from the game mode and set one by one from
// the network. Kinds outside the table are never available and never stored.
void SetModuleAvailable(int32_t kind, int32_t flag);
bool IsModuleAvailable(int32_t kind);
