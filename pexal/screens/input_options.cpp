/*
 * Lays out the joystick labels and setting boxes and keeps both in step with a GameConfig that
 * belongs to the caller. SetSettings stores the pointer, sets the boxes from the record and then
 * derives the label texts from it. After that a click travels the other way: HandleMemo writes the
 * chosen value into the record and calls WriteLabels, which reads the record and not the boxes.
 * Until a record is set, clicks are ignored.
 */
#include "pexal/screens/input_options.h"

#include <algorithm>

#include "DazeVezuv/debug_printf.h"
#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/static_bitmap.h"
#include "DazeVezuv/static_text_gadget.h"
#include "DazeVezuv/two_state_button.h"

namespace {

constexpr GadColor kGreen{0, 255, 0}, kDarkGreen{12, 25, 5}, kRed{255, 0, 0};
constexpr int kRight = 2, kLeft = 0;  // label alignments

struct LabelPlace {
  const char* name;
  const char* text;  // before the settings are known
  int x, y, alignment;
  const char* classic;  // the action under the classic controls
};
// Row i describes the control with enum value i, and m_labels is filled in the same order. A row
// moved here without its enum entry would make WriteLabels put texts on the wrong control.
constexpr LabelPlace kLabels[InputOptions::kControlCount] = {
    {"hatup", "Hat Up", 117, 35, kRight, "Look Up"},
    {"hatleft", "Hat Left", 106, 48, kRight, "Chassis Left"},
    {"hatright", "Hat Right", 328, 37, kLeft, "Chassis Right"},
    {"hatdown", "Hat Down", 322, 59, kLeft, "Look Down"},
    {"button1", "Button 1", 71, 107, kRight, "Fire Weapon"},
    {"button2", "Button 2", 334, 93, kLeft, "Jump"},
    {"button3", "Button 3", 97, 90, kRight, "Center View"},
    {"button4", "Button 4", 66, 133, kRight, "Look Around"},
    {"twistleft", "Twist Left", 54, 152, kRight, "N/A"},
    {"twistright", "Twist Right", 358, 117, kLeft, "N/A"},
    {"joyforward", "Joystick Forward", 20, 167, kRight, "Move Forward"},
    {"joyleft", "Joystick Left", 25, 239, kRight, "Turn Left"},
    {"joyright", "Joystick Right", 381, 166, kLeft, "Turn Right"},
    {"joyback", "Joystick Down", 372, 239, kLeft, "Move Backward"},
    {"throttleup", "Throttle Up", 5, 271, kRight, "N/A"},
    {"throttledown", "Throttle Down", 83, 418, kRight, "N/A"},
    {"button5", "Button 5", 168, 434, kRight, "N/A"},
    {"button6", "Button 6", 420, 291, kLeft, "N/A"},
    {"button7", "Button 7", 356, 416, kLeft, "N/A"},
    {"button8", "Button 8", 420, 321, kLeft, "N/A"},
};

constexpr const char* kThrottleWarning =
    "Your joystick must have a throttle control for your current settings to be functional.";

// The settings column's left edge: the labels beside the joystick end before it.
constexpr int kColumnX = 480;

// The index of a name is the value stored in the record: "joytwistabsolute" is index 2 and sets
// joyZTwist to 2. The constructor gives these names to the boxes and HandleMemo looks them up, so
// the order of both arrays is part of the stored settings' meaning.
const char* const kTwistNames[3] = {"joytwistoff", "joytwistrelative", "joytwistabsolute"};
const char* const kReverseNames[3] = {"revbehnormal", "revbehbackup", "revbehrevcmd"};

}  // namespace

