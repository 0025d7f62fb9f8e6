#include "pexal/game_config.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

#include "pexal/text_helpers.h"
#include "platform/win32/path.h"

namespace {

// The keys read back, each with the field it sets. RERADO3D, FULLSCREEN and CHIPSET are not
// read: the video panel sets rerado3D and chipSet again, and FullScreen is always written as 1.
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

// One line of at most 255 characters into line, without its line feed; the rest of a longer
// line is skipped. A line ends at its line feed only: a zero byte in it cuts what the reader
// sees of that line, never the next one. False at the end of the file.
bool ReadCutLine(FILE* file, char (&line)[256]) {
  std::memset(line, 0, sizeof line);
  size_t length = 0;
  int c = 0;
  while ((c = std::fgetc(file)) != EOF && c != '\n')
    if (length < sizeof line - 1) line[length++] = static_cast<char>(c);
  return c != EOF || length > 0;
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
  // The lines in file order (SkyDome before Rerado3D); FullScreen is always 1.
  const struct {
    const char* key;
    std::string value;
  } lines[] = {
      {"AutoHeadTracking", Flag(c.autoHeadTracking)},
      {"HiresTextures", Flag(c.hiresTextures)},
      {"Fog", Flag(c.fog)},
      {"8bitTextures", Flag(c.eightBitTextures)},
      {"DynamicLighting", Flag(c.dynamicLighting)},
      {"SkyDome", Flag(c.skyDome)},
      {"Rerado3D", Flag(c.rerado3D)},
      {"Filter", Flag(c.filter)},
      {"Glow", Flag(c.glow)},
      {"DetailMap", Flag(c.detailMap)},
      {"FullScreen", "1"},
      {"ChipSet", std::to_string(c.chipSet)},
      {"Device", std::to_string(c.device)},
      {"Mode", std::to_string(c.mode)},
      {"JoyMode", std::to_string(c.joyMode)},
      {"Joy_ZTwist", std::to_string(c.joyZTwist)},
      {"Joy_TurnRev", std::to_string(c.joyTurnRev)},
      {"VideoCard", c.videoCard},
  };
  std::string text;
  for (const auto& line : lines) text += std::string(line.key) + " " + line.value + "\r\n";
  return text;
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
