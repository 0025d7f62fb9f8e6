/*
 * Stateless helpers for copying strings, splitting configuration lines, probing for files and
 * working with angles. The string and file functions accept null.
 */
#include "pexal/text_helpers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "DazeVezuv/dv_assert.h"
#include "qpkapilib/qpkapi.h"

namespace {

constexpr double kPi = 3.141592654;
constexpr double kTwoPi = 2.0 * 3.14159265358979323846;
// Degrees per radian, computed once.
const double kDegreesPerRadian = 180.0 / kPi;

}  // namespace

char* StrDup(const char* s) {
  if (!s) return nullptr;
  const size_t n = std::strlen(s) + 1;
  char* result = static_cast<char*>(std::malloc(n));
  DV_ASSERT(result != NULL);
  std::memcpy(result, s, n);
  return result;
}

KeyValue SplitKeyValue(const char* line) {
  KeyValue kv;
  if (!line) return kv;
  const std::string cut(line, std::strcspn(line, "\r\n"));
  const size_t keyEnd = cut.find_first_of(" =\n");
  const size_t valueStart = keyEnd == std::string::npos ? std::string::npos : cut.find_first_not_of(" =\n", keyEnd);
  // "key = value" has its key end at 3 and its value start at 6. For "key=" nothing follows the
  // separators, so the whole text, '=' included, becomes the key. A line starting with a blank and
  // holding more text gets an empty key.
  if (keyEnd != std::string::npos && valueStart != std::string::npos) {
    kv.key = cut.substr(0, keyEnd);
    kv.value = cut.substr(valueStart);
  } else {
    kv.key = cut;
  }
  return kv;
}

bool ArchiveFileExists(const char* name) {
  if (!name) return false;
  int size = 0;
  FILE* f = QPKAPI::FOPEN(name, &size);
  if (!f) return false;
  QPKAPI::FCLOSE(f);
  return true;
}

double AngleBetween(double x1, double y1, double x2, double y2) {
  // The y difference is negated because screen y grows downwards: from (0,0) to (0,-10), straight
  // up, gives pi/2. Straight down gives -pi/2, which the next step turns into 3 pi/2.
  double a = std::atan2(-(y2 - y1), x2 - x1);
  if (a < 0) a += kTwoPi;
  return a;
}

double DegToRad(double degrees) { return degrees / kDegreesPerRadian; }

double RadToDeg(double radians) { return radians * kDegreesPerRadian; }

double NormalizeAngle(double radians) {
  if (!std::isfinite(radians)) return radians;  // the loops below would never end
  // Far-out angles are brought near first, so the loops stay short.
  if (std::fabs(radians) > 1000.0 * kTwoPi) radians = std::fmod(radians, kTwoPi);
  while (radians < 0) radians += kTwoPi;
  while (kTwoPi < radians) radians -= kTwoPi;
  return radians;
}
