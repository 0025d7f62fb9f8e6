/*
 * Keeps an on/off state on top of the push button and draws it in three ways. A click reaches
 * Click, which changes the state through SetState and then hands the value to ButtonGadget::Click,
 * so the report goes out with the new state in place. For the drawn boxes, CheckBox::Draw picks a
 * fill through DrawUp, DrawDown or DrawDisabled, and these end in the virtual DrawMark, the one
 * drawing step that RadioBox replaces. Radio boxes of one group share their selection through
 * RadioGroupMap, keyed by group name.
 */
#include "DazeVezuv/two_state_button.h"

#include <algorithm>

#include "DazeVezuv/radio_group_map.h"

namespace {

// IsA compares pointers, not text, so these arrays are the class identities: ask with the pointer
// that ClassName() returns.
const char kTwoStateButtonClass[] = "TwoStateButton";
const char kCheckBoxClass[] = "CheckBox";
const char kRadioBoxClass[] = "RadioBox";

constexpr GadColor kBoxText{0, 0, 0};
constexpr GadColor kBoxFace{156, 154, 156};

// Where the caption starts: left-aligned captions start over the box, centred ones right of it.
constexpr int kCaptionLeft = 5;
constexpr int kCaptionTop = 3;

}  // namespace

// ---- TwoStateButton ----

TwoStateButton::TwoStateButton(const char* name, const char* caption, const char* upBitmap, const char* downBitmap,
                               const char* hoverBitmap, const char* disabledBitmap)
    : ButtonGadget(name, caption, upBitmap, downBitmap, hoverBitmap, disabledBitmap) {}

const char* TwoStateButton::ClassName() { return kTwoStateButtonClass; }

bool TwoStateButton::IsA(const char* className) const {
  return className == ClassName() || ButtonGadget::IsA(className);
}

void TwoStateButton::SetState(bool on) {
  m_state = on ? 1 : 0;
  SetPressed(on);
  Invalidate();
}

void TwoStateButton::Draw(const GadRect& clip) {
  // Disabled is tested first, so this look does not depend on the state. Dragging out while held
  // makes IsInside() false and brings back the state's own picture.
  if (!IsEnabled())
    DrawDisabled(clip);
  else if (IsHeld() && IsInside())
    GetState() ? DrawUp(clip) : DrawDown(clip);  // the picture flips while held
  else
    GetState() ? DrawDown(clip) : DrawUp(clip);
}

void TwoStateButton::Click(int value) {
  SetState(!GetState());
  ButtonGadget::Click(value);
}

// ---- CheckBox ----

CheckBox::CheckBox(const char* name, const char* caption, const char* upBitmap, const char* downBitmap,
                   const char* hoverBitmap, const char* disabledBitmap)
    : TwoStateButton(name, caption, upBitmap, downBitmap, hoverBitmap, disabledBitmap) {
  SetTextColor(kBoxText);
  SetFaceColor(kBoxFace);
}

const char* CheckBox::ClassName() { return kCheckBoxClass; }

bool CheckBox::IsA(const char* className) const { return className == ClassName() || TwoStateButton::IsA(className); }

// Unlike the two-state button, the fill ignores the state: held gives the mixed colour, otherwise
// the face colour.
void CheckBox::Draw(const GadRect& clip) {
  if (!IsEnabled())
    DrawDisabled(clip);
  else if (IsHeld() && IsInside())
    DrawDown(clip);
  else
    DrawUp(clip);
}

GadColor CheckBox::MixedColor() const {
  const GadColor& f = GetFaceColor();
  const GadColor& t = GetTextColor();
  // With the default colours, face 156, 154, 156 and text 0, 0, 0 give 78, 77, 78.
  auto mix = [](int a, int b) { return uint8_t(std::min(255, (a + b) / 2)); };
  return GadColor{mix(f.r, t.r), mix(f.g, t.g), mix(f.b, t.b)};
}

void CheckBox::DrawUp(const GadRect&) { DrawMark(GetFaceColor()); }
void CheckBox::DrawDown(const GadRect&) { DrawMark(MixedColor()); }
void CheckBox::DrawDisabled(const GadRect&) { DrawMark(MixedColor()); }

