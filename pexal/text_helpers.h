// Small helpers of the front end's text readers: a checked string copy, the key/value split of
// configuration lines, a file-exists test through the archive library, and the angle helpers
// of the briefing map (screen coordinates: y grows downwards).
#pragma once
#include <string>

// A new copy of s (free it with std::free), or null for a null s. Running out of memory stops
// the program with an assertion.
char* StrDup(const char* s);

struct KeyValue {
  std::string key;
  std::string value;
};

// The line is cut at its first '\r' or '\n'. The key ends at the first blank or '='; the value
// starts at the first character after that which is neither. Without both, the whole line is
// the key and the value is empty. "key value", "key=value" and "key = value" split alike.
KeyValue SplitKeyValue(const char* line);

// Whether the archive library can open the name (loose file, logged directory or library).
bool ArchiveFileExists(const char* name);

// The direction from (x1, y1) to (x2, y2) in radians, in [0, 2 pi), counter-clockwise on the
// screen.
double AngleBetween(double x1, double y1, double x2, double y2);
double DegToRad(double degrees);
double RadToDeg(double radians);
// Into [0, 2 pi] (2 pi itself stays). Infinities and NaN come back unchanged.
double NormalizeAngle(double radians);
