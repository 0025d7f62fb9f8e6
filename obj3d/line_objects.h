// Short-lived 3D lines (beams, debug lines) drawn each frame until their lifetime runs out.
#pragma once
#include <cstdint>

struct LineObject {
  LineObject* next = nullptr;
  LineObject* prev = nullptr;
  int32_t colour = 0;
  int32_t lifetime = 0;
  int32_t start[3] = {0, 0, 0};
  int32_t end[3] = {0, 0, 0};
  uint8_t flag = 0;
};
constexpr int kLineObjectPool = 1000;

// False when the pool is empty. The pool is made on the first call.
bool AddLineObject(const int32_t start[3], const int32_t end[3], int32_t colour, int flag, int32_t lifetime);
// Draws every line once; a line whose lifetime was 0 is removed after its draw.
void DrawLineObjects();
void TickLineObjects();
void FreeLineObjects();
int32_t LineObjectCount();
