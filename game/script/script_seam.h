// The mission script, as start-up and the frame loop use it.
#pragma once
#include <memory>
#include <optional>

class VKLScript;

class MissionScript {
 public:
  MissionScript();
  ~MissionScript();

  // Loads the compiled script of that name; false on failure.
  bool Load(const char* name);
  // Delivers the start event; returns the script's handle.
  int Start();
  // Once per 120 ticks: the tick event with a running count.
  void Tick();

  // The player's team and the map type from the script's header: none until the script host
  // reads the header, so the command line's team and city stay.
  std::optional<int> Team() const { return std::nullopt; }
  std::optional<int> MapType() const { return std::nullopt; }

 private:
  int ticks_ = 0;
  std::unique_ptr<VKLScript> machine_;
};
