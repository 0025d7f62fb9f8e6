/*
 * Lets a developer lay out named paths from the console, see them in the world and keep them in
 * text files. PathConsoleCommand splits a line and hands it to a helper; Select sets the current
 * path, which PathAddPoint and PathRemoveLastPoint then change. WritePathText and ReadPathText
 * turn the whole list to text and back, and DrawEditPaths draws it. All of them share one list,
 * and the current path is a pointer into it, so whatever removes a path must also see to that
 * pointer.
 */
#include "game/ai/path_editor.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <vector>

#include "common/plain_file_name.h"
#include "game/ai/ground_contact.h"
#include "game/ai/ground_grid.h"
#include "game/ai/replace_file.h"
#include "game/messages/camera_step.h"
#include "game/messages/game_messages.h"
#include "inc/math/angles.h"
#include "inc/math/transform.h"
#include "inc/math/vec3.h"
#include "inc/startup/mission_state.h"
#include "obj3d/render_lists.h"
#include "obj3d/render_view.h"
#include "platform/win32/path.h"

namespace {

// File names of `psave` and `pload` are cut to this many characters.
constexpr size_t kMaxPathFileName = 200;
constexpr size_t kMaxPathName = 200;
// The editor's console words, tried before the console's own.
constexpr std::string_view kPathWords[] = {"path", "psave", "pload", "pdelete", "plist", "preset", "padjust", "pcircle"};

// A std::list, because g_current points at an element: adding, splicing in or erasing other paths
// leaves that pointer valid, which a vector would not promise.
std::list<EditPath> g_paths;
EditPath* g_current = nullptr;
bool g_active = false;
int32_t g_lastAdjust = 0;

void Show(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Show(const char* format, ...) {
  // Longer text is cut to 255 characters.
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  DisplayMessage(text);
}

std::string Upper(std::string s) {
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

EditPath* Find(const std::string& name) {
  for (EditPath& p : g_paths) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

// Selects the named path or creates it; it becomes current.
void Select(const std::string& rawName) {
  // Cut and upper-cased before the lookup, so "road" and "ROAD" are the same path.
  const std::string name = Upper(rawName.substr(0, kMaxPathName));
  if (EditPath* p = Find(name)) {
    g_current = p;
    Show("%s selected as current path.", name.c_str());
    return;
  }
  g_paths.push_back(EditPath{});
  g_current = &g_paths.back();
  g_current->name = name;
  Show("New path %s created.", name.c_str());
}

// The console is reached by mission scripts and network configuration too: a path file stays
// in the game folder, so only a plain file name is taken.
bool RefusedFileName(const std::string& name) {
  if (IsPlainFileName(name.c_str())) return false;
  Show("Path file name %.200s refused: give a plain file name.", name.c_str());
  return true;
}

void Save(const std::string& name) {
  if (RefusedFileName(name)) return;
  const std::string file = Upper(name.substr(0, kMaxPathFileName)) + ".PTH";
  if (!WriteFileReplacing(platform::HostPath(file), WritePathText(g_paths))) {
    Show("Path file %s could not be written.", file.c_str());
    return;
  }
  Show("Path file %s saved.", file.c_str());
}

void Load(const std::string& name) {
  if (RefusedFileName(name)) return;
  const std::string base = Upper(name.substr(0, kMaxPathFileName));
  std::ifstream in(platform::HostPath(base + ".PTH"), std::ios::binary);
  if (!in) {
    Show("Path file %s.PTH not found.", base.c_str());
    return;
  }
  // Read in binary, so the line ends arrive as written; the blanks in the reader's patterns skip
  // them.
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  // Loaded paths are added behind the present ones and the current path stays selected. A name may
  // then occur twice, in which case Find and Delete take the first.
  g_paths.splice(g_paths.end(), ReadPathText(text));
  Show("Path file %s.PTH loaded.", base.c_str());
}

void Delete(const std::string& rawName) {
  const std::string name = Upper(rawName);
  for (auto it = g_paths.begin(); it != g_paths.end(); ++it) {
    if (it->name != name) continue;
    // Cleared before the erase, or g_current would point at a destroyed path.
    if (g_current == &*it) g_current = nullptr;
    g_paths.erase(it);
    Show("Path %s deleted.", name.c_str());
    return;
  }
  Show("Path %s not found.", name.c_str());
}

void Adjust() {
  if (g_paths.empty() || g_paths.front().count == 0) return;
  const int32_t* first = g_paths.front().points[0];
  StandingLevel levels[32];
  if (GroundLevels(levels, 32, first[0], first[2]) <= 0) return;
  // The first point of the first path sets one shift for every path, so their relative heights
  // stay. With that point at y 500 and a floor of 620 the shift is -120; subtracting it adds 120
  // and puts the point on the floor.
  g_lastAdjust = first[1] - levels[0].floor;
  for (EditPath& p : g_paths) {
    for (int i = 0; i < p.count; ++i) p.points[i][1] -= g_lastAdjust;
  }
}

void Circle(const std::string& name, int32_t radius) {
  // A path that already exists is selected, not emptied, so the circle's points are added after
  // those it has.
  Select(name);
  const Transform& camera = CameraTransform();
  // Twelve points, from 0 to 11 * 341 = 3751; a thirteenth step would reach 4092, almost the full
  // turn of 4096 and so nearly on top of the first.
  for (int32_t a = 0; a <= 3751; a += 341) {
    const int32_t x = camera.lastPosition[0] + static_cast<int32_t>(TableSin(a) * static_cast<float>(radius));
    const int32_t z = camera.lastPosition[2] + static_cast<int32_t>(TableCos(a) * static_cast<float>(radius));
    // Each point takes the ground height at its own x/z, so the ring follows the terrain instead
    // of the camera's height.
    PathAddPoint(x, GroundHeightAt(x, z), z);
  }
}

// A null line gives no words, which PathConsoleCommand answers with false.
std::vector<std::string> Words(const char* line) {
  std::istringstream in(line ? line : "");
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

}  // namespace

std::list<EditPath>& EditPathList() { return g_paths; }
EditPath* CurrentEditPath() { return g_current; }
bool PathEditActive() { return g_active; }

void PathEditorReset() {
  g_paths.clear();
  g_current = nullptr;
  g_active = false;
  g_lastAdjust = 0;
}

// True means the word belongs to the editor, even when its arguments were wrong or nothing was
// done; false leaves the line to the console. The words match in lower case only.
bool PathConsoleCommand(const char* line) {
  const std::vector<std::string> w = Words(line);
  if (w.empty()) return false;
  const std::string& word = w[0];
  if (std::find(std::begin(kPathWords), std::end(kPathWords), word) == std::end(kPathWords)) return false;
  if (Multiplayer) return true;  // a single-player tool: its words are taken and do nothing
  const size_t args = w.size() - 1;
  if (word == "path") {
    if (args != 1) return Show("Usage: path <pathname>"), true;
    Select(w[1]);
    // Only this command turns editing on; pcircle selects a path without doing so, and preset
    // leaves the flag as it is. PathEditorReset turns it off.
    g_active = true;
  } else if (word == "psave") {
    if (args != 1) return Show("Usage: psave <pathname>"), true;
    Save(w[1]);
  } else if (word == "pload") {
    if (args != 1) return Show("Usage: pload <pathname>"), true;
    Load(w[1]);
  } else if (word == "pdelete") {
    if (args >= 1) Delete(w[1]);
  } else if (word == "plist") {
    int n = 1;
    for (const EditPath& p : g_paths) Show("PATH%d: %s", n++, p.name.c_str());
  } else if (word == "preset") {
    g_paths.clear();
    // The list was just emptied, so the pointer must not outlive it.
    g_current = nullptr;
  } else if (word == "padjust") {
    Adjust();
  } else if (word == "pcircle") {
    if (args != 2) return Show("Usage: pcircle <pathname> <radius>"), true;
    const long radius = std::strtol(w[2].c_str(), nullptr, 10);
    // Accepts 1001 to 1000000. Text that is not a number converts to 0 and is refused here too.
    if (radius <= 1000 || radius > 1000000) return Show("Invalid radius."), true;
    Circle(w[1], static_cast<int32_t>(radius));
  }
  return true;
}

void PathAddPoint(int32_t x, int32_t y, int32_t z) {
  if (!g_current) return Show("no path currently selected.");
  EditPath& p = *g_current;
  if (p.count < kEditPathMaxPoints) {
    p.points[p.count][0] = x, p.points[p.count][1] = y, p.points[p.count][2] = z;
    ++p.count;
  }
  Show("Point: %d (%d,%d,%d) added to %s", p.count, x, y, z, p.name.c_str());
}

void PathRemoveLastPoint() {
  if (!g_current) return Show("no path currently selected.");
  if (g_current->count > 0) --g_current->count;
  Show("Last point removed from %s", g_current->name.c_str());
}

std::string WritePathText(const std::list<EditPath>& paths) {
  std::string out;
  char line[512];
  for (const EditPath& p : paths) {
    const int32_t* first = p.points[0];
    std::snprintf(line, sizeof line, "point POINT_%s = (%d,%d,%d)\r\n", p.name.c_str(), first[0], first[1], first[2]);
    out += line;
    // The count behind the slashes is not decoration: ReadPathText uses it to know how many point
    // lines follow.
    std::snprintf(line, sizeof line, "path PATH_%s = // %d\r\n", p.name.c_str(), p.count);
    out += line;
    for (int i = 0; i < p.count; ++i) {
      std::snprintf(line, sizeof line, "    (%d,%d,%d)\r\n", p.points[i][0], p.points[i][1], p.points[i][2]);
      out += line;
    }
  }
  return out;
}

// Reads paths until the text ends or stops matching, and returns those completed before that
// point. Each needs its point line, its path line and then as many points as the count says.
std::list<EditPath> ReadPathText(const std::string& text) {
  std::list<EditPath> paths;
  const char* s = text.c_str();
  for (;;) {
    EditPath p;
    // Room for the 200 characters the patterns allow and the closing null.
    char name[201];
    int a = 0, b = 0, c = 0, used = -1;
    // A line counts only when its whole pattern matched: sscanf counts the values it took, and
    // a text that stops matching after them (a blank before the closing parenthesis) leaves
    // `used` unset, so it is set afresh before every line.
    // The point line's values are not kept; the path line gives the name and count.
    if (std::sscanf(s, " point POINT_%200s = (%d,%d,%d)%n", name, &a, &b, &c, &used) != 4 || used < 0) break;
    s += used;
    int count = 0;
    used = -1;
    if (std::sscanf(s, " path PATH_%200s = // %d%n", name, &count, &used) != 2 || used < 0) break;
    s += used;
    if (count < 0) break;
    p.name = name;
    bool complete = true;
    for (int i = 0; i < count; ++i) {
      used = -1;
      if (std::sscanf(s, " (%d,%d,%d)%n", &a, &b, &c, &used) != 3 || used < 0) {
        complete = false;
        break;
      }
      s += used;
      // Points beyond the path's room are still read, only not kept, so that s ends up at the
      // start of the next path.
      if (p.count < kEditPathMaxPoints) {
        p.points[p.count][0] = a, p.points[p.count][1] = b, p.points[p.count][2] = c;
        ++p.count;
      }
    }
    // A path cut short is dropped whole, and reading ends there, since the position in the text is
    // no longer known to be the start of a path.
    if (!complete) break;
    paths.push_back(p);
  }
  return paths;
}

void DrawEditPaths() {
  if (g_paths.empty()) return;
  SetObjectMatrix(WorldViewMatrix());  // the points are in world space
  for (const EditPath& p : g_paths) {
    const uint32_t colour = &p == g_current ? 0xFF0000u : 0xFFFF00u;
    for (int i = 0; i < p.count; ++i) {
      // The marker floats 100 above its point, as a smaller y is higher.
      const float x = static_cast<float>(p.points[i][0]), y = static_cast<float>(p.points[i][1] - 100),
                  z = static_cast<float>(p.points[i][2]);
      Vec3 octagon[8];
      // Eight corners 512 apart make the full turn of 4096, at 100 from the point.
      for (int k = 0; k < 8; ++k) octagon[k] = Vec3{x + TableSin(k * 512) * 100.0f, y, z + TableCos(k * 512) * 100.0f};
      DrawColoredPolygon3D(8, octagon, colour);
      // The last point gets no link, so paths are drawn open; even a pcircle ring shows a gap
      // between its last and first points.
      if (i + 1 < p.count) {
        const int32_t* a = p.points[i];
        const int32_t* b = p.points[i + 1];
        // The link is a sliver of a triangle: two corners 5 apart in height at this point and one
        // at the next, raised by 10. With both corners at the same height it would have no area to
        // fill.
        const Vec3 link[3] = {{float(a[0]), float(a[1]), float(a[2])},
                              {float(a[0]), float(a[1] - 5), float(a[2])},
                              {float(b[0]), float(b[1] - 10), float(b[2])}};
        DrawColoredPolygon3D(3, link, 0xFF0000u);
      }
    }
  }
}
