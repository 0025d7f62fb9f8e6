/*
 * Keeps a sorted set of keys and shows the selected one through the button's caption. Click builds
 * a PopUp that holds a ListBox with one button row per key, named by the key, and HandleMemo turns
 * the choice of a row back into a selection. m_popUp tells whether a list is open, and CloseList
 * is the one place that clears it. The state drawers let the base button paint first and then lay
 * the field and arrow over it.
 */
#include "DazeVezuv/combo_box.h"

#include <algorithm>
#include <vector>

#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/game_app.h"
#include "DazeVezuv/list_box.h"
#include "DazeVezuv/placement.h"
#include "DazeVezuv/pop_up.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
// A minus counts only with a digit right after it; p[1] is read only when p[0] is '-', so the test
// stays within the string.
bool AtNumber(const char* p) { return IsDigit(p[0]) || (p[0] == '-' && IsDigit(p[1])); }
int DigitsFrom(const char* p) {
  int n = 0;
  while (IsDigit(p[n])) ++n;
  return n;
}

// The pop-up list shows this many rows before it scrolls.
constexpr int kVisibleRows = 9;

}  // namespace

// Each pass steps over what is equal in both texts, and the first difference returns. For "Level
// 2" and "Level 10" the common text ends at the digits, where one digit against two gives 1 - 2 =
// -1.
int NaturalCompare(const char* a, const char* b) {
  for (;;) {
    if (!*a) return *b ? -1 : 0;
    if (!*b) return 1;
    if (!AtNumber(a)) {
      if (AtNumber(b)) return 1;  // numbers sort before other text
      if (*a == *b) {
        ++a;
        ++b;
        continue;
      }
      // Reached with differing characters, such as a tab against a space; if numbers follow the
      // blanks on both sides the numbers decide, so a different kind of blank alone does not.
      const char* sa = a;
      const char* sb = b;
      while (IsBlank(*sa)) ++sa;
      while (IsBlank(*sb)) ++sb;
      if (AtNumber(sa) && AtNumber(sb)) {
        a = sa;
        b = sb;
        continue;
      }
      return static_cast<signed char>(*a) - static_cast<signed char>(*b);
    }
    if (!AtNumber(b)) return -1;
    // The mirrored case needs no test: b still stands at its minus, so the digits or leading zeros
    // of a make one of the results below positive.
    if (*a == '-' && *b != '-') return -1;
    int sign = 1;
    if (*a == '-' && *b == '-') {
      ++a;
      ++b;
      sign = -1;
    }
    // Leading zeros are set aside so that the lengths of the digit runs measure value: "-12"
    // against "-3" leaves 2 and 1 digits, and sign turns 2 - 1 into -1. The zero counts decide
    // only between equal values.
    int za = 0, zb = 0;
    while (*a == '0') ++a, ++za;
    while (*b == '0') ++b, ++zb;
    while (IsDigit(*a) && *a == *b) ++a, ++b;
    if (IsDigit(*a) && IsDigit(*b)) {
      const int da = DigitsFrom(a), db = DigitsFrom(b);
      return da != db ? sign * (da - db) : sign * (*a - *b);
    }
    if (IsDigit(*a)) return sign;
    if (IsDigit(*b)) return -sign;
    if (za != zb) return za - zb;  // more leading zeros sorts later
  }
}

bool NaturalLess(const std::string& a, const std::string& b) { return NaturalCompare(a.c_str(), b.c_str()) < 0; }

// The caption is "" and not null, so the face and the field are drawn even before anything is
// selected.
ComboBox::ComboBox(const char* name, bool plainLook) : ButtonGadget(name, ""), m_plainLook(plainLook ? 1 : 0) {}

ComboBox::~ComboBox() = default;

const char* ComboBox::ClassName() { return "ComboBox"; }

bool ComboBox::IsA(const char* className) const { return className == ClassName() || ButtonGadget::IsA(className); }

void ComboBox::Destroy() {
  CloseList();
  ButtonGadget::Destroy();
}

void ComboBox::CloseList() {
  if (!m_popUp) return;
  m_popUp->Destroy();
  m_popUp = nullptr;
}

void ComboBox::AddItem(const std::string& key) {
  // The key goes in first because SetSelection ignores keys that are not in the set. A key that
  // compares equal to one already present is not added.
  m_items.insert(key);
  if (!m_hasSelection) SetSelection(key, true);
}

