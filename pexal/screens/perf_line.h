// One row of a table inside a list box: cells side by side, each a label with its own font,
// colours, alignment and share of the row's width in percent. The debriefing's performance
// table is a header row and nine value rows of it.
#pragma once
#include <string>
#include <vector>

#include "DazeVezuv/font_type.h"
#include "DazeVezuv/gad_types.h"
#include "DazeVezuv/gadget.h"

class StaticTextGadget;

// One column of a row. The label is a child of the row, owned by the gadget tree.
struct PerfCell {
  FontType font;
  GadColor background{};
  GadColor textColour{255, 255, 255};
  int alignment = 1;
  int percent = 25;
  std::string text;
  int width = 0;
  StaticTextGadget* label = nullptr;
};

class PerfLine : public Gadget {
 public:
  explicit PerfLine(const char* name);
  ~PerfLine() override;

  bool IsA(const char* className) const override { return className == ClassName() || Gadget::IsA(className); }
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName() { return kClassName; }
  // Fills each cell's column with its background; the labels draw themselves over it.
  void Draw(const GadRect& clip) override;

  void AddCell(const FontType& font, const GadColor& textColour, const GadColor& background, int alignment,
               int percent, const char* text);
  // Null when the index is past the last cell.
  PerfCell* GetCell(size_t index);
  size_t CellCount() const { return m_cells.size(); }

  // Each setter does nothing for a column that does not exist.
  void SetCellFont(size_t index, int builtinFont);
  void SetCellFont(size_t index, const char* fontName);
  void SetCellFont(size_t index, const FontType& font);
  void SetCellColor(size_t index, const GadColor& colour);
  // Stored only: no redraw is asked for.
  void SetCellBackground(size_t index, const GadColor& colour);
  void SetCellAlignment(size_t index, int code);
  // Takes effect at the next Layout.
  void SetCellPercent(size_t index, int percent);
  void SetCellText(size_t index, const std::string& text);
  void SetCellText(size_t index, const char* text);
  // The cell goes; its label stays a child of the row until the row is destroyed.
  void RemoveCell(size_t index);

  // Widths from the percents and the row's width, height from the tallest font; percents that
  // do not add up to 100 are fatal. Called after the last cell setting, before showing the row.
  void Layout();

 private:
  static constexpr char kClassName[] = "PerfLine";
  std::vector<PerfCell*> m_cells;
};
