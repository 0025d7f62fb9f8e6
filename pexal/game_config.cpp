#include "pexal/game_config.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

#include "pexal/text_helpers.h"
#include "platform/win32/path.h"

namespace {

// The keys read back, each with the field it sets.
struct BoolKey {
  const char* key;
  bool GameConfig::*field;
};
struct IntKey {
  const char* key;
  int32_t GameConfig::*field;
};
constexpr BoolKey kBoolKeys[] = {
    {"AUTOHEADTRACKING", &GameConfig::autoHeadTracking}, {"HIRESTEXTURES", &GameConfig::hiresTextures},
    {"FOG", &GameConfig::fog},                           {"8BITTEXTURES", &GameConfig::eightBitTextures},
    {"DYNAMICLIGHTING", &GameConfig::dynamicLighting},   {"SKYDOME", &GameConfig::skyDome},
    {"FILTER", &GameConfig::filter},                     {"GLOW", &GameConfig::glow},
    {"DETAILMAP", &GameConfig::detailMap},
};
constexpr IntKey kIntKeys[] = {
    {"DEVICE", &GameConfig::device},         {"MODE", &GameConfig::mode},
    {"JOYMODE", &GameConfig::joyMode},       {"JOY_ZTWIST", &GameConfig::joyZTwist},
    {"JOY_TURNREV", &GameConfig::joyTurnRev},
};

// One line of at most 255 characters into line; the rest of a longer line is skipped. False at
// the end of the file.
bool ReadCutLine(FILE* file, char (&line)[256]) {
  std::memset(line, 0, sizeof line);
  if (!std::fgets(line, sizeof line, file)) return false;
  if (!std::strchr(line, '\n')) {
    int c;
    while ((c = std::fgetc(file)) != EOF && c != '\n') {
    }
  }
  return true;
}

const char* Flag(bool on) { return on ? "1" : "0"; }

}  // namespace

int32_t LeadingInteger(const char* text) {
  if (!text) return 0;
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  int64_t v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + (*p - '0');
    if (v > int64_t{INT32_MAX} + 1) v = int64_t{INT32_MAX} + 1;  // saturated; keeps the loop bounded
  }
  if (negative) v = -v;
  if (v > INT32_MAX) v = INT32_MAX;
  return static_cast<int32_t>(v);
}

bool ReadGameCfg(GameConfig& config, const char* fileName) {
  FILE* file = platform::HostFopen(fileName, "r");
  if (!file) return false;
  char line[256];
  while (ReadCutLine(file, line)) {
    if (!line[0]) continue;
    KeyValue kv = SplitKeyValue(line);
    for (char& c : kv.key) c = char(std::toupper(static_cast<unsigned char>(c)));
    const int32_t n = LeadingInteger(kv.value.c_str());
    for (const BoolKey& k : kBoolKeys)
      if (kv.key == k.key) config.*k.field = n != 0;
    for (const IntKey& k : kIntKeys)
      if (kv.key == k.key) config.*k.field = n;
    if (kv.key == "VIDEOCARD") config.videoCard = kv.value;
  }
  std::fclose(file);
  return true;
}

std::string GameCfgText(const GameConfig& c) {
  char buffer[1024];
  std::snprintf(buffer, sizeof buffer,
                "AutoHeadTracking %s\r\nHiresTextures %s\r\nFog %s\r\n8bitTextures %s\r\n"
                "DynamicLighting %s\r\nSkyDome %s\r\nRerado3D %s\r\nFilter %s\r\nGlow %s\r\n"
                "DetailMap %s\r\nFullScreen 1\r\nChipSet %d\r\nDevice %d\r\nMode %d\r\n"
                "JoyMode %d\r\nJoy_ZTwist %d\r\nJoy_TurnRev %d\r\n",
                Flag(c.autoHeadTracking), Flag(c.hiresTextures), Flag(c.fog), Flag(c.eightBitTextures),
                Flag(c.dynamicLighting), Flag(c.skyDome), Flag(c.rerado3D), Flag(c.filter), Flag(c.glow),
                Flag(c.detailMap), int(c.chipSet), int(c.device), int(c.mode), int(c.joyMode), int(c.joyZTwist),
                int(c.joyTurnRev));
  return std::string(buffer) + "VideoCard " + c.videoCard + "\r\n";
}

bool WriteGameCfg(const GameConfig& config, const char* fileName) {
  const std::string text = GameCfgText(config);
  const std::string target = platform::HostPath(fileName);
  const std::string temp = target + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed || std::rename(temp.c_str(), target.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}
