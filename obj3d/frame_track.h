// A keyframed motion for one part of a jointed model: per frame a position and three angles,
// read from a text file ("Frames: n", then one line of six numbers per frame).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct HierObject;

class FrameTrack {
 public:
  // Reads the file through the archive library; false when it cannot be opened.
  bool Load(const char* fileName);
  // Reads track text already in memory.
  void LoadText(const std::string& text);
  void Free();

  // Frame i on the part: angles := scale x the frame's angles (with angles), position :=
  // scale x the frame's position + origin, kept as the last position. Frames outside the
  // track do nothing.
  void Apply(HierObject& model, int32_t frame, int32_t part, bool withAngles, const float origin[3],
             float scale);
  void ApplyLast(HierObject& model, int32_t part, const float origin[3]);
  void PlaceAt(HierObject& model, int32_t part, const float point[3]);

  int32_t FrameCount() const { return count_; }
  const float* Position(int32_t i) const { return &positions_[size_t(i) * 3]; }
  const float* Angles(int32_t i) const { return &angles_[size_t(i) * 3]; }

 private:
  void ReadLines(class TokenFile& file);
  int32_t count_ = 0;
  std::vector<float> positions_;
  std::vector<float> angles_;
  float base_[3] = {};
  float last_[3] = {};
};
