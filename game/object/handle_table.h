// The table of 2000 handle records behind every ObjectHandle. A handle is the record's index
// in bits 0-15 and the serial stamped when the record was taken in bits 16-30; a handle kept
// after its record was given back is stale and reaches nothing.
#pragma once
#include <cstdint>
#include <memory>

#include "game/object/object_message.h"

constexpr int32_t kHandleCount = 2000;
// Serials run 1..kMaxHandleSerial and then start again at 1, so a handle is never negative
// and a taken record never has serial 0.
constexpr int32_t kMaxHandleSerial = 0x7FFF;

// The fixed receivers named by negative handles.
constexpr ObjectHandle kRaytraceHandle = -3;  // the line-of-sight ray tracer
constexpr ObjectHandle kNullHandle = -2;      // accepts every message and does nothing

struct HandleRecord {
  HandleRecord* nextFree = nullptr;  // meaningful only while free
  int32_t ownIndex = 0;
  int32_t serial = 0;        // 0 while free
  int32_t handlerType = 0;   // a HandlerType, 0 while free
  void* object = nullptr;
};

struct HandleTable {
  HandleRecord* freeHead = nullptr;
  int32_t count = kHandleCount;
  std::unique_ptr<HandleRecord[]> records;

  // freeHead := record 0, record i links to i + 1, the last to null.
  void BuildFreeList();
  // The record a handle names, or null for a negative or out-of-range index. The serial is
  // not compared here.
  HandleRecord* RecordAt(ObjectHandle handle) const;
};

// Makes the mission's table (every record free) and starts the serials again at 1.
void CreateHandleTable();
void FreeHandleTable();
HandleTable* TheHandleTable();

// Takes the first free record for a receiver; stops the program ("failed to allocate
// message") when none is left (-1, which names nothing, should the stop return).
ObjectHandle AllocHandle(int32_t handlerType, void* object);

// Gives a record back. A stale, negative or out-of-range handle does nothing.
void FreeHandle(ObjectHandle handle);

// True when the handle names a taken record with the same serial.
bool IsLiveHandle(ObjectHandle handle);
