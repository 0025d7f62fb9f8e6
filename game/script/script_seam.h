// The mission script, as start-up and the frame loop use it.
#pragma once

class MissionScript {
 public:
  // Loads the compiled script of that name; false on failure. On success the header gives the
  // player's team and the map type.
  bool Load(const char* name);
  // Delivers the start event; returns the script's handle.
  int Start();
  // Once per 120 ticks: the tick event with a running count.
  void Tick();

  int Team() const { return team_; }
  int MapType() const { return mapType_; }

 private:
  int team_ = 0;
  int mapType_ = 0;
  int ticks_ = 0;
};
