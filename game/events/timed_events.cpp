/*
 * Keeps a doubly linked list of delayed messages and delivers those that are due. Run walks the
 * list and Deliver sends each message, whose reply either sets a new due tick or ends the event.
 * Handlers may add, cancel or fire events during the walk, so while running_ is set nodes are only
 * marked cancelled, and FreeCancelled unlinks them afterwards. The free functions wrap one shared
 * list, whose deletion also waits for a running walk.
 */
#include "game/events/timed_events.h"

#include <algorithm>
#include <limits>

#include "game/object/message_codes.h"
#include "game/object/message_dispatch.h"
#include "inc/startup/game_clock.h"

namespace {

TimedEventList* g_list = nullptr;
bool g_freeAfterRun = false;

// now + delay, held inside int32 (a reply or delay near the limits must not wrap into the past).
int32_t DueTick(int64_t delay) {
  // At tick 1000 a delay of 50 gives 1050; at 2147483600 a delay of 100 is held at 2147483647.
  const int64_t due = int64_t{GameClock} + delay;
  return static_cast<int32_t>(std::clamp<int64_t>(due, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

TimedEventList::~TimedEventList() {
  while (head_) {
    TimedEvent* next = head_->next;
    delete head_;
    head_ = next;
  }
}

int32_t TimedEventList::Add(int32_t delay, ObjectHandle handle, intptr_t first, intptr_t second) {
  auto* event = new TimedEvent;
  // After the largest int32 the ids start again at 1, so 0 is never handed out.
  nextId_ = nextId_ == std::numeric_limits<int32_t>::max() ? 1 : nextId_ + 1;
  event->id = nextId_;
  event->due = DueTick(delay);
  event->handle = handle;
  event->first = first;
  event->second = second;
  // FireNow sets running_ outside a pass too; the node then gets the last pass's number, and the
  // next Run, having counted on, can deliver it.
  event->addedInPass = running_ ? pass_ : 0;
  event->previous = tail_;
  if (tail_) tail_->next = event;
  else head_ = event;
  tail_ = event;
  return event->id;
}

TimedEvent* TimedEventList::Find(int32_t id) const {
  for (TimedEvent* e = head_; e; e = e->next) {
    if (e->id == id && !e->cancelled) return e;
  }
  return nullptr;
}

void TimedEventList::Remove(TimedEvent* event) {
  event->cancelled = true;
  if (running_) return;  // the walk may still stand on it; freed when the walk ends
  if (event->previous) event->previous->next = event->next;
  else head_ = event->next;
  if (event->next) event->next->previous = event->previous;
  else tail_ = event->previous;
  delete event;
}

// Call only with running_ false; otherwise Remove would just mark the nodes again and free
// nothing.
void TimedEventList::FreeCancelled() {
  for (TimedEvent* e = head_; e;) {
    TimedEvent* next = e->next;
    if (e->cancelled) Remove(e);
    e = next;
  }
}

bool TimedEventList::Cancel(int32_t id) {
  TimedEvent* event = Find(id);
  if (!event) return false;
  Remove(event);
  return true;
}

void TimedEventList::CancelAll() {
  for (TimedEvent* e = head_; e;) {
    TimedEvent* next = e->next;
    if (!e->cancelled) Remove(e);
    e = next;
  }
}

void TimedEventList::Deliver(TimedEvent* event, bool withArguments) {
  // Inside the handler the walk must not free this node, whatever the handler does.
  const bool wasRunning = running_;
  running_ = true;
  event->delivering = true;
  const intptr_t reply = withArguments
                             ? SendToObject(event->handle, MSG_TEVENT, event->id, event->first, event->second)
                             : SendToObject(event->handle, MSG_TEVENT, event->id);
  event->delivering = false;
  running_ = wasRunning;
  if (event->cancelled) {
    // The handler cancelled its own event: nothing to re-arm.
  } else if (reply != 0) {
    // The reply is a delay from now: 30 at tick 500 makes the event due at 530. A negative reply
    // makes it due at the next pass.
    const int64_t ticks = std::clamp<int64_t>(reply, std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<int32_t>::max());
    event->due = DueTick(ticks);
  } else {
    event->cancelled = true;
  }
  if (!running_) FreeCancelled();
}

void TimedEventList::Run() {
  if (running_) return;  // a handler asking for another pass gets none
  running_ = true;
  ++pass_;
  if (pass_ == 0) pass_ = 1;  // 0 marks nodes added outside a pass
  // The next pointer is read after delivery, so nodes appended by a handler are reached in this
  // walk and skipped by their pass number.
  for (TimedEvent* e = head_; e; e = e->next) {
    if (e->cancelled || e->delivering || e->addedInPass == pass_ || GameClock < e->due) continue;
    Deliver(e, true);
  }
  running_ = false;
  FreeCancelled();
}

bool TimedEventList::FireNow(int32_t id) {
  TimedEvent* event = Find(id);
  if (!event || event->delivering) return false;
  // The event may be freed when this returns, so it must not be touched afterwards.
  Deliver(event, false);
  return true;
}

int32_t TimedEventList::Count() const {
  int32_t n = 0;
  for (TimedEvent* e = head_; e; e = e->next) n += !e->cancelled;
  return n;
}

void CreateTimedEventList() {
  if (!g_list) g_list = new TimedEventList;
}

void FreeTimedEventList() {
  if (!g_list) return;
  if (g_list->running()) {
    // Called from a handler: the walk finishes over cancelled nodes, then the list goes.
    g_list->CancelAll();
    g_freeAfterRun = true;
    return;
  }
  delete g_list;
  g_list = nullptr;
}

void RunTimedEvents() {
  if (!g_list) return;
  g_list->Run();
  // A handler can call this function too; its Run returns at once, and the running test keeps the
  // list alive for the outer walk.
  if (g_freeAfterRun && !g_list->running()) {
    g_freeAfterRun = false;
    delete g_list;
    g_list = nullptr;
  }
}

int32_t AddTimedEvent(int32_t delay, ObjectHandle handle, intptr_t first, intptr_t second) {
  CreateTimedEventList();
  return g_list->Add(delay, handle, first, second);
}

bool CancelTimedEvent(int32_t eventId) { return g_list && g_list->Cancel(eventId); }

bool FireTimedEventNow(int32_t eventId) { return g_list && g_list->FireNow(eventId); }

int32_t TimedEventCount() { return g_list ? g_list->Count() : 0; }
