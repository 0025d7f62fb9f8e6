/*
 * Sizes, places and draws a button's help text. The constructor and the font setters only store
 * values, so Layout has to run after them to give the tag its size and position.
 */
#include "DazeVezuv/help_tag.h"

#include "DazeVezuv/button_gadget.h"
#include "DazeVezuv/dv_assert.h"
#include "DazeVezuv/game_app.h"

HelpTag::HelpTag(const char* name, const char* text, Gadget* gadget) : Frame(name), m_owner(gadget) {
  DV_ASSERT(gadget);
  m_font = FontType(1);
  SetBorderColor(GadColor{255, 255, 255});
  SetBackColor(GadColor{0, 0, 0});
  SetBorder(true);
  m_text = text ? text : "";
}

HelpTag::~HelpTag() { ButtonGadget::ForgetHelpTag(this); }

const char* HelpTag::ClassName() { return "HelpTag"; }

bool HelpTag::IsA(const char* className) const { return className == ClassName() || Frame::IsA(className); }

void HelpTag::Draw(const GadRect& clip) {
  Frame::Draw(clip);
  SetColor(GetBorderColor());
  UseFont(m_font);
  DrawText(3, 3, m_text.c_str());
}

void HelpTag::Layout() {
  m_font.Use();
  const int w = TextWidth(m_text.c_str()) + 6;
  const int h = m_font.Height() + 6;
  SetSize(w, h);
  const GadRect owner = m_owner->GetRect();
  int x = owner.left + (m_owner->Width() - w) / 2;
  int y = owner.bottom + 5;
  const GameApp* app = GameApp::App();
  const int screenWidth = app ? app->GetWidth() : 0;
  const int screenHeight = app ? app->GetHeight() : 0;
  // A tag 100 wide, centred on an owner 40 wide at 600, starts at 570; on a screen 640 wide it
  // moves back by 30 to 540. The zero checks come last, so a tag larger than the screen starts at
  // 0.
  if (x + w > screenWidth) x -= x + w - screenWidth;
  if (y + h > screenHeight) y = owner.top - (h + 5);
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  SetPosition(x, y);
}
