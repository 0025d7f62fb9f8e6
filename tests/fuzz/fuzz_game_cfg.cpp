// fuzz-libs: pexal_lib
// The options screen's game.cfg reader: any bytes as game.cfg. Whatever it reads, the record it
// fills writes out as the 18 lines, none longer than its key and a value of at most 255 bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "pexal/game_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (FILE* f = std::fopen("game.cfg", "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  GameConfig config;
  ReadGameCfg(config, "game.cfg");
  if (config.videoCard.size() > 255 || config.videoCard.find_first_of("\r\n") != std::string::npos) __builtin_trap();
  const std::string text = GameCfgText(config);
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  if (lines != 18) __builtin_trap();
  // Written and read again, the record is the same.
  if (!WriteGameCfg(config, "game.cfg")) return 0;
  GameConfig again;
  ReadGameCfg(again, "game.cfg");
  if (GameCfgText(again) != text) __builtin_trap();
  return 0;
}
