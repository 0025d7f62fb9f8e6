// Logs the demo archives of the built game directory that hold the models, the lo-res texture
// databases and the HUD fonts, so that code under test which loads meshes, textures and fonts
// (mission load, the object pools) finds them.
#pragma once
#include <cstdlib>
#include <string>

#include "qpkapilib/qpkapi.h"

namespace testsupport {

inline bool LogDemoModelArchives() {
  const char* dir = std::getenv("QUARN_GAME_DIR");
  if (!dir) return false;
  QPKAPI::Init(8, 1);
  const std::string base = std::string(dir) + "/";
  return QPKAPI::LogLib((base + "ART.QPK").c_str()) >= 0 &&
         QPKAPI::LogLib((base + "CITY7.QPK").c_str()) >= 0 &&
         QPKAPI::LogLib((base + "LORES.QPK").c_str()) >= 0 && QPKAPI::LogLib((base + "GAME.QPK").c_str()) >= 0;
}

}  // namespace testsupport
