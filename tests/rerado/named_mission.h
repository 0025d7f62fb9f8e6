// A copy of the installed game directory with one more mission, "WALK", in its own script
// library (WALK.qpk holding WALK.VKX), made with the project's script assembler and packer.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "test_support.h"

namespace testsupport {

// Copies the game directory's files into dir and adds the WALK mission, with extra header
// directives when given; false with a test failure when a tool or the game directory is missing.
inline bool MakeGameDirWithNamedMission(const std::filesystem::path& dir,
                                        const std::string& header = "") {
  namespace fs = std::filesystem;
  const char* gameDir = std::getenv("QUARN_GAME_DIR");
  const char* bin = std::getenv("QUARN_TEST_BIN");
  if (!gameDir || !bin) {
    ADD_FAILURE() << "QUARN_GAME_DIR or QUARN_TEST_BIN is not set";
    return false;
  }
  testsupport::CopyGameFiles(gameDir, dir);
  WriteFile((dir / "walk.vks").string(),
            "; A named mission of the start-up tests.\n"
            ".name \"Walk\"\n"
            ".description \"A named mission.\"\n"
            ".stack 64\n" +
                header + "\n  end\n");
  const std::string tools = std::string(bin) + "/tools/";
  const std::string make = "cd '" + dir.string() + "' && '" + tools + "vkxasm/vkxasm' walk.vks WALK.VKX && '" +
                           tools + "qpkpack/qpkpack' WALK.qpk WALK.VKX && rm walk.vks WALK.VKX";
  if (std::system(make.c_str()) != 0) {
    ADD_FAILURE() << "could not make WALK.qpk: " << make;
    return false;
  }
  return true;
}

}  // namespace testsupport
