/*
 * Drives a push button through two flags, m_inside and m_held, which the mouse handlers set and
 * which Draw and Tick read. The handlers call the base class first, update the flags and tell the
 * parent with memos built on the stack. Draw picks one of four virtual state drawers, and these
 * meet in DrawState, where a picture wins over the painted face. The default sounds, the help
 * tag's look and the one shown tag are shared by all buttons.
 */
#include "DazeVezuv/button_gadget.h"

#include <algorithm>

#include "DazeVezuv/debug_printf.h"
#include "DazeVezuv/gad_bitmap.h"
#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/game_app.h"
#include "DazeVezuv/help_tag.h"
#include "DazeVezuv/placement.h"
#include "DazeVezuv/resource_files.h"
#include "DazeVezuv/static_bitmap.h"
#include "GFX/result.h"
#include "common/audio.h"

namespace {

// The process-wide button settings.
std::string g_defaultClickSound;
std::string g_defaultPressSound;
std::string g_helpFont;
GadColor g_helpFill{64, 64, 64};
GadColor g_helpBorder{255, 255, 255};
HelpTag* g_shownTag = nullptr;
bool g_toldDisabledTodo = false;

// DrawFace paints the left and top edges with the light factor and the right and bottom edges with
// the dark one, so the swapped pair in kDownBevel makes the face look sunken. The disabled pair is
// the up pair times 0.75 (1.25 * 0.75 = 0.9375), the same dimming that DrawFace gives a disabled
// face.
struct BevelFactors {
  double light, dark;
};
// Light and dark bevel factors of the four states.
constexpr BevelFactors kUpBevel{1.25, 0.75};
constexpr BevelFactors kHoverBevel{1.25, 0.75};
constexpr BevelFactors kDownBevel{0.75, 1.25};
constexpr BevelFactors kDisabledBevel{0.9375, 0.5625};

// A picture the button cannot do without: the program stops and says which.
void RequirePicture(const char* name) {
  if (name && !ResourceExists(name))
    GameApp::FatalError("Unable to find the button picture '%s': %s", name, GFX_errorMsg(grBitmapNotFound));
}

void Play(const std::string& sound) {
  if (!sound.empty()) PlaySound(sound.c_str(), 127, 64, 1, 0);
}

}  // namespace

GadColor ScaleColor(const GadColor& c, double factor) {
  // The cap comes before the narrowing to a byte: 240 at 1.25 gives 300 and is held at 255, where
  // a bare cast would wrap to 44.
  auto scale = [factor](uint8_t v) { return uint8_t(std::min(255, int(v * factor))); };
  return GadColor{scale(c.r), scale(c.g), scale(c.b)};
}

ButtonGadget::ButtonGadget(const char* name, const char* caption, const char* upBitmap, const char* downBitmap,
                           const char* hoverBitmap, const char* disabledBitmap)
    : Gadget(name) {
  RequirePicture(upBitmap);
  RequirePicture(downBitmap);
  RequirePicture(hoverBitmap);
  RequirePicture(disabledBitmap);
  if (caption) {
    m_caption = caption;
    m_hasCaption = true;
  }
  m_clickSound = g_defaultClickSound;
  m_pressSound = g_defaultPressSound;
  if (upBitmap) {
    m_up = LoadBitmap(upBitmap, false);
    if (downBitmap) m_down = LoadBitmap(downBitmap, false);
    if (hoverBitmap) m_hover = LoadBitmap(hoverBitmap, false);
    if (disabledBitmap) {
      m_disabled = LoadBitmap(disabledBitmap, false);
    } else if (!g_toldDisabledTodo) {
      g_toldDisabledTodo = true;
      DebugPrintf("%s,%d: __TODO__(\"%s\")\n", __FILE__, __LINE__, "Generate disabled image");
    }
  }
  if (!m_up) m_face = GadColor{128, 128, 128};
  if (m_up)
    SetSize(m_up->Width(), m_up->Height());
  else
    SetSize(10, 10);
  m_font = FontType::FontTypeByName("helv11.fnt");
  m_bevelWidth = 2;
  m_repeatInterval = m_repeatTime = 0;
  m_pressedLook = 0;
}

ButtonGadget::~ButtonGadget() {
  FreeBitmap(&m_up);
  FreeBitmap(&m_down);
  FreeBitmap(&m_hover);
  FreeBitmap(&m_disabled);
}

const char* ButtonGadget::ClassName() { return "Button"; }

bool ButtonGadget::IsA(const char* className) const { return className == ClassName() || Gadget::IsA(className); }

void ButtonGadget::Enable(bool on) {
  Gadget::Enable(on);
  // Enable may run before there is an app or any graphics; the state is then kept and no repaint
  // is asked for.
  if (GameApp* app = GameApp::App(); app && app->IsGraphicsShown()) app->AddDirtyRect(GetRect());
}

// ---- Settings ----

