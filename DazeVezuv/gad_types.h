// The small value types of the gadget tree.
#pragma once
#include <cstdint>

struct GadPoint {
  int x = 0, y = 0;
};

// Right and bottom are exclusive.
struct GadRect {
  int left = 0, top = 0, right = 1, bottom = 1;
  GadRect() = default;
  GadRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
  bool operator==(const GadRect&) const = default;
};

struct GadColor {
  uint8_t r = 0, g = 0, b = 0;
};
