/*
 * Loads city names once, in the constructor, and keeps them for the accessors; the drawing code
 * does not use them. RedrawNow calls Draw directly, with the viewport and clip narrowed to the
 * panel, then sets both back to the whole app.
 */
#include "pexal/select_city.h"

#include "DazeVezuv/game_app.h"
#include "GFX/state.h"
#include "pexal/string_tokenizer.h"
#include "platform/win32/path.h"

namespace {
// Blank, '=' and the line end; the carriage return of a CR LF line too, so its name keeps
// no stray byte.
constexpr char kSeparators[] = " =\n\r";
constexpr char kCityFile[] = "CITYTEAM.DAT";
constexpr char kNoCities[] = "No City Data Found";
}  // namespace

SelectCity::SelectCity(const char* name) : Gadget(name), m_names(LoadCityList()) {
  SetPosition(150, 150);
  SetSize(350, 175);
  Show(true);
}

const char* SelectCity::GetCity(int i) const {
  return i >= 0 && i < GetCount() ? m_names[static_cast<size_t>(i)].c_str() : nullptr;
}

std::vector<std::string> SelectCity::ReadCityNames(FILE* file) {
  std::vector<std::string> names;
  char line[LINE_LENGTH + 1];
  while (std::fgets(line, sizeof line, file)) {
    if (line[0] == '\0') continue;
    StringTokenizer tokens(line, kSeparators);
    const char* key = tokens.GetToken(0);
    const char* value = tokens.GetToken(1);
    // "CITY=Boston" splits into "CITY" and "Boston", and the second is kept. Once the list is full
    // the remaining lines are still read but add nothing.
    if (key && value && std::string(key) == "CITY" && names.size() < MAX_CITIES) names.emplace_back(value);
  }
  return names;
}

std::vector<std::string> SelectCity::LoadCityList() {
  FILE* file = platform::HostFopen(kCityFile, "r");
  // A missing file gives a count of 1, but a file without CITY lines gives an empty list.
  if (!file) return {kNoCities};
  std::vector<std::string> names = ReadCityNames(file);
  std::fclose(file);
  return names;
}

void SelectCity::Draw(const GadRect&) {
  SetColorRGB(0, 0, 0);
  DrawRect(0, 0, Width(), Height());
}

void SelectCity::RedrawNow() {
  SetFlag(F_DRAWN, true);
  GameApp* app = GameApp::AppChecked();
  // Draw counts from 0, so the viewport must already start at the panel's corner.
  GFX_setViewport(Left(), Top(), GetRect().right, GetRect().bottom);
  GFX_setClipRect(0, 0, Width(), Height());
  Draw(GadRect(0, 0, Width(), Height()));
  GFX_setViewport(0, 0, app->GetWidth(), app->GetHeight());
  GFX_setClipRect(0, 0, app->GetWidth(), app->GetHeight());
  app->AddUpdateRect(GetRect());
}