void ButtonGadget::SetStateBitmap(GadBitmap** slot, const char* name) {
  FreeBitmap(slot);
  if (name) *slot = LoadBitmap(name, false);
  Invalidate();
}

const char* ButtonGadget::NameOf(const GadBitmap* bitmap) { return bitmap ? bitmap->GetName() : nullptr; }

void ButtonGadget::SetCaption(const char* text) {
  // Null and empty differ: without pictures, a null caption draws nothing at all, while an empty
  // one still draws the bevelled face.
  m_hasCaption = text != nullptr;
  m_caption = text ? text : "";
  Invalidate();
}

void ButtonGadget::SetFont(const char* fontName) {
  m_font = FontType::FontTypeByName(fontName);
  Invalidate();
}

void ButtonGadget::SetFontType(const FontType& font) {
  m_font = font;
  Invalidate();
}

void ButtonGadget::SetFaceColor(const GadColor& colour) {
  m_face = colour;
  Invalidate();
}

void ButtonGadget::SetTextColor(const GadColor& colour) {
  m_text = colour;
  Invalidate();
}

void ButtonGadget::SetBevelWidth(int n) {
  m_bevelWidth = n;
  Invalidate();
}

void ButtonGadget::SetTextAlignment(int code) {
  m_captionPlacement = code;
  Invalidate();
}

void ButtonGadget::SetPressed(bool on) {
  m_pressedLook = on ? 1 : 0;
  Invalidate();
}

void ButtonGadget::SetDefaultSounds(const char* click, const char* press) {
  g_defaultClickSound = click ? click : "";
  g_defaultPressSound = press ? press : "";
}

void ButtonGadget::SetHelpFont(const char* fontName) { g_helpFont = fontName ? fontName : ""; }
void ButtonGadget::SetHelpFillColor(const GadColor& colour) { g_helpFill = colour; }
void ButtonGadget::SetHelpBorderColor(const GadColor& colour) { g_helpBorder = colour; }
HelpTag* ButtonGadget::ShownHelpTag() { return g_shownTag; }

void ButtonGadget::ForgetHelpTag(HelpTag* tag) {
  if (g_shownTag == tag) g_shownTag = nullptr;
}

void ButtonGadget::DestroyShownTag() {
  if (!g_shownTag) return;
  // The shared pointer is cleared before Destroy, so it never names a tag that is being taken
  // down, and a ForgetHelpTag call from there finds nothing to clear.
  HelpTag* tag = g_shownTag;
  g_shownTag = nullptr;
  tag->Destroy();
}

void ButtonGadget::SizeToContent() {
  if (m_up) {
    SetSize(m_up->Width(), m_up->Height());
  } else if (m_hasCaption) {
    // With a text 40 wide, a line height of 11 and a bevel of 2 this gives 45 by 16.
    SetSize(m_font.TextWidth(m_caption.c_str()) + 2 * m_bevelWidth + 1, m_font.LineHeight() + 2 * m_bevelWidth + 1);
  } else {
    SetSize(16, 16);
  }
}

void ButtonGadget::Click(int value) {
  ClickMemo memo(this, value);
  NotifyParent(&memo);
  m_repeatTime = 0;
}

// ---- Drawing ----

void ButtonGadget::Draw(const GadRect& clip) {
  // A held button whose pointer has been dragged outside falls through to the up look, which shows
  // that a release there will not click.
  if (!IsEnabled())
    DrawDisabled(clip);
  else if (m_inside && m_held)
    DrawDown(clip);
  else if (m_inside)
    DrawHover(clip);
  else
    DrawUp(clip);
}

void ButtonGadget::DrawUp(const GadRect& clip) { DrawState(clip, m_up, kUpBevel.light, kUpBevel.dark); }
void ButtonGadget::DrawDown(const GadRect& clip) { DrawState(clip, m_down, kDownBevel.light, kDownBevel.dark); }
void ButtonGadget::DrawHover(const GadRect& clip) { DrawState(clip, m_hover, kHoverBevel.light, kHoverBevel.dark); }
void ButtonGadget::DrawDisabled(const GadRect& clip) {
  DrawState(clip, m_disabled, kDisabledBevel.light, kDisabledBevel.dark);
}

void ButtonGadget::DrawState(const GadRect& clip, GadBitmap* bitmap, double lightFactor, double darkFactor) {
  // A button over a picture that draws its look has no up picture, only the state pictures
  // that differ from the picture (a disabled look, say).
  if (GadBitmap* shown = bitmap ? bitmap : m_up) {
    StaticBitmap::DrawPlaced(shown, clip, m_captionPlacement, Width(), Height(), m_bitmapsTransparent != 0);
  } else if (m_hasCaption) {
    DrawFace(clip, ScaleColor(m_face, lightFactor), ScaleColor(m_face, darkFactor));
    DrawCaption();
  }
}

