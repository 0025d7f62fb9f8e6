/*
 * Keeps two queues of pending rays and steps them a little at each service call until they report
 * a hit or a miss. Records come from fixed pools made by RaytraceInit, so posting fails once a
 * pool is used up. PostRaytrace takes a record and fills it, RaytraceService steps it, and a
 * finished record returns to its pool before the reply goes out. Replies run in the middle of a
 * pass and may post or remove rays, so the loop checks its place in the list after stepping a ray.
 * Until RaytraceInit has run, posting fails and the counts read 0.
 */
#include "game/ai/raytrace.h"

#include <array>
#include <memory>

#include "game/ai/ai_console.h"
#include "game/object/message_codes.h"
#include "game/object/message_dispatch.h"
#include "game/profiler/profile_node.h"

namespace {

// A doubly linked queue fed from its own pool of records (a free list through them).
class RayQueue {
 public:
  void Init(int capacity) {
    records_ = std::make_unique<RayRequest[]>(static_cast<size_t>(capacity));
    free_ = nullptr;
    // Links from the last record down, so the free list hands out record 0 first.
    for (int i = capacity - 1; i >= 0; --i) {
      records_[static_cast<size_t>(i)].next = free_;
      free_ = &records_[static_cast<size_t>(i)];
    }
    head_ = tail_ = cursor_ = nullptr;
    count_ = 0;
  }

  RayRequest* Take() {
    RayRequest* r = free_;
    if (!r) return nullptr;
    // Must be read before the reset below, which clears next.
    free_ = r->next;
    *r = RayRequest{};
    r->queued = true;
    r->serial = ++serial_;
    r->previous = tail_;
    if (tail_) tail_->next = r; else head_ = r;
    tail_ = r;
    ++count_;
    return r;
  }

  void Release(RayRequest* r) {
    // The cursor steps on before next is reused as the free-list link; after the tail it becomes
    // null and the next pass starts at the head.
    if (cursor_ == r) cursor_ = r->next;
    if (r->previous) r->previous->next = r->next; else head_ = r->next;
    if (r->next) r->next->previous = r->previous; else tail_ = r->previous;
    r->previous = nullptr;
    r->queued = false;
    r->next = free_;
    free_ = r;
    --count_;
  }

  void Flush() {
    while (head_) Release(head_);
    cursor_ = nullptr;
  }

  void RemoveSource(int32_t sourceId) {
    for (RayRequest* r = head_; r;) {
      // Release overwrites next with the free-list link, so the successor is saved first.
      RayRequest* next = r->next;
      if (r->sourceId == sourceId) Release(r);
      r = next;
    }
  }

  // Up to kRaysPerPass rays from the cursor on, wrapping round to the head.
  void Service(bool bullets) {
    RayRequest* r = cursor_ ? cursor_ : head_;
    // The limit counts steps, not distinct rays: with 3 unfinished rays, a pass starting at the
    // head steps them 14, 13 and 13 times and leaves the cursor on the second, where the next pass
    // resumes.
    for (int n = 0; n < kRaysPerPass && r; ++n) {
      Vec3i hit;
      const int result = r->trace.Step(bullets ? &hit : nullptr);
      RayRequest* next = r->next;
      // A record freed and taken again during the reply is queued too, and only its changed serial
      // shows that it is another ray.
      const uint32_t nextSerial = next ? next->serial : 0;
      if (result == 1) {
        if (RaytraceDebug) DrawDebugLine(kLineRayHit, 10, r->trace.start(), bullets ? hit : r->trace.end(), 20);
        const int32_t distance = bullets ? r->trace.start().Distance(hit) : 0;
        const intptr_t polygon = bullets ? reinterpret_cast<intptr_t>(r->trace.hitPolygon()) : 0;
        const ObjectHandle handle = r->replyHandle;
        // Copied because after Release a ray posted by the reply handler may take this same
        // record.
        const RayRequest answered = *r;
        Release(r);
        SendToObject(handle, MSG_RAYHIT, answered.requesterId, answered.userValue, distance, answered.userData, polygon);
      } else if (result == 2) {
        if (RaytraceDebug) DrawDebugLine(kLineRayMiss, 10, r->trace.start(), r->trace.end(), 20);
        const ObjectHandle handle = r->replyHandle;
        const RayRequest answered = *r;
        Release(r);
        SendToObject(handle, MSG_RAYMISS, answered.requesterId, answered.userValue, answered.userData);
      }
      // A reply may have posted or cancelled rays: the next record is taken from the live list.
      if (next && (!next->queued || next->serial != nextSerial)) next = nullptr;
      r = next ? next : head_;
      cursor_ = r;
    }
  }

  int count() const { return count_; }

 private:
  std::unique_ptr<RayRequest[]> records_;
  RayRequest* free_ = nullptr;
  RayRequest* head_ = nullptr;
  RayRequest* tail_ = nullptr;
  RayRequest* cursor_ = nullptr;
  int count_ = 0;
  uint32_t serial_ = 0;
};

RayQueue g_awareness;
RayQueue g_bullets;
bool g_ready = false;
ProfileNode* g_overall = nullptr;
ProfileNode* g_awarenessNode = nullptr;
ProfileNode* g_bulletNode = nullptr;

}  // namespace

void RaytraceInit() {
  // The nodes are fetched once; a repeated call renews only the pools.
  if (!g_overall) {
    g_overall = GetProfileNode("raytrace overall", "raytrace", __LINE__);
    g_awarenessNode = GetProfileNode("raytrace check for awarness", "raytrace", __LINE__);
    g_bulletNode = GetProfileNode("raytrace check for bullets", "raytrace", __LINE__);
  }
  g_awareness.Init(kAwarenessRays);
  g_bullets.Init(kBulletRays);
  g_ready = true;
}

bool PostRaytrace(int32_t sourceId, ObjectHandle replyHandle, const Vec3i& start, const Vec3i& end,
                  int32_t requesterId, int32_t userValue, int32_t userData) {
  if (!g_ready) return false;
  RayRequest* r = (requesterId != kNoRequester ? g_awareness : g_bullets).Take();
  if (!r) return false;
  r->trace.SetSegment(start, end);
  r->sourceId = sourceId;
  r->replyHandle = replyHandle;
  r->requesterId = requesterId;
  r->userValue = userValue;
  r->userData = userData;
  return true;
}

void RaytraceService() {
  if (!g_ready) return;
  if (g_overall) g_overall->Start();
  if (g_awarenessNode) g_awarenessNode->Start();
  g_awareness.Service(false);
  if (g_awarenessNode) g_awarenessNode->Stop();
  if (g_bulletNode) g_bulletNode->Start();
  g_bullets.Service(true);
  if (g_bulletNode) g_bulletNode->Stop();
  if (g_overall) g_overall->Stop();
}

intptr_t RaytraceHandleMessage(const ObjectMessage& message) {
  if (message.code == MSG_OBJECTGONE && g_ready) {
    const int32_t id = static_cast<int32_t>(message.arg(1));
    g_awareness.RemoveSource(id);
    g_bullets.RemoveSource(id);
  }
  return 0;
}

void RaytraceFlush() {
  if (!g_ready) return;
  g_awareness.Flush();
  g_bullets.Flush();
}

void RaytraceCounts(int* awareness, int* bullets) {
  *awareness = g_ready ? g_awareness.count() : 0;
  *bullets = g_ready ? g_bullets.count() : 0;
}
