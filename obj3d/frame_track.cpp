/*
 * Parses a text of keyframes into flat arrays, three floats per frame, and poses a model part from
 * them. Load joins the file's lines and passes them to LoadText, which does the parsing; Apply
 * then looks up a frame and remembers the resulting position for ApplyLast.
 */
#include "obj3d/frame_track.h"

#include <strings.h>

#include <cmath>
#include <cstdlib>

#include "inc/config/token_file.h"
#include "inc/startup/fatal_stop.h"
#include "obj3d/hier_object.h"

namespace {
// A frame count beyond this is refused: a track is a short motion.
constexpr int32_t kMaxFrames = 100000;

int32_t Round(float v) { return static_cast<int32_t>(std::lround(v)); }
}  // namespace

bool FrameTrack::Load(const char* fileName) {
  // Emptied before opening, so a failed load leaves no frames of the earlier track.
  Free();
  TokenFile file;
  if (!file.Open(fileName)) return false;
  ReadLines(file);
  return true;
}

void FrameTrack::LoadText(const std::string& text) {
  Free();
  // The token reader works on a loaded file; its line splitter is reused here line by line.
  TokenLine line;
  std::string copy;
  size_t start = 0;
  int32_t next = 0;
  bool counted = false;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    copy.assign(text, start, end - start);
    start = end + 1;
    std::vector<char> buffer(copy.begin(), copy.end());
    buffer.push_back('\0');
    // An overlong line is cut to the reader's line size, keeping room for the closing zero.
    if (buffer.size() > size_t(TokenFile::kLineSize)) buffer.resize(TokenFile::kLineSize), buffer.back() = '\0';
    const int n = line.Split(buffer.data());
    if (n == 2 && strcasecmp(line.Get(0), "Frames:") == 0) {
      const long c = std::strtol(line.Get(1), nullptr, 10);
      if (c <= 0) {
        Free();
        return;
      }
      count_ = int32_t(c > kMaxFrames ? kMaxFrames : c);
      // Frames the text does not supply stay at zero. A further header line starts the track over.
      positions_.assign(size_t(count_) * 3, 0);
      angles_.assign(size_t(count_) * 3, 0);
      next = 0;
      counted = true;
    } else if (n == 6 && counted && next < count_) {
      float v[6];
      for (int i = 0; i < 6; ++i) v[i] = static_cast<float>(std::atof(line.Get(i)));
      float* p = &positions_[size_t(next) * 3];
      // The last two numbers change places: a row ending in 1 2 3 gives the position 4, 12, 8.
      p[0] = 4 * v[3], p[1] = 4 * v[5], p[2] = 4 * v[4];
      float* a = &angles_[size_t(next) * 3];
      // Angles are kept relative to the first row, so frame 0 has none. If the first number goes
      // from 10 to 15, a[0] is 40; if the third rises by 2, a[1] is -24.
      if (next == 0) {
        base_[0] = v[0], base_[1] = v[1], base_[2] = v[2];
        a[0] = a[1] = a[2] = 0;
      } else {
        a[0] = 8 * (v[0] - base_[0]);
        a[1] = -12 * (v[2] - base_[2]);
        a[2] = 8 * (v[1] - base_[1]);
      }
      LogPrint("Frame %d (%f,%f,%f) (%f,%f,%f)", next, p[0], p[1], p[2], a[0], a[1], a[2]);
      ++next;
    }
    if (end == text.size()) break;
  }
}

void FrameTrack::ReadLines(TokenFile& file) {
  std::string text;
  while (char* line = file.NextRawLine()) text += line;
  LoadText(text);
}

void FrameTrack::Free() {
  count_ = 0;
  positions_.clear();
  angles_.clear();
}

void FrameTrack::Apply(HierObject& model, int32_t frame, int32_t part, bool withAngles,
                       const float origin[3], float scale) {
  if (frame < 0 || frame >= count_) return;
  const float* a = Angles(frame);
  if (withAngles) model.SetPartAngles(part, Round(scale * a[0]), Round(scale * a[1]), Round(scale * a[2]));
  const float* p = Position(frame);
  // Kept unrounded, so that ApplyLast rounds once, after adding its own origin.
  for (int i = 0; i < 3; ++i) last_[i] = scale * p[i] + origin[i];
  model.SetPartOffset(part, float(Round(last_[0])), float(Round(last_[1])), float(Round(last_[2])));
}

// The origin comes on top of the one Apply already added. The stored position is unchanged, so
// repeated calls do not drift.
void FrameTrack::ApplyLast(HierObject& model, int32_t part, const float origin[3]) {
  model.SetPartOffset(part, float(Round(last_[0] + origin[0])), float(Round(last_[1] + origin[1])),
                      float(Round(last_[2] + origin[2])));
}

void FrameTrack::PlaceAt(HierObject& model, int32_t part, const float point[3]) {
  model.SetPartOffset(part, float(Round(point[0])), float(Round(point[1])), float(Round(point[2])));
}