void ButtonGadget::DrawFace(const GadRect& clip, const GadColor& light, const GadColor& dark) {
  SetColor(IsEnabled() ? m_face : ScaleColor(m_face, 0.75));
  FillRect(clip.left, clip.top, clip.right, clip.bottom);
  const int w = Width(), h = Height();
  SetColor(light);
  // Ring i lies i pixels inside the edge. On a 20 by 10 button ring 0 runs light from (0,0) to
  // (0,9) and from (1,0) to (19,0); the dark pass comes second and so takes the shared corner
  // (19,0).
  for (int i = 0; i < m_bevelWidth; ++i) {
    DrawLine(i, i, i, h - i - 1);
    DrawLine(i + 1, i, w - i - 1, i);
  }
  SetColor(dark);
  for (int i = 0; i < m_bevelWidth; ++i) {
    DrawLine(w - i - 1, i, w - i - 1, h - i - 1);
    DrawLine(i + 1, h - i - 1, w - i - 1, h - i - 1);
  }
}

void ButtonGadget::DrawCaption() {
  UseFont(m_font);
  SetColor(IsEnabled() ? m_text : ScaleColor(m_text, 0.75));
  const GadRect inner(m_bevelWidth, m_bevelWidth, Width() - m_bevelWidth, Height() - m_bevelWidth);
  GadPoint p = PlaceItem(m_captionPlacement, inner, TextWidth(m_caption.c_str()), m_font.Height());
  if (IsEnabled() && m_inside && m_held) {
    ++p.x;
    ++p.y;
  }
  DrawText(p.x, p.y, m_caption.c_str());
}

// ---- Mouse and repeat ----

void ButtonGadget::MouseDown(int x, int y, int button) {
  Gadget::MouseDown(x, y, button);
  // The press itself says whether the pointer is inside: a click never waits for a motion.
  m_inside = (x >= 0 && x < Width() && y >= 0 && y < Height()) ? 1 : 0;
  // A second mouse button pressed while the first is held makes no new sound.
  if (!m_held) Play(m_pressSound);
  m_held = 1;
  SetPressed(true);
  Invalidate();
  MouseDownMemo memo(this, x, y, button);
  NotifyParent(&memo);
}

void ButtonGadget::MouseUp(int x, int y, int button) {
  Gadget::MouseUp(x, y, button);
  // Needs m_held as the press left it, so it stands before the line that clears it. The release
  // relies on m_inside as the last press, motion, enter or leave set it and does not test x and y.
  if (m_held && m_inside) Play(m_clickSound);
  m_held = 0;
  SetPressed(false);
  Invalidate();
  if (m_inside) Click(button);
  MouseUpMemo memo(this, x, y, button);
  NotifyParent(&memo);
}

void ButtonGadget::MouseMove(int x, int y) {
  Gadget::MouseMove(x, y);
  const uint8_t inside = (x >= 0 && x < Width() && y >= 0 && y < Height()) ? 1 : 0;
  // Compared before m_inside is overwritten, as only a crossing of the edge changes the look.
  const bool changed = inside != m_inside;
  m_inside = inside;
  if (m_held) SetPressed(inside != 0);
  MouseMoveMemo memo(this, x, y, m_held);
  NotifyParent(&memo);
  if (changed) Invalidate();
}

void ButtonGadget::MouseEnter() {
  Gadget::MouseEnter();
  m_inside = 1;
  Invalidate();
  MouseEnterMemo memo(this);
  NotifyParent(&memo);
  if (!HasHelpText()) return;
  // g_shownTag holds one tag, so one left by another button must go before this one takes its
  // place.
  DestroyShownTag();
  Gadget* root = GetRootGadget();
  if (!root) return;
  HelpTag* tag = new HelpTag("helptag", GetHelpText(), this);
  root->AddFirstChild(tag);
  tag->MoveTo(275, 0);
  if (!g_helpFont.empty()) tag->SetFont(g_helpFont.c_str());
  tag->SetBorderColor(g_helpBorder);
  tag->SetBackColor(g_helpFill);
  tag->Layout();
  tag->Show(true);
  g_shownTag = tag;
}

void ButtonGadget::MouseLeave() {
  Gadget::MouseLeave();
  // m_held stays set, so coming back with the button still down shows the down look again and lets
  // Tick go on repeating.
  m_inside = 0;
  Invalidate();
  MouseLeaveMemo memo(this);
  NotifyParent(&memo);
  if (HasHelpText()) DestroyShownTag();
}

void ButtonGadget::Tick(uint32_t ms) {
  // An interval of 0 turns repeating off and must not reach the loop, which would never end.
  if (m_repeatInterval == 0 || !IsEnabled() || !m_inside || !m_held) return;
  m_repeatTime += int(ms);
  // A late tick sends each click it owes and keeps the rest: with interval 100, time 30 and ms 250
  // the sum of 280 gives two clicks and leaves 80. The memo is sent directly because Click() would
  // set m_repeatTime to 0 under the loop.
  while (m_repeatTime >= m_repeatInterval) {
    ClickMemo memo(this, 1);
    NotifyParent(&memo);
    m_repeatTime -= m_repeatInterval;
  }
}
