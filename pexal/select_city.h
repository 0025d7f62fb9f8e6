// The city selection panel: the names of the cities of "CITYTEAM.DAT" (read from the current
// directory when the panel is made) inside an outlined rectangle. It shows no names yet and
// offers no way out: how a player would pick a city is not settled, and no screen leads here.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "DazeVezuv/gadget.h"

class SelectCity : public Gadget {
 public:
  enum { MAX_CITIES = 50, LINE_LENGTH = 79 };

  explicit SelectCity(const char* name);

  // Draws the black outline.
  void Draw(const GadRect& clip) override;
  // Draws the outline at once and puts it on the screen with the next update.
  void RedrawNow();
  // The panel takes no mouse input.
  void MouseDown(int, int, int) override {}
  void MouseUp(int, int, int) override {}
  void MouseMove(int, int) override {}

  int GetCount() const { return static_cast<int>(m_names.size()); }
  const char* GetCity(int i) const;
  const std::vector<std::string>& Names() const { return m_names; }

  bool IsA(const char* className) const override { return className == ClassName() || Gadget::IsA(className); }
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName() { return kClassName; }

  // The names of a city file: the second token of each line whose first token is "CITY", at
  // most MAX_CITIES; lines longer than LINE_LENGTH characters are read in pieces of that length.
  static std::vector<std::string> ReadCityNames(FILE* file);
  // The names of "CITYTEAM.DAT" in the current directory, or the one entry "No City Data Found".
  static std::vector<std::string> LoadCityList();

 private:
  static constexpr char kClassName[] = "SELECT_CITY";
  std::vector<std::string> m_names;
};
