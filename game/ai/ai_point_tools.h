// The developer tools that make the navigation graph's circles: raw points scattered over the
// floor polygons, turned into circles, and the display of the circles near the camera.
#pragma once
#include <cstdint>
#include <list>

#include "inc/math/vec3i.h"

struct MeshModel;
struct NavNode;

// The raw points of the last build, in the order they were made.
std::list<Vec3i>& RawAiPoints();
// Subdivides the triangle into raw points (appended): halved along its longest edge while that
// is longer than 1800, else its centroid when a standing level's floor lies within 100 of it.
void SubdivideAiTriangle(const Vec3i& p, const Vec3i& q, const Vec3i& r);
// Every floor polygon of the model (ground type 1 or 3, none of flags 0x207) subdivided.
void MakeRawAiPoints(const MeshModel& model);
// Circles from the raw points: a point inside a circle is skipped, one the open-space test
// refuses is reported, the rest are placed. The circle count.
int32_t MakeAiCircles();
// `LoadAiPoints`; when that fails, the raw points and circles of the world model are made and
// "<mapName>.AI" is written.
void BuildAiPoints(const char* mapName, const MeshModel* world);

// The display cache: the linked circles nearer than 8000 to the camera (at most 600) and the
// nearest of them within 4000; rebuilt only when the camera moved more than 100.
struct AiPathDisplay {
  Vec3i lastRefresh{0, 0, 0};
  int32_t count = 0;
  int32_t listed[600] = {};  // node indexes
  int32_t nearest = -1;
  bool showAll = false;
  uint32_t refreshes = 0;
};
AiPathDisplay& TheAiPathDisplay();
// Refreshes the cache when needed; true when it was rebuilt.
bool RefreshAiPathDisplay(const Vec3i& camera);
void DrawAiPaths(const Vec3i& camera);
bool ToggleAiPathDisplay();
