/*
 * Builds a table row from text cells whose widths are shares of the row. AddCell makes a PerfCell
 * and its label; the setters keep the two in step, while background and percent live in the cell
 * alone. Layout turns the percents into pixel widths, and Draw paints the backgrounds from those
 * stored widths, so Layout has to run before the row is drawn and again after a change of percent
 * or font.
 */
#include "pexal/screens/perf_line.h"

#include <new>

#include "DazeVezuv/game_app.h"
#include "DazeVezuv/static_text_gadget.h"

PerfLine::PerfLine(const char* name) : Gadget(name) {}

// Frees the cells from the back, so that no erase has to move the others.
PerfLine::~PerfLine() {
  while (!m_cells.empty()) RemoveCell(m_cells.size() - 1);
}

// A null text is stored as an empty string. The cell is freed by RemoveCell.
void PerfLine::AddCell(const FontType& font, const GadColor& textColour, const GadColor& background, int alignment,
                       int percent, const char* text) {
  auto* cell = new PerfCell;
  cell->font = font;
  cell->textColour = textColour;
  cell->background = background;
  cell->alignment = alignment;
  cell->percent = percent;
  cell->text = text ? text : "";
  auto* label = new StaticTextGadget("cell", cell->text.c_str());
  label->SetPosition(0, 0);
  label->Show(true);
  label->SetAlignment(alignment);
  label->SetFontType(font);
  label->SetColor(textColour);
  cell->label = label;
  AddLastChild(label);
  m_cells.push_back(cell);
}

PerfCell* PerfLine::GetCell(size_t index) { return index < m_cells.size() ? m_cells[index] : nullptr; }

void PerfLine::SetCellFont(size_t index, int builtinFont) {
  if (index < m_cells.size()) SetCellFont(index, FontType(builtinFont));
}

void PerfLine::SetCellFont(size_t index, const char* fontName) {
  if (index < m_cells.size()) SetCellFont(index, FontType::FontTypeByName(fontName));
}

void PerfLine::SetCellFont(size_t index, const FontType& font) {
  PerfCell* cell = GetCell(index);
  if (!cell) return;
  cell->font = font;
  cell->label->SetFontType(font);
}

void PerfLine::SetCellColor(size_t index, const GadColor& colour) {
  PerfCell* cell = GetCell(index);
  if (!cell) return;
  cell->textColour = colour;
  cell->label->SetColor(colour);
}

void PerfLine::SetCellBackground(size_t index, const GadColor& colour) {
  if (PerfCell* cell = GetCell(index)) cell->background = colour;
}

void PerfLine::SetCellAlignment(size_t index, int code) {
  PerfCell* cell = GetCell(index);
  if (!cell) return;
  cell->alignment = code;
  cell->label->SetAlignment(code);
}

void PerfLine::SetCellPercent(size_t index, int percent) {
  if (PerfCell* cell = GetCell(index)) cell->percent = percent;
}

void PerfLine::SetCellText(size_t index, const std::string& text) { SetCellText(index, text.c_str()); }

void PerfLine::SetCellText(size_t index, const char* text) {
  PerfCell* cell = GetCell(index);
  if (!cell) return;
  cell->text = text ? text : "";
  cell->label->SetText(cell->text.c_str());
}

// Cells behind the removed one move down an index, and the percents left must again make 100
// before the next Layout.
void PerfLine::RemoveCell(size_t index) {
  if (index >= m_cells.size()) return;
  delete m_cells[index];
  m_cells.erase(m_cells.begin() + static_cast<std::ptrdiff_t>(index));
}

void PerfLine::Layout() {
  const int rowWidth = Width();
  int sum = 0;
  int rowHeight = 0;
  for (PerfCell* cell : m_cells) {
    sum += cell->percent;
    // The division drops the fraction: 33 percent of a row 295 wide is 97. The cells together can
    // therefore end a few pixels short of the right edge.
    cell->width = rowWidth * cell->percent / 100;
    UseFont(cell->font);
    const int height = TextHeight() + 4;  // the height of "pW" in the font
    if (height > rowHeight) rowHeight = height;
  }
  // A row without cells has the sum 0 and is fatal too.
  if (sum != 100) GameApp::FatalError("Performance line Tab Percents don't add up to 100.");
  SetSize(rowWidth, rowHeight);
  int x = 0;
  for (PerfCell* cell : m_cells) {
    // The labels get the same running x that Draw uses for the backgrounds; the two loops must
    // stay alike.
    cell->label->SetPosition(x, 0);
    cell->label->SetSize(cell->width, rowHeight);
    x += cell->width;
  }
}

void PerfLine::Draw(const GadRect&) {
  int x = 0;
  for (const PerfCell* cell : m_cells) {
    SetColor(cell->background);
    FillRect(x, 0, x + cell->width, Height());
    x += cell->width;
  }
}