InputOptions::InputOptions(const char* name) : Frame(name) {
  for (int i = 0; i < kControlCount; ++i) {
    const LabelPlace& p = kLabels[i];
    auto* label = new StaticTextGadget(p.name, p.text);
    // A label's box stops short of the settings column, which would otherwise lose the clicks
    // on its radio buttons to the labels' empty right ends.
    label->SetLocalRect(GadRect(p.x, p.y, std::min(p.x + 120, kColumnX - 4), p.y + 30));
    label->SetFont("fix7x13.fnt");
    label->SetAlignment(p.alignment);
    AddLastChild(label);
    label->FitHeight();
    label->Show(true);
    m_labels[i] = label;
  }
  m_joystick = new StaticBitmap("joystick", "joy4.jpg", false);
  m_joystick->MoveTo(125, 40);
  m_joystick->Show(true);
  AddLastChild(m_joystick);

  // The settings column; y moves down by each gadget's height and a gap. It starts where the
  // labels beside the joystick end, and a caption too wide for the panel in the column's font
  // takes the smaller one: at x 550 in one font the widest were cut at the panel's edge.
  constexpr int kIndent = kColumnX + 20;
  constexpr int kPanelWidth = 756;  // the options screen's panel
  int y = 45;
  // y is captured by reference, so the calls below must stand in the order in which the column is
  // to be read from top to bottom.
  auto title = [this, &y](const char* name, const char* text) {
    auto* t = new StaticTextGadget(name, text);
    t->SetLocalRect(GadRect(kColumnX, y, kColumnX + 250, y + 20));
    t->SetFont("helv13.fnt");
    t->SetColor(kGreen);
    t->Show(true);
    AddLastChild(t);
    y += t->Height();
  };
  // The box is sized to its caption before its width is tested. At x 480 a box wider than 272
  // pixels passes the limit of 752 and is sized again in the smaller font; an indented one at 500
  // has 252 pixels. The position and the step down use the final size.
  auto box = [this, &y](CheckBox* b, int x, int gap) {
    b->SetFont("helv13.fnt");
    b->SetTextColor(kGreen);
    b->SetFaceColor(kDarkGreen);
    b->SizeToContent();
    if (x + b->Width() > kPanelWidth - 4) {
      b->SetFont("helv11.fnt");
      b->SizeToContent();
    }
    b->MoveTo(x, y);
    b->Show(true);
    AddLastChild(b);
    y += b->Height() + gap;
  };
  title("text1", "Joystick Style");
  box(m_styleClassic = new RadioBox("joystyleclassic", "joystyle", "Classic controls"), kColumnX, 2);
  box(m_styleSimulation = new RadioBox("joystylesimucont", "joystyle", "Simulation Controls"), kColumnX, 2);
  box(m_revUpDown = new CheckBox("revupdown", "Reverse Up/Down"), kIndent, 14);
  title("text2", "Joystick Twist/Rudder");
  box(m_twist[0] = new RadioBox(kTwistNames[0], "joytwist", "Off"), kColumnX, 2);
  box(m_twist[1] = new RadioBox(kTwistNames[1], "joytwist", "Turns Chassis (Relative)"), kColumnX, 2);
  box(m_twist[2] = new RadioBox(kTwistNames[2], "joytwist", "Turns Chassis (Absolute)"), kColumnX, 14);
  title("text2", "Reverse Behavior");
  box(m_reverse[0] = new RadioBox(kReverseNames[0], "revbeh", "Normal"), kColumnX, 2);
  box(m_reverse[1] = new RadioBox(kReverseNames[1], "revbeh", "Swap Left/Right when backing up"), kColumnX, 2);
  box(m_reverse[2] = new RadioBox(kReverseNames[2], "revbeh", "Swap Left/Right on reverse command"), kColumnX, 20);
  // The warning takes the place left below the last box and stays empty until WriteLabels finds a
  // style that needs the throttle.
  m_warn = new StaticTextGadget("warn", "");
  m_warn->SetLocalRect(GadRect(kColumnX, y, kColumnX + 180, y + 150));
  m_warn->SetFont("helv13.fnt");
  m_warn->SetColor(kRed);
  m_warn->Show(true);
  AddLastChild(m_warn);
}

bool InputOptions::IsA(const char* className) const { return className == ClassName() || Frame::IsA(className); }

void InputOptions::SetSettings(GameConfig* config) {
  m_config = config;
  // A null record is remembered too, which makes HandleMemo ignore clicks; the boxes and labels
  // keep what they last showed.
  if (!m_config) return;
  SetControls();
  WriteLabels();
}

