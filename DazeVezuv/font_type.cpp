#include "DazeVezuv/font_type.h"

#include <cstring>
#include <map>
#include <string>

#include "DazeVezuv/dv_assert.h"
#include "DazeVezuv/game_app.h"
#include "DazeVezuv/resource_files.h"
#include "GFX/font.h"
#include "GFX/result.h"
#include "GFX/text.h"
#include "GFX/state.h"

const char* const builtin_font[BF_MAX] = {
    "fix4x6", "fix6x12", "fix7x14", "fix9x17", "fix14x26", "helv11", "helv15", "helv17", "helv22", "helv29",
};

namespace {

// File name (with extension, compared case-sensitively) -> font. Entries stay for the whole
// run; the cache is never destroyed, so the fonts stay reachable until the process ends.
std::map<std::string, GFX_font*>& Cache() {
  static auto* cache = new std::map<std::string, GFX_font*>;
  return *cache;
}

std::string FileNameOf(const char* name) {
  return std::strchr(name, '.') ? std::string(name) : std::string(name) + ".fnt";
}

// A font the program needs and cannot have: the message names the file and why.
[[noreturn]] void MissingFont(const std::string& file) {
  const int32_t code = GFX_result();
  GameApp::FatalError("Unable to load the font '%s': %s", file.c_str(),
                      ResourceExists(file.c_str()) ? GFX_errorMsg(code) : "not found in the archives");
}

}  // namespace

FontType::FontType(int font) {
  DV_ASSERT(font >= 0 && font < BF_MAX && builtin_font[font] != NULL);
  if (!Load(builtin_font[font])) MissingFont(FileNameOf(builtin_font[font]));
}

FontType FontType::FontTypeByName(const char* name) {
  FontType font;
  if (name && !font.Load(name)) MissingFont(FileNameOf(name));
  return font;
}

bool FontType::Load(const char* name) {
  const std::string file = FileNameOf(name);
  auto& cache = Cache();
  const auto found = cache.find(file);
  if (found != cache.end()) {
    m_font = found->second;
    return true;
  }
  m_font = LoadFontFile(file.c_str());
  if (!m_font) return false;
  cache.emplace(file, m_font);
  return true;
}

bool FontType::Use() const { return m_font && GFX_useFont(m_font) != 0; }

int FontType::TextWidth(const char* text) const {
  if (!Use()) return 0;
  return GFX_textWidth(text);
}

int FontType::Height() const { return m_font ? m_font->height : 0; }

size_t FontType::CacheSize() { return Cache().size(); }
