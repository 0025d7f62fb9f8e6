/*
 * Breaks a text into lines for the gadget's width and either draws or counts them. Wrap does both
 * jobs, taking one line at a time from BreakLine, so the height TextHeight gives agrees with what
 * Draw puts out. Widths are measured in the current font, so UseFont has to come before Wrap. The
 * text and colour setters store their value and request a redraw.
 */
#include "DazeVezuv/static_text_gadget.h"

#include <cstring>

#include "DazeVezuv/dv_assert.h"
#include "DazeVezuv/game_app.h"
#include "DazeVezuv/gadget_memo.h"

namespace {

// A fixed list of characters also takes negative char values, which std::isspace does not allow.
bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

StaticTextGadget::StaticTextGadget(const char* name, const char* text) : Gadget(name) {
  DV_ASSERT(name && std::strlen(name) > 0);
  if (text) SetText(text);
  SetFont("helv11.fnt");
  m_textColour = GadColor{255, 255, 255};
  SetTransparent(true);
}

const char* StaticTextGadget::ClassName() { return "StaticText"; }

bool StaticTextGadget::IsA(const char* className) const {
  return className == ClassName() || Gadget::IsA(className);
}

void StaticTextGadget::SetText(const char* text) {
  DV_ASSERT(text);
  m_text = text;
  m_hasText = true;
  Invalidate();
}

// The casts keep the low eight bits, so 300 becomes 44.
void StaticTextGadget::SetColorRGB(int r, int g, int b) { SetColor(GadColor{uint8_t(r), uint8_t(g), uint8_t(b)}); }

void StaticTextGadget::SetColor(const GadColor& colour) {
  m_textColour = colour;
  Invalidate();
}

void StaticTextGadget::SetBackColor(const GadColor& colour) {
  m_backColour = colour;
  SetTransparent(false);
  Invalidate();
}

void StaticTextGadget::Enable(bool on) {
  Gadget::Enable(on);
  if (GameApp* app = GameApp::App(); app && app->IsGraphicsShown()) app->AddDirtyRect(GetRect());
}

int StaticTextGadget::LineCount() {
  DV_ASSERT(m_hasText);
  UseFont(m_font);
  return Wrap(m_text.c_str(), false);
}

int StaticTextGadget::TextHeight() { return LineCount() * m_font.Height(); }

// The width stays the same, so the line count still holds afterwards. An empty text has no lines
// and gives height 0.
void StaticTextGadget::FitHeight() { SetSize(Width(), TextHeight()); }

void StaticTextGadget::Draw(const GadRect& clip) {
  if (!IsTransparent()) {
    // The qualified call sets the drawing colour. This class's own SetColor would overwrite the
    // text colour and request another redraw from inside Draw.
    Gadget::SetColor(m_backColour);
    FillRect(clip.left, clip.top, clip.right, clip.bottom);
  }
  if (!m_hasText) return;
  Gadget::SetColor(m_textColour);
  UseFont(m_font);
  Wrap(m_text.c_str(), true);
}

// With glyphs 10 wide and a limit of 45, "ab cdef" is measured up to the d, at 50, and breaks at
// the space into "ab" and "cdef". "hello" has no space and is cut into "hell" and "o".
StaticTextGadget::Line StaticTextGadget::BreakLine(const char* start, int limit, const char** next) {
  int w = 0;
  const char* candidate = start;
  const char* p = start;
  const char* brk = nullptr;
  while (w < limit) {
    const char c = *p;
    if (c == '\0' || c == '\n') {
      brk = p;
      break;
    }
    // The last white space seen wins. One at start itself leaves candidate equal to start, which
    // means no break point.
    if (IsWhite(c)) candidate = p;
    w += CharWidth(static_cast<unsigned char>(c));
    ++p;
  }
  if (!brk) {
    // No space, newline or end seen: the word is cut before the last character examined.
    brk = candidate != start ? candidate : (p > start ? p - 1 : start);
    // A gadget narrower than one glyph still takes a character a line, so wrapping ends.
    if (brk == start && *start != '\0' && *start != '\n' && !IsWhite(*start)) brk = start + 1;
  }
  // Drops the white space at the break and at most one newline, so a wrapped line does not begin
  // with blanks, while a second newline in a row still gives an empty line.
  const char* after = brk;
  while (*after != '\0' && *after != '\n' && IsWhite(*after)) ++after;
  if (*after == '\n') ++after;
  *next = after;
  return Line{start, int(brk - start)};
}

int StaticTextGadget::Wrap(const char* text, bool draw) {
  int index = 0;
  const char* p = text;
  while (*p) {
    const char* next = p;
    const Line line = BreakLine(p, Width(), &next);
    if (draw) DrawLine(index, line);
    p = next;
    ++index;
  }
  return index;
}

void StaticTextGadget::DrawLine(int index, const Line& line) {
  const int y = index * m_font.Height();
  const int width = TextWidthN(line.start, line.length);
  int x = 0;
  // In a gadget 100 wide, a line of 40 starts at 30 when centred and at 59 on the right, one
  // column short of the edge.
  switch (m_alignment) {
    case 1:
    case 4:
    case 7:
      x = (Width() - width) / 2;
      break;
    case 2:
    case 5:
    case 8:
      x = Width() - width - 1;
      break;
    default:
      break;
  }
  DrawTextN(x, y, line.start, line.length);
}

void StaticTextGadget::MouseDown(int x, int y, int button) {
  Gadget::MouseDown(x, y, button);
  MouseDownMemo memo(this, x, y, button);
  NotifyParent(&memo);
}

void StaticTextGadget::MouseUp(int x, int y, int button) {
  Gadget::MouseUp(x, y, button);
  MouseUpMemo memo(this, x, y, button);
  NotifyParent(&memo);
}

void StaticTextGadget::MouseMove(int x, int y) {
  Gadget::MouseMove(x, y);
  MouseMoveMemo memo(this, x, y, 1);
  NotifyParent(&memo);
}

void StaticTextGadget::MouseEnter() {
  Gadget::MouseEnter();
  MouseEnterMemo memo(this);
  NotifyParent(&memo);
}

void StaticTextGadget::MouseLeave() {
  Gadget::MouseLeave();
  MouseLeaveMemo memo(this);
  NotifyParent(&memo);
}
