// Driving a unit along points: the steering record (PathMover) that steers and sets the speed
// toward one point and notices a unit that is stuck, and PathFollow, which walks a list of
// points with it, reports each point and the end of the list by object messages, and turns
// and jumps where a point must be jumped to.
#pragma once
#include <cstdint>
#include <vector>

#include "game/object/object_message.h"
#include "inc/math/vec3i.h"

class GameObject;
class SearchAgent;

constexpr int32_t kNoJumpHeading = 0x7FFFFFFF;
constexpr int32_t kJumpAction = 4;  // MSG_ACTION's jump

class PathMover {
 public:
  void Clear() { *this = PathMover{}; }
  // One steering step toward a point: turn and speed; true when the point is reached (x/z
  // within the arrive radius and at most 400 apart in height). *distance gets the x/z
  // distance.
  bool MoveTo(GameObject& owner, const Vec3i& point, int32_t* distance, int32_t arriveRadius, bool precise);

  bool stuck() const { return stuck_; }
  void ClearStuck() {
    stuck_ = false;
    stuckCount_ = 0;
  }
  int32_t direction() const { return direction_; }

 private:
  void AddStuck();

  int32_t lastDistance_ = 0;
  int32_t direction_ = 1;  // +1 forward, -1 backing up
  int32_t fullTurnSteps_ = 0;
  int32_t stuckCount_ = 0;
  bool stuck_ = false;
};

class PathFollow {
 public:
  PathFollow(ObjectHandle notify, GameObject* owner, bool precise);
  // A copy of another record's points, arrays and current index, reporting to a new handle.
  PathFollow(const PathFollow& other, ObjectHandle notify, GameObject* owner);

  // Replaces the path and advances to point 0. headings and radii may be empty.
  void SetPath(const std::vector<Vec3i>& points, const std::vector<int32_t>& jumpHeadings,
               ObjectHandle external, const std::vector<int32_t>& radii);
  // One tick; the agent (or null) is asked for a path when the unit is stuck.
  void Step(SearchAgent* agent);
  // One steering step toward a single point with this record's steering.
  bool MoveTo(const Vec3i& point, int32_t* distance, int32_t arriveRadius, bool precise) {
    return mover_.MoveTo(*owner_, point, distance, arriveRadius, precise);
  }
  // The point nearest the owner becomes current; the stuck report is cleared.
  void Resume();
  // index += delta, wrapping; the point goes to *point. -1 without points.
  int32_t MovePoint(int32_t delta, Vec3i* point);
  // Reports the current point as reached (MSG_REACHED) and advances.
  void PointReached();
  void Report() const;

  PathMover& mover() { return mover_; }
  int32_t index() const { return index_; }
  int32_t count() const { return static_cast<int32_t>(points_.size()); }
  const Vec3i& current() const { return current_; }
  void SetCurrent(const Vec3i& point) { current_ = point; }
  int32_t arriveRadius() const { return arriveRadius_; }
  bool turningToJump() const { return turningToJump_; }
  bool retrying() const { return retrying_; }
  const std::vector<Vec3i>& points() const { return points_; }

 private:
  void Advance();

  PathMover mover_;
  ObjectHandle notify_;
  std::vector<Vec3i> points_;
  int32_t index_ = -1;
  Vec3i current_;
  GameObject* owner_;
  ObjectHandle external_ = 0;
  std::vector<int32_t> jumpHeadings_;
  std::vector<int32_t> radii_;
  int32_t arriveRadius_ = 400;
  bool precise_;
  bool currentPrecise_;
  bool turningToJump_ = false;
  int32_t jumpHeading_ = kNoJumpHeading;
  bool retrying_ = false;
  int32_t steps_ = 0;
};

// Moves a path's current point index by delta (wrapping), writes that point and returns the
// index; -1 without a path.
int32_t PathFollowMovePoint(PathFollow* path, int32_t delta, Vec3i* point);