void ComboBox::RemoveItem(const std::string& key) {
  auto it = m_items.find(key);
  if (it == m_items.end()) return;
  const bool wasSelected = m_hasSelection && m_selection == key;
  m_items.erase(it);
  if (!wasSelected) return;
  if (!m_items.empty()) {
    m_hasSelection = false;
    SetSelection(*m_items.begin(), true);
  } else {
    m_hasSelection = false;  // the caption stays
    m_selection.clear();
  }
}

void ComboBox::Clear() {
  m_items.clear();
  m_hasSelection = false;
  m_selection.clear();
  SetCaption("");
  Invalidate();
}

void ComboBox::SetSelection(const std::string& key, bool notify) {
  if (!HasItem(key)) return;
  m_selection = key;
  m_hasSelection = true;
  SetCaption(ItemText(key).c_str());
  Invalidate();
  if (notify) {
    ComboSelectMemo memo(this, key.c_str());
    NotifyParent(&memo);
  }
}

void ComboBox::Click(int) {
  CloseList();
  Gadget* root = GetRootGadget();
  GameApp* app = GameApp::App();
  if (!root || !app) return;
  m_popUp = new PopUp(GetName(), this);
  m_popUp->SetBackColor(GetFaceColor());
  m_popUp->SetBorderColor(GetTextColor());
  m_popUp->SetBorder(true);

  auto* list = new ListBox(GetName());
  list->SetSize(Width(), Height());
  list->SetForeColor(GetTextColor());
  list->SetBackColor(GetFaceColor());
  std::vector<ButtonGadget*> rows;
  int maxW = 0, listH = 0;
  for (const std::string& key : m_items) {
    auto* row = new ButtonGadget(key.c_str(), ItemText(key).c_str());
    row->SetBevelWidth(0);
    row->SetFontType(GetFontType());
    row->SetTextAlignment(GetTextAlignment());
    row->SetTextColor(GetTextColor());
    row->SetFaceColor(GetFaceColor());
    row->SizeToContent();
    list->AddItem(row);
    maxW = std::max(maxW, row->Width());
    if (rows.size() < size_t(kVisibleRows)) listH += row->Height();
    rows.push_back(row);
  }
  maxW += 2;
  for (ButtonGadget* row : rows) row->SetSize(maxW, row->Height());
  listH += 2;
  // A widest row of 60 has become 62 and now 83; under a box 100 wide it is raised to 98, and the
  // pop-up's extra 2 bring it level with the box.
  maxW += 21;
  // The list is never narrower than the box it opens under.
  maxW = std::max(maxW, Width() - 2);

  const int x = Left() - root->Left();
  int y = Top() + Height() - root->Top();
  // The list never reaches below the root's bottom edge.
  listH = std::max(0, std::min(listH, root->Height() - y));
  list->SetSize(maxW, listH);
  list->SetPosition(1, 1);
  list->SetVStep(10);
  list->SetHStep(32);
  list->SetVBarWidth(15);
  list->SetHBarHeight(15);
  list->Show(true);
  const int rowW = rows.size() >= size_t(kVisibleRows + 1) ? maxW - 17 : maxW - 6;
  for (ButtonGadget* row : rows) row->SetSize(rowW, row->Height());

  m_popUp->SetSize(maxW + 2, listH + 2);
  // A pop-up that would pass the app's bottom edge goes above the box instead, but never above 0.
  if (y + listH + 2 > app->GetHeight()) y = std::max(0, Top() - root->Top() - (listH + 2));
  m_popUp->SetPosition(x, y);
  m_popUp->AddFirstChild(list);
  m_popUp->Show(true);
}

intptr_t ComboBox::HandleMemo(GadgetMemo* memo) {
  if (memo->IsA(PopDownMemo::ClassName()) && m_popUp && memo->GetGadget() == m_popUp) {
    CloseList();
    return 1;
  }
  if (memo->IsA(ClickMemo::ClassName()) && m_popUp && memo->GetGadget() &&
      memo->GetGadget()->IsA(ListBox::ClassName())) {
    Gadget* item = static_cast<ListBox*>(memo->GetGadget())->GetSelectedItem();
    if (!item) return 0;
    // Copied so that the key outlives the row when CloseList destroys the pop-up.
    const std::string key = item->GetName();
    if (!HasItem(key)) return 0;
    const int button = static_cast<ClickMemo*>(memo)->GetValue();
    SetSelection(key, true);
    CloseList();
    // Sent straight to the parent with the box as its source; the box's own Click() would open the
    // list again.
    ClickMemo click(this, button);
    NotifyParent(&click);
    return 1;
  }
  return ButtonGadget::HandleMemo(memo);
}

