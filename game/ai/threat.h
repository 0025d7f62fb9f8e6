// The line-of-sight and range watcher of a unit's awareness: at its own period it asks which
// objects lie within range, keeps the 8 most important as candidates and sends a ray to each;
// the answers tell the awareness which contacts are seen and which are hidden. All watchers
// live in one global list that the world step services.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/object/object_message.h"

class AiObject;
class Awareness;
class GameObject;
class IdMemory;
struct ProfileNode;

constexpr int kThreatCandidates = 8;
// Distance values as the range query gives them: (|dx| / 16)^2 + (|dz| / 16)^2.
constexpr int32_t kMineReach = 62500;        // 4000 world units
constexpr int32_t kCloakReach = 877969;      // 14992 world units
constexpr int32_t kAimTolerance = 990;

// A candidate, kept by id: the object is looked up when used.
struct ThreatCandidate {
  int32_t id = 0;
  int32_t distance = 0;
  int32_t priority = 0;
  bool rayPending = false;
};

class Threat {
 public:
  // Appends the watcher to the global list; its first run is spread over the period.
  Threat(Awareness* awareness, AiObject* unit, int32_t range, int32_t period, uint32_t searchFlags,
         IdMemory* user, bool active = true);
  // Removes it from the list.
  ~Threat();
  Threat(const Threat&) = delete;
  Threat& operator=(const Threat&) = delete;

  void SetActive(bool on) { active_ = on; }
  bool IsActive() const { return active_; }
  void SetPeriod(int32_t period) { period_ = period; }
  // Runs when the threat counter is a period past the last run.
  void Update();
  void PostRays();
  void OnInRange(GameObject* object, int32_t distance);
  intptr_t HandleMessage(const ObjectMessage& message);
  // Its lines for the awareness report.
  std::string ReportText() const;

  ObjectHandle handle() const { return handle_; }
  int32_t range() const { return range_; }
  int32_t period() const { return period_; }
  int32_t lastRun() const { return lastRun_; }
  IdMemory* user() const { return user_; }
  const std::vector<ThreatCandidate>& candidates() const { return candidates_; }

 private:
  void Report(int32_t code, int32_t id, int32_t distance, int32_t priority) const;
  void Remove(int32_t id);

  Awareness* awareness_;
  AiObject* unit_;
  int32_t range_;
  int32_t period_;
  int32_t lastRun_ = 0;
  uint32_t searchFlags_;
  IdMemory* user_;
  bool active_;
  ObjectHandle handle_ = -1;
  char name_[32] = {};
  ProfileNode* profile_ = nullptr;
  std::vector<ThreatCandidate> candidates_;  // in list order, at most kThreatCandidates
};

Threat* ThreatCreate(Awareness* awareness, AiObject* unit, int32_t range, int32_t period, uint32_t searchFlags,
                     IdMemory* user, bool active);
void ThreatDestroy(Threat* threat);
// Mission load: an empty list and counter. Mission end: every watcher freed.
void ThreatListCreate();
void ThreatListFree();
// Every world step: the counter goes up and every active watcher runs, in list order.
void ThreatListUpdate();
int32_t ThreatCounter();
int ThreatCount();
