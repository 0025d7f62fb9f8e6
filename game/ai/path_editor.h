// The path editor: named point lists laid out from the free camera, drawn every frame and
// saved as ".PTH" text ready to be pasted into mission scripts.
#pragma once
#include <cstdint>
#include <list>
#include <string>

inline constexpr int kEditPathMaxPoints = 100;

struct EditPath {
  std::string name;  // upper-cased
  int32_t count = 0;
  int32_t points[kEditPathMaxPoints][3] = {};
};

// The paths in list order; the current one (null when none).
std::list<EditPath>& EditPathList();
EditPath* CurrentEditPath();

// The editor's console words; true when the line's first word is one of them.
bool PathConsoleCommand(const char* line);
void PathAddPoint(int32_t x, int32_t y, int32_t z);
void PathRemoveLastPoint();
// Set by the first `path` command, never cleared.
bool PathEditActive();
void DrawEditPaths();

// The ".PTH" text of a list, and the paths read from one (complete blocks only).
std::string WritePathText(const std::list<EditPath>& paths);
std::list<EditPath> ReadPathText(const std::string& text);
// Forgets every path and the editing flag.
void PathEditorReset();