void ComboBox::SizeToContent() {
  const FontType& font = GetFontType();
  int w = font.TextWidth("W");
  for (const std::string& key : m_items) w = std::max(w, font.TextWidth(key.c_str()));
  SetSize(w + 2 * GetBevelWidth() + 19, font.LineHeight() + 2 * GetBevelWidth() + 2);
}

void ComboBox::DrawUp(const GadRect& clip) {
  ButtonGadget::DrawUp(clip);
  if (!m_plainLook) DrawFieldAndArrow(false, false);
}

void ComboBox::DrawDown(const GadRect& clip) {
  ButtonGadget::DrawDown(clip);
  if (!m_plainLook) DrawFieldAndArrow(false, true);
}

void ComboBox::DrawHover(const GadRect& clip) {
  ButtonGadget::DrawHover(clip);
  if (!m_plainLook) DrawFieldAndArrow(false, false);
}

void ComboBox::DrawDisabled(const GadRect& clip) {
  ButtonGadget::DrawDisabled(clip);
  if (!m_plainLook) DrawFieldAndArrow(true, false);
}

void ComboBox::DrawFieldAndArrow(bool disabled, bool sunkenArrow) {
  const GadColor face = GetFaceColor(), text = GetTextColor();
  const GadColor mix{uint8_t((text.r + face.r) / 2), uint8_t((text.g + face.g) / 2), uint8_t((text.b + face.b) / 2)};
  const double shade = disabled ? 0.75 : 1.0;
  const int w = Width(), h = Height();
  // A box no wider than high has no arrow and gives the field its full width; at 100 by 20 the
  // field is 80 wide and the arrow 20.
  const int a = h < w ? h : 0;  // the arrow's width
  if (const char* caption = GetCaption()) {
    SetColor(ScaleColor(face, shade));
    FillRect(0, 0, w - a, h);
    UseFont(GetFontType());
    SetColor(ScaleColor(text, shade));
    std::string shown = caption;
    GadRect area(4, 4, w - h - 4, h - 4);
    // The caption stands inside the field's four-pixel margins; one wider than that is cut
    // (measured against the whole field it could run under the arrow).
    const int room = w - a - 8;
    if (TextWidth(caption) > room) {
      // The longest prefix that leaves room for "...", one character shorter.
      const int length = int(shown.size());
      // With 6-pixel characters and a room of 72, n stops at 8 and drops to 7, so the text shown
      // is 60 wide. If nothing fits, only "..." is left.
      int n = 0;
      while (n < length && TextWidth((shown.substr(0, size_t(n) + 1) + "...").c_str()) < room) ++n;
      if (n > 0) --n;
      shown = shown.substr(0, size_t(n)) + "...";
      area = GadRect(4, 4, w - a - 4, h - 4);
    }
    const GadPoint p = PlaceItem(GetTextAlignment(), area, TextWidth(shown.c_str()), GetFontType().Height());
    DrawText(p.x, p.y, shown.c_str());
    DrawBevel(0, 0, w - a, h, ScaleColor(mix, 0.75), ScaleColor(mix, 1.25), 1);
  }
  if (a <= 0) return;
  SetColor(ScaleColor(face, shade));
  FillRect(w - a, 0, w, h);
  SetColor(ScaleColor(text, shade));
  // At height 20 cx is 10 and cy is 6: the lines start at the tip on y = 12 and widen upward to y
  // = 7. While pressed the tip moves one pixel right and two down, as cy counts twice.
  int cx = a - h + h / 2, cy = h / 3;
  if (IsHeld() && IsInside()) {
    ++cx;
    ++cy;
  }
  for (int i = 0; i < h / 3; ++i) DrawLine(w - a + cx - i, 2 * cy - i, w - a + cx + i, 2 * cy - i);
  const GadColor light = ScaleColor(mix, 1.25), dark = ScaleColor(mix, 0.75);
  if (sunkenArrow)
    DrawBevel(w - a, 0, w, h, dark, light, GetBevelWidth());
  else
    DrawBevel(w - a, 0, w, h, light, dark, GetBevelWidth());
}
