// The visibility-set builder: fills the mission's PVS cells by rendering the world from many
// sampled viewpoints of each cell and marking every polygon that reaches the screen. Each
// finished cell is written to the working file at once, so a stopped build resumes later.
#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// (key, value) pairs of altitudes already rendered: a value near a stored one of the same key
// is not rendered again.
class SeenList {
 public:
  // False when a pair with the key lies within the tolerance (|value - stored| < tolerance);
  // otherwise the pair is appended and true returned.
  bool Check(int32_t key, int32_t value, int32_t tolerance);
  void Clear() { pairs_.clear(); }
  size_t size() const { return pairs_.size(); }

 private:
  std::vector<std::pair<int32_t, int32_t>> pairs_;
};

// The renderer as the builder drives it. The game's draws the world octree through the polygon
// pipeline into the span buffer; tests record the views.
class PvsRenderer {
 public:
  virtual ~PvsRenderer() = default;
  // Starts marking into the mask (one bit per world polygon), or ends it with null.
  virtual void SetMarkBuffer(uint8_t* mask) = 0;
  // One view from a world position (pitch and heading in 4096ths of a turn): the bit of every
  // polygon that reaches the screen is set in the mark buffer.
  virtual void MarkView(int32_t x, int32_t y, int32_t z, int32_t pitch, int32_t heading) = 0;
};

struct Mesh;
// The game's renderer: a mesh's octree (the world mesh's when none is given) drawn through the
// polygon pipeline, whose visibility-pass flush feeds the span buffer instead of drawing. The
// span buffer is 640 x 480, so that is the view rectangle while marking.
class OctreePvsRenderer : public PvsRenderer {
 public:
  explicit OctreePvsRenderer(Mesh* mesh = nullptr) : mesh_(mesh) {}
  void SetMarkBuffer(uint8_t* mask) override;
  void MarkView(int32_t x, int32_t y, int32_t z, int32_t pitch, int32_t heading) override;

 private:
  Mesh* mesh_;
  uint8_t* mask_ = nullptr;
  int saved_[4] = {0, 0, 639, 479};  // the game's view rectangle while marking
};

// The renderer the builder uses; null puts the game's own back.
void SetPvsRenderer(PvsRenderer* renderer);

// Builds every missing cell, stopping after a cell when Escape is waiting; "PVS complete!" when
// none is missing. Nothing in multiplayer.
void PvsBuildAll();
// Builds the cell under (x, z) from that one position; nothing outside the map or in
// multiplayer.
void PvsBuildEntryAt(int32_t x, int32_t y, int32_t z);
// Builds cell (cx, cz) and writes the working file; single: from (x, z) only. False when the
// cell could not be built or written.
bool PvsBuildCell(int cx, int cz, bool single, int32_t x, int32_t y, int32_t z);
// 24 views from (x, y - 640, z) marked into the row's mask; nothing when the row does not exist.
void PvsRenderEntry(int32_t x, int32_t y, int32_t z, int cell, int row);
// A view from the ground height at a scaled position plus the offset; that altitude.
int32_t PvsBonusShot(int32_t sx, int32_t offset, int32_t sz, int cell, int row);