// Modes 1 and 2 are the same style to the player: both select the simulation box, and 2 means that
// "Reverse Up/Down" is ticked as well. Under mode 0 that box has no meaning and is disabled.
void InputOptions::SetControls() {
  switch (m_config->joyMode) {
    case 0:
      m_styleClassic->Select();
      m_revUpDown->Enable(false);
      break;
    case 1:
    case 2:
      m_styleSimulation->Select();
      m_revUpDown->SetState(m_config->joyMode == 2);
      m_revUpDown->Enable(true);
      break;
    default: break;  // an unknown style selects no box
  }
  // The range tests keep a value outside 0 to 2 from indexing past the three boxes; such a value
  // selects nothing.
  if (m_config->joyZTwist >= 0 && m_config->joyZTwist <= 2) m_twist[m_config->joyZTwist]->Select();
  if (m_config->joyTurnRev >= 0 && m_config->joyTurnRev <= 2) m_reverse[m_config->joyTurnRev]->Select();
}

void InputOptions::WriteLabels() {
  // Starting from the classic texts and an empty warning removes whatever an earlier setting
  // wrote, so the code below has to write only the differences.
  for (int i = 0; i < kControlCount; ++i) m_labels[i]->SetText(kLabels[i].classic);
  m_warn->SetText("");
  // The twist becomes the tens digit and the style the ones digit: twist 2 with mode 1 gives 21,
  // which splits into 2 and 1 again. The 64-bit type keeps the multiplication from overflowing on
  // a wild stored value.
  const int64_t key = int64_t{m_config->joyZTwist} * 10 + m_config->joyMode;
  const int twist = int(key / 10), style = int(key % 10);
  // Keys 0-2, 10-12 and 20-22; anything else keeps the classic texts.
  if (key < 0 || twist > 2 || style > 2) return;
  // Relative and absolute twist differ in the record but get the same two label texts.
  if (twist > 0) {
    m_labels[kTwistLeft]->SetText("Chassis Left");
    m_labels[kTwistRight]->SetText("Chassis Right");
  }
  if (style == 0) return;
  // The second style: the stick looks, the throttle moves.
  m_labels[kHatUp]->SetText("N/A");
  m_labels[kHatDown]->SetText("N/A");
  // Style 2 is the reversed one, so pushing the stick forward then reads "Look Down" and pulling
  // it back "Look Up".
  m_labels[kJoyForward]->SetText(style == 1 ? "Look Up" : "Look Down");
  m_labels[kJoyBack]->SetText(style == 1 ? "Look Down" : "Look Up");
  m_labels[kThrottleUp]->SetText("Move Forward");
  m_labels[kThrottleDown]->SetText("Move Backward");
  m_warn->SetText(kThrottleWarning);
}

intptr_t InputOptions::HandleMemo(GadgetMemo* memo) {
  if (!memo->IsA(ClickMemo::ClassName()) || !m_config) return 0;
  const Gadget* g = memo->GetGadget();
  // A memo without a gadget gets the empty name, which matches none of the names below, and so
  // ends as not handled.
  const char* name = g ? g->GetName() : "";
  auto is = [name](const char* n) { return StrICmp(name, n) == 0; };
  if (is("joystyleclassic")) {
    m_config->joyMode = 0;
    // Clearing the tick along with the mode means that a later change to the simulation style,
    // which stores mode 1, finds the box unticked as mode 1 requires.
    m_revUpDown->SetState(false);
    m_revUpDown->Enable(false);
  } else if (is("joystylesimucont")) {
    m_config->joyMode = 1;
    m_revUpDown->Enable(true);
  } else if (is("revupdown")) {
    m_config->joyMode = m_revUpDown->GetState() ? 2 : 1;
  } else {
    // Twist and reverse boxes share one search because both groups have three entries; the first
    // match stores its index and stops the loop.
    int found = -1;
    for (int i = 0; i < 3 && found < 0; ++i) {
      if (is(kTwistNames[i])) {
        m_config->joyZTwist = i;
        found = i;
      } else if (is(kReverseNames[i])) {
        m_config->joyTurnRev = i;
        found = i;
      }
    }
    // An unknown name leaves before the labels are rewritten and reports the click as not handled.
    if (found < 0) return 0;
  }
  WriteLabels();
  return 1;
}
