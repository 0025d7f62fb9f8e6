// What the command menu asks of the game: the game's own calls in the program, a recording
// stand-in in the menu's tests.
#pragma once
#include <cstdint>
#include <string>

struct Vec3i;

constexpr int kMaxRecipients = 16;

// A team mate or scripted object the radio pages can address.
struct RadioRecipient {
  int32_t id = 0;
  int32_t handle = 0;
  std::string name;      // the label of its line
  uint8_t withheld = 0;  // the standard orders are neither offered to it nor sent to it
};

class MenuGame {
 public:
  virtual ~MenuGame() = default;
  // Game state the pages read.
  virtual bool Multiplayer() = 0;
  virtual int God() = 0;
  virtual int PlayerId() = 0;
  virtual int TargetId() = 0;  // -1 for none
  // The count of a kind that the player's inventory holds.
  virtual int InventoryCount(int kind) = 0;
  // The actions of the menu's lines.
  virtual int GameKeyCommand(int key) = 0;
  virtual void RequestDelivery(int kind, int requesterId) = 0;
  virtual void RequestModulePackage(int playerId, int package) = 0;
  virtual void SaveModulePackage(int playerId, int package) = 0;
  virtual void SendScriptEvent(int code) = 0;
  // The radio pages: the active walkers of the player's team (at most 16), any object by id.
  virtual int ListTeamPods(RadioRecipient out[kMaxRecipients]) = 0;
  virtual bool LookupTargetInfo(int id, RadioRecipient* out) = 0;
  virtual bool GetDropPoint(Vec3i* out) = 0;
  virtual bool GetActiveWaypoint(Vec3i* out) = 0;
  virtual int32_t GroundHeightAt(int32_t x, int32_t z) = 0;
  // A radio order: message code, subject id and point (null for none) to a handle or an id.
  virtual void SendToObject(int handle, int code, int subject, const Vec3i* point) = 0;
  virtual void SendToId(int id, int code, int subject, const Vec3i* point) = 0;
  // The message panel's highlighted menu row (-1 none).
  virtual void HighlightMenuRow(int row) = 0;
};

// The game's own calls.
MenuGame& GameMenuCalls();