void CheckBox::DrawMark(const GadColor& fill) {
  const int h = BoxSize();
  UseFont(GetFontType());
  SetColor(GetFaceColor());
  FillRect(0, 0, Width(), Height());
  // The outline runs from 0 to h on both axes, which is why SizeToContent asks for h + 1 rows.
  SetColor(GetTextColor());
  DrawLine(0, 0, h, 0);
  DrawLine(h, 0, h, h);
  DrawLine(0, h, h, h);
  DrawLine(0, 0, 0, h);
  SetColor(fill);
  FillRect(1, 1, h, h);
  // A disabled check box shows no cross even when it is on.
  if (IsEnabled() && GetState()) {
    // The cross, three pixels thick along each diagonal.
    SetColor(GetTextColor());
    DrawLine(3, 3, h - 3, h - 3);
    DrawLine(3, h - 3, h - 3, 3);
    DrawLine(4, 3, h - 3, h - 4);
    DrawLine(3, 4, h - 4, h - 3);
    DrawLine(h - 4, 3, 3, h - 4);
    DrawLine(h - 3, 4, 4, h - 3);
  }
  // Drawn last, because a left-aligned caption lies over the box and the fill would cover it.
  DrawBoxCaption();
}

void CheckBox::DrawBoxCaption() {
  const char* caption = GetCaption();
  if (!caption) return;
  UseFont(GetFontType());
  const int h = BoxSize();
  const int textWidth = TextWidth(caption);
  int x = kCaptionLeft;
  // The remainder by 3 picks the alignment: 1 and 4 centre, 2 and 5 align right, 0 and 3 left.
  switch (GetTextAlignment() % 3) {
    case 1:
      // Centred text never starts nearer than 5 pixels to the box. With h 16, width 66 and text
      // 40, the centre gives 13, so 21 is used.
      x = std::max(Width() / 2 - textWidth / 2, h + 5);
      break;
    case 2:
      x = Width() - textWidth;
      break;
    default:
      break;
  }
  SetColor(IsEnabled() ? GetTextColor() : MixedColor());
  DrawText(x, kCaptionTop, caption);
}

void CheckBox::SizeToContent() {
  UseFont(GetFontType());
  const char* caption = GetCaption();
  const int h = BoxSize();
  // The 10 covers the gap of 5 before a centred caption and 5 after it: text 40 and h 16 give 66
  // by 17.
  SetSize((caption ? TextWidth(caption) : 0) + h + 10, h + 1);
}

// ---- RadioBox ----

RadioBox::RadioBox(const char* name, const char* groupName, const char* caption, const char* upBitmap,
                   const char* downBitmap, const char* hoverBitmap, const char* disabledBitmap)
    : CheckBox(name, caption, upBitmap, downBitmap, hoverBitmap, disabledBitmap),
      m_groupName(groupName ? groupName : "") {
  SetTextColor(kBoxText);
  SetFaceColor(kBoxFace);
  RadioGroupMap::Add(m_groupName, this);
}

// Built through the normal CheckBox constructor, so a copy starts off and with the default
// colours, whatever the source shows.
RadioBox::RadioBox(const RadioBox& other)
    : CheckBox(other.GetName(), other.GetCaption(), other.GetUpBitmapName(), other.GetDownBitmapName(),
               other.GetHoverBitmapName(), other.GetDisabledBitmapName()),
      m_groupName(other.m_groupName) {}

RadioBox::~RadioBox() {
  // A copy never joined; the group of anyone else is not its to change.
  if (RadioGroupMap::IsMember(m_groupName, this)) RadioGroupMap::Remove(m_groupName, this);
}

const char* RadioBox::ClassName() { return kRadioBoxClass; }

bool RadioBox::IsA(const char* className) const { return className == ClassName() || CheckBox::IsA(className); }

// Use this rather than SetState to turn a radio box on: SetState changes the box alone and leaves
// the group's record as it was.
void RadioBox::Select() {
  RadioBox* current = RadioGroupMap::GetSelected(m_groupName);
  if (current == this) return;
  if (current) current->SetState(false);
  SetState(true);
  RadioGroupMap::SetSelected(m_groupName, this);
}

// Goes past TwoStateButton::Click on purpose, since its toggle would turn a selected box off.
void RadioBox::Click(int value) {
  Select();
  ButtonGadget::Click(value);
}

void RadioBox::DrawMark(const GadColor& fill) {
  const int h = BoxSize();
  UseFont(GetFontType());
  SetColor(GetFaceColor());
  FillRect(0, 0, Width(), Height());
  SetColor(fill);
  FillEllipse(GadRect(1, 1, h, h));
  SetColor(GetTextColor());
  DrawEllipse(GadRect(0, 0, h, h));
  if (GetState()) FillEllipse(GadRect(3, 3, h - 3, h - 3));  // the dot shows also when disabled
  DrawBoxCaption();
}
