// The timed-event list: after a delay an object hears MSG_TEVENT (event id, first, second).
// The frame loop runs the list once a game second, so events resolve to the second.
#pragma once
#include <cstdint>

#include "game/object/object_message.h"

// One pending event. Nodes are allocated one by one and kept in adding order.
struct TimedEvent {
  TimedEvent* next = nullptr;
  TimedEvent* previous = nullptr;
  int32_t id = 0;
  int32_t due = 0;  // game clock tick
  ObjectHandle handle = 0;
  intptr_t first = 0;
  intptr_t second = 0;
  // Walk bookkeeping: a cancelled node waits to be freed until the walk is over; a node added
  // during a pass is not due before the next one; a node being delivered cannot be fired again
  // from inside its own handler.
  bool cancelled = false;
  bool delivering = false;
  uint32_t addedInPass = 0;
};

class TimedEventList {
 public:
  TimedEventList() = default;
  ~TimedEventList();
  TimedEventList(const TimedEventList&) = delete;
  TimedEventList& operator=(const TimedEventList&) = delete;

  int32_t Add(int32_t delay, ObjectHandle handle, intptr_t first, intptr_t second);
  bool Cancel(int32_t id);
  void Run();
  bool FireNow(int32_t id);
  int32_t Count() const;
  // True while Run walks the list (a handler is running).
  bool running() const { return running_; }
  // Cancels every event; the nodes go once no walk needs them.
  void CancelAll();

 private:
  TimedEvent* Find(int32_t id) const;
  // Sends the message and applies the reply: re-armed for now + reply, or removed.
  void Deliver(TimedEvent* event, bool withArguments);
  void Remove(TimedEvent* event);
  void FreeCancelled();

  TimedEvent* head_ = nullptr;
  TimedEvent* tail_ = nullptr;
  int32_t nextId_ = 0;
  uint32_t pass_ = 0;
  bool running_ = false;
};

void CreateTimedEventList();
void FreeTimedEventList();
// Delivers every event whose due tick has come (called once per game second).
void RunTimedEvents();
// Returns the event id (never 0); the list is made on first use.
int32_t AddTimedEvent(int32_t delay, ObjectHandle handle, intptr_t first, intptr_t second);
// True when the event was pending and is now removed.
bool CancelTimedEvent(int32_t eventId);
// Sends MSG_TEVENT (id) to the event's handle at once, with the same re-arm rule. False when no
// such event is pending (or it is being delivered right now).
bool FireTimedEventNow(int32_t eventId);
int32_t TimedEventCount();
