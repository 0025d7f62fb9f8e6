// The script machine is not built yet: Load only checks that the compiled file can be read,
// and the script never runs.
#include "game/script/script_seam.h"

#include <cstdio>
#include <string>

#include "qpkapilib/qpkapi.h"

bool MissionScript::Load(const char* name) {
  if (!name) return false;
  FILE* f = QPKAPI::FOPEN((std::string(name) + ".VKX").c_str(), nullptr);
  if (!f) return false;
  QPKAPI::FCLOSE(f);
  return true;
}

int MissionScript::Start() { return 0; }

void MissionScript::Tick() { ++ticks_; }
