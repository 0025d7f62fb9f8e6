// The options screen and its panels over fake device lists and test card files: the video
// choices' cascade (first run, the Glide entry, a saved mode the device lacks, a device with no
// usable mode, a card disabling fog, no "hires.qpk"), the joystick labels for every setting,
// the tabs, and "back" writing game.cfg (or keeping the old one and saying so).
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "DazeVezuv/combo_box.h"
#include "DazeVezuv/radio_group_map.h"
#include "DazeVezuv/static_text_gadget.h"
#include "DazeVezuv/tab_bar.h"
#include "DazeVezuv/two_state_button.h"
#include "pexal/device_list.h"
#include "platform/win32/present.h"
#include "pexal/gadget_message_box.h"
#include "pexal/quarn_screen.h"
#include "pexal/screen_frame.h"
#include "pexal/screens/input_options.h"
#include "pexal/screens/options_screen.h"
#include "pexal/screens/sound_options.h"
#include "pexal/screens/video_options.h"

namespace {

namespace fs = std::filesystem;

// Runs the options screen and its panels over a made-up device list and card file, and compares
// what the controls show with what the GameConfig record holds. The panel tests hand a record to a
// panel by pointer and read the choices back from it. The screen tests enter the whole screen,
// where the record outlives each panel as tabs change and is written to game.cfg on the way out.
// Device list and card files must be in place before a panel or the screen opens, because the
// choices are worked out from them at that moment.
struct Mode {
  int w, h, bits;
};

// Builds a device with a label for each mode, the text the resolution box offers: {800, 600, 16}
// becomes "800x600 16bit color".
DeviceRecord Device(const char* name, bool is3D, std::vector<Mode> modes = {}) {
  DeviceRecord r;
  r.name = name;
  r.is3D = is3D;
  for (const Mode& m : modes)
    r.modes.push_back({m.w, m.h, m.bits, std::to_string(m.w) + "x" + std::to_string(m.h) + " " +
                                             std::to_string(m.bits) + "bit color"});
  return r;
}

// Only two of these can be offered: 640x480 is 8-bit here and 1024x768 is 32-bit. The device names
// 800x600 before 512x384 while the box shows them the other way round, so the tests can tell the
// two orders apart.
const std::vector<Mode> kCardModes = {{640, 480, 8}, {800, 600, 16}, {1024, 768, 32}, {512, 384, 16}};

// ENUM is the number expected in chipSet, 1 or 7. Plain Card must stay first, because with no card
// saved the first one listed is taken.
const char kCards[] =
    "NEW_CARD\nNAME Plain Card\nENUM 1\nDEFAULT_HIRESTEXTURES TRUE\nDEFAULT_FOG TRUE\nEND_CARD\n"
    "NEW_CARD\nNAME Foggy Card\nENUM 7\nDEFAULT_FOG FALSE\nDISABLE_FOG TRUE\nDEFAULT_8BITTEXTURES TRUE\n"
    "END_CARD\n";

class Options : public pexaltest::QuarnScreen {
 protected:
  void SetUp() override {
    QuarnScreen::SetUp();
    saved = DeviceList;
    // Only the second device is 3D, so a first run is expected to settle on index 1.
    DeviceList = {Device("Primary display", false), Device("Walker 3D card", true, kCardModes)};
  }
  // DeviceList is global; without this the made-up devices would leak into later tests of the same
  // process.
  void TearDown() override {
    DeviceList = saved;
    QuarnScreen::TearDown();
  }
  // The test's own files in the current directory, found before the game's archives.
  void Files(const char* cards, bool hires) {
    // A null pointer writes no card file. The files are written before the directory is logged, so
    // call this before opening a panel.
    if (cards) testsupport::WriteFile("vidcards.dat", cards);
    if (hires) testsupport::WriteFile("hires.qpk", "QPK2");
    ASSERT_GE(QPKAPI::LogCurrentDir(), 0);
  }
  // The panel works on the caller's record through the pointer, so a test sees each choice in
  // config at once. SetSettings comes last, and the boxes can be checked as soon as this returns.
  VideoOptions* Video(GameConfig& config) {
    auto* panel = new VideoOptions("videooptions");
    Root().AddLastChild(panel);
    panel->SetLocalRect(GadRect(20, 40, 776, 526));
    panel->Show(true);
    panel->SetSettings(&config);
    return panel;
  }
  // As wide as the panel on the real screen, from 20 to 776, so the caption test measures against
  // the true right edge.
  InputOptions* Joystick(GameConfig& config) {
    auto* panel = new InputOptions("inputoptions");
    Root().AddLastChild(panel);
    panel->SetLocalRect(GadRect(20, 40, 776, 526));
    panel->Show(true);
    panel->SetSettings(&config);
    return panel;
  }
  static std::vector<std::string> Items(const ComboBox* box) {
    return std::vector<std::string>(box->GetItems().begin(), box->GetItems().end());
  }
  // The cast is unchecked: T must be the class the panel created under that name. An unknown name
  // gives null.
  template <class T>
  static T* Child(Gadget* panel, const char* name) {
    return static_cast<T*>(panel->FindChild(name));
  }
  // Sends one event: 'd' presses, 'u' releases, 'm' moves. Another letter does nothing.
  static void Mouse(char kind, int x, int y) {
    GFX_event e{};
    e.x = x;
    e.y = y;
    e.message = 1;
    if (kind == 'd') GameApp::OnMouseDown(&e);
    if (kind == 'u') GameApp::OnMouseUp(&e);
    if (kind == 'm') GameApp::OnMouseMove(&e);
  }
  static void Click(int x, int y) {
    Mouse('m', x, y);
    Mouse('d', x, y);
    Mouse('u', x, y);
  }
  // Aims 4 pixels inside the left edge at half height, so the hit does not depend on how long the
  // caption is.
  static void ClickOn(const Gadget* g) { Click(g->Left() + 4, (g->GetRect().top + g->GetRect().bottom) / 2); }
  // The device list as it was before the test, put back in TearDown.
  std::vector<DeviceRecord> saved;
};

TEST_F(Options, TheDefaultDeviceIsTheIndexedOneOrForNoneTheLastCardOfTheKnownMakes) {
  // Both "VOODOO Rush" and "x 3dfx y" count as known makes, whatever the case and the place in the
  // name. The later one wins although it is no 3D device.
  DeviceList = {Device("Primary display", false), Device("VOODOO Rush", true), Device("x 3dfx y", false),
                Device("Glide 3.0", true)};
  // Only -1 asks for the search by make. One past the end, another negative and the extremes of
  // the range all give an empty name.
  struct Case {
    int32_t index;
    const char* name;
  } cases[] = {{-1, "x 3dfx y"}, {0, "Primary display"}, {3, "Glide 3.0"}, {4, ""},
               {-2, ""},         {INT_MAX, ""},          {INT_MIN, ""}};
  for (const Case& c : cases) EXPECT_EQ(VideoOptions::DefaultDeviceName(c.index), c.name) << c.index;
  DeviceList = {Device("Primary display", false)};
  EXPECT_EQ(VideoOptions::DefaultDeviceName(-1), "");
}

// A first run (no saved device matches) shows a device, its resolutions and a mode, and the
// record holds them: the last 3D device of the known makes, else the list's first 3D device.
TEST_F(Options, FirstRunChoosesAKnownMakeElseTheFirstThreeDDevice) {
  Files(kCards, true);
  // Each row gives the devices and the saved index, then what is expected. The mode is a number
  // among four fixed sizes, not a place in the box: 0 is 512x384, 1 is 640x400, 2 is 640x480 and 3
  // is 800x600. The mode taken is the first usable one in the device's own order, so the Walker
  // card gets 3 although its box begins with 512x384.
  struct Case {
    const char* name;
    std::vector<DeviceRecord> devices;
    int32_t savedDevice;
    std::vector<std::string> drivers;
    int32_t device;
    std::vector<std::string> resolutions;
    int32_t mode;
  } cases[] = {
      {"no known make", {Device("Primary display", false), Device("Walker 3D card", true, kCardModes)}, -1,
       {"Walker 3D card"}, 1, {"512x384 16bit color", "800x600 16bit color"}, 3},
      {"a known make",
       {Device("Voodoo Rush", true, {{640, 480, 16}, {800, 600, 16}}), Device("Primary display", false)}, -1,
       {"Voodoo Rush"}, 0, {"640x480 16bit color", "800x600 16bit color"}, 2},
      {"the last match is no 3D card",
       {Device("Voodoo Rush", true, {{640, 480, 16}}), Device("3Dfx display", false)}, -1, {"Voodoo Rush"}, 0,
       {"640x480 16bit color"}, 2},
      {"a saved device that is gone",
       {Device("Primary display", false), Device("Walker 3D card", true, kCardModes)}, 7, {"Walker 3D card"}, 1,
       {"512x384 16bit color", "800x600 16bit color"}, 3},
  };
  for (const Case& c : cases) {
    DeviceList = c.devices;
    GameConfig config;
    // The value 7 in the last row lies past a list of two and must act like -1.
    config.device = c.savedDevice;
    VideoOptions* panel = Video(config);
    EXPECT_EQ(Items(panel->GetDrivers()), c.drivers) << c.name;
    EXPECT_EQ(panel->GetDrivers()->GetSelection(), c.drivers[0]) << c.name;
    EXPECT_EQ(config.device, c.device) << c.name;
    EXPECT_EQ(Items(panel->GetResolutions()), c.resolutions) << c.name;
    EXPECT_EQ(config.mode, c.mode) << c.name;
    // Ties the number in the record to the text in the box, so the two cannot drift apart.
    EXPECT_EQ(panel->GetResolutions()->GetSelection(), panel->ModeName(config.mode)) << c.name;
    EXPECT_TRUE(config.rerado3D) << c.name;
    panel->Destroy();
  }
}

// Beside the display's Rerado3D device, a first run keeps to the Glide entry; the display's
// device is the player's choice, and choosing it takes the Rerado3D path.
TEST_F(Options, FirstRunKeepsTheGlideEntryAndTheDisplaysDeviceCanBeChosen) {
  Files(kCards, true);
  DeviceList = {Device("Primary display", true, kCardModes), Device("Glide 3.0", true, kCardModes)};
  GameConfig config;
  VideoOptions* panel = Video(config);
  // The box's order is not the device list's order: "Glide 3.0" stands first here but has index 1.
  // The record keeps the index.
  EXPECT_EQ(Items(panel->GetDrivers()), (std::vector<std::string>{"Glide 3.0", "Primary display"}));
  EXPECT_EQ(panel->GetDrivers()->GetSelection(), "Glide 3.0");
  EXPECT_EQ(config.device, 1);
  EXPECT_FALSE(config.rerado3D);
  // Choosing by name must lead back to index 0 and switch the renderer flag with it.
  panel->GetDrivers()->SetSelection("Primary display", true);
  EXPECT_EQ(config.device, 0);
  EXPECT_TRUE(config.rerado3D);
  panel->Destroy();
  // Shown again with that choice saved, it stays chosen.
  panel = Video(config);
  EXPECT_EQ(panel->GetDrivers()->GetSelection(), "Primary display");
  EXPECT_TRUE(config.rerado3D);
  panel->Destroy();
}

TEST_F(Options, DevicesDecideTheRendererAndTheResolutionsOffered) {
  Files(kCards, true);
  DeviceList = {Device("Walker 3D card", true, kCardModes), Device("Glide 3.0", true, kCardModes)};
  GameConfig config;
  // A saved index that is valid is kept, so this is not treated as a first run.
  config.device = 1;
  config.mode = 3;
  VideoOptions* panel = Video(config);
  // The Glide entry offers the four fixed modes; 800x600 is among them, so Mode stays 3.
  EXPECT_EQ(panel->GetDrivers()->GetSelection(), "Glide 3.0");
  EXPECT_FALSE(config.rerado3D);
  // The card's own modes hold no 640x400, and 640x480 only in 8-bit, yet both are offered: the
  // Glide entry does not go by the device's mode list.
  EXPECT_EQ(Items(panel->GetResolutions()),
            (std::vector<std::string>{"512x384 16bit color", "640x400 16bit color", "640x480 16bit color",
                                      "800x600 16bit color"}));
  EXPECT_EQ(config.mode, 3);
  EXPECT_EQ(config.resolutionName, "800x600 16bit color");
  // Choosing the card: only its 16-bit modes of the four sizes.
  panel->GetDrivers()->SetSelection("Walker 3D card", true);
  EXPECT_EQ(config.device, 0);
  EXPECT_TRUE(config.rerado3D);
  EXPECT_EQ(Items(panel->GetResolutions()), (std::vector<std::string>{"512x384 16bit color", "800x600 16bit color"}));
  // 800x600 is offered by both devices, so the change of device leaves the mode alone.
  EXPECT_EQ(config.mode, 3);
  panel->GetResolutions()->SetSelection("512x384 16bit color", true);
  EXPECT_EQ(config.mode, 0);
}

TEST_F(Options, ASavedModeTheDeviceLacksGivesWayToItsFirstModeAndNoModeKeepsIt) {
  Files(kCards, true);
  // In the first row 1024x768 is passed over, being none of the four sizes, and 640x400 gives 1.
  // In the second, 640x480 is the device's first and wins over the smaller 512x384. In the third
  // all modes are 32-bit, so nothing is shown and the saved 3 stays.
  struct Case {
    const char* name;
    std::vector<Mode> modes;
    int32_t mode;
    std::string shown;
  } cases[] = {
      {"first offered is 640x400", {{1024, 768, 16}, {640, 400, 16}, {640, 480, 16}}, 1, "640x400 16bit color"},
      {"first offered is 640x480", {{640, 480, 16}, {512, 384, 16}}, 2, "640x480 16bit color"},
      {"no usable mode", {{1024, 768, 32}, {800, 600, 32}}, 3, ""},
  };
  for (const Case& c : cases) {
    DeviceList = {Device("Walker 3D card", true, c.modes)};
    GameConfig config;
    config.device = 0;
    config.mode = 3;
    VideoOptions* panel = Video(config);
    // The device is kept even when it offers no usable mode.
    EXPECT_EQ(config.device, 0) << c.name;
    EXPECT_EQ(config.mode, c.mode) << c.name;
    EXPECT_EQ(panel->GetResolutions()->GetSelection(), c.shown) << c.name;
    panel->Destroy();
  }
}

TEST_F(Options, CardsShowTheirDefaultsAndGreyWhatTheyCannotUse) {
  Files(kCards, true);
  GameConfig config;
  config.videoCard = "Plain Card";
  VideoOptions* panel = Video(config);
  EXPECT_EQ(panel->GetCards()->GetSelection(), "Plain Card");
  // Found by looking up the saved name in the card file, where Plain Card has ENUM 1.
  EXPECT_EQ(config.chipSet, 1);
  auto* fog = Child<CheckBox>(panel, "fog");
  EXPECT_TRUE(fog->GetState());
  EXPECT_TRUE(fog->IsEnabled());
  // The foggy card: the box is greyed and shows the card's default, and the record takes it
  // (what the panel shows is what is saved).
  panel->GetCards()->SetSelection("Foggy Card", true);
  EXPECT_EQ(config.videoCard, "Foggy Card");
  EXPECT_EQ(config.chipSet, 7);
  EXPECT_FALSE(fog->IsEnabled());
  EXPECT_FALSE(fog->GetState());
  EXPECT_FALSE(config.fog);
  EXPECT_EQ(RadioGroupMap::GetSelected("texturepixeldepth"), Child<RadioBox>(panel, "8bittextures"));
  EXPECT_TRUE(config.eightBitTextures);
  // Foggy Card names no default for high resolution and ends up with low, though the archive is
  // there.
  EXPECT_EQ(RadioGroupMap::GetSelected("texture"), Child<RadioBox>(panel, "lorestextures"));
  EXPECT_FALSE(config.hiresTextures);
  // Every box the card sets shows the record's value.
  for (const auto& [name, field] : {std::pair{"fog", &GameConfig::fog}, {"dynamiclighting", &GameConfig::dynamicLighting},
                                    {"skydome", &GameConfig::skyDome}, {"filter", &GameConfig::filter},
                                    {"glow", &GameConfig::glow}, {"detailmap", &GameConfig::detailMap}})
    EXPECT_EQ(Child<CheckBox>(panel, name)->GetState(), config.*field) << name;
  // Clicking a box changes the record.
  ClickOn(Child<CheckBox>(panel, "glow"));
  // The box was on, so one click turns it off in the record too.
  EXPECT_FALSE(config.glow);
  ClickOn(Child<RadioBox>(panel, "16bittextures"));
  EXPECT_FALSE(config.eightBitTextures);
  // This button is selected already; a second click must not clear it, as it would a check box.
  ClickOn(Child<RadioBox>(panel, "lorestextures"));
  EXPECT_FALSE(config.hiresTextures);
  EXPECT_EQ(RadioGroupMap::GetSelected("texture"), Child<RadioBox>(panel, "lorestextures"));
  panel->Destroy();

  // Opening with a saved card shows the saved options, not the card's defaults.
  GameConfig own;
  // Both values go against Plain Card's defaults, which are TRUE for fog and high resolution, so a
  // default applied on opening would show.
  own.videoCard = "Plain Card";
  own.fog = false;
  own.hiresTextures = false;
  panel = Video(own);
  EXPECT_FALSE(own.fog);
  EXPECT_FALSE(Child<CheckBox>(panel, "fog")->GetState());
  EXPECT_FALSE(own.hiresTextures);
  EXPECT_EQ(RadioGroupMap::GetSelected("texture"), Child<RadioBox>(panel, "lorestextures"));
  panel->Destroy();

  // A saved card that is not listed stays in the record.
  GameConfig gone;
  gone.videoCard = "Gone Card";
  panel = Video(gone);
  EXPECT_EQ(gone.videoCard, "Gone Card");
  // No section of the card file matches the name, so there is no ENUM to take and the chip set is
  // 0.
  EXPECT_EQ(gone.chipSet, 0);
}

TEST_F(Options, WithoutTheHighResolutionArchiveLowResolutionIsForced) {
  Files(kCards, false);
  GameConfig config;
  config.videoCard = "Plain Card";  // a card whose default is high resolution
  VideoOptions* panel = Video(config);
  EXPECT_TRUE(panel->IsHiresMissing());
  // The missing archive outweighs the card's default, and the record itself is changed, not just
  // the display.
  EXPECT_FALSE(config.hiresTextures);
  EXPECT_FALSE(Child<RadioBox>(panel, "hirestextures")->IsEnabled());
  // The selected button is greyed as well, since there is nothing left to choose.
  EXPECT_FALSE(Child<RadioBox>(panel, "lorestextures")->IsEnabled());
  EXPECT_EQ(RadioGroupMap::GetSelected("texture"), Child<RadioBox>(panel, "lorestextures"));
}

TEST_F(Options, JoystickLabelsForEverySetting) {
  // Modes 1 and 2 put looking on the stick and moving on the throttle, free the hat, and show the
  // warning; 2 is 1 with up and down swapped. Twist 1 and 2 give the same labels. A mode or twist
  // outside 0 to 2 falls back to the labels of 0.
  struct Case {
    int32_t twist, mode;
    const char *hatUp, *forward, *back, *throttleUp, *twistLeft;
    bool warning;
  } cases[] = {
      {0, 0, "Look Up", "Move Forward", "Move Backward", "N/A", "N/A", false},
      {0, 1, "N/A", "Look Up", "Look Down", "Move Forward", "N/A", true},
      {0, 2, "N/A", "Look Down", "Look Up", "Move Forward", "N/A", true},
      {1, 0, "Look Up", "Move Forward", "Move Backward", "N/A", "Chassis Left", false},
      {2, 0, "Look Up", "Move Forward", "Move Backward", "N/A", "Chassis Left", false},
      {1, 1, "N/A", "Look Up", "Look Down", "Move Forward", "Chassis Left", true},
      {2, 1, "N/A", "Look Up", "Look Down", "Move Forward", "Chassis Left", true},
      {1, 2, "N/A", "Look Down", "Look Up", "Move Forward", "Chassis Left", true},
      {2, 2, "N/A", "Look Down", "Look Up", "Move Forward", "Chassis Left", true},
      {0, 3, "Look Up", "Move Forward", "Move Backward", "N/A", "N/A", false},  // key 3
      {3, 0, "Look Up", "Move Forward", "Move Backward", "N/A", "N/A", false},  // key 30
      {0, -1, "Look Up", "Move Forward", "Move Backward", "N/A", "N/A", false},
  };
  for (const Case& c : cases) {
    GameConfig config;
    config.joyZTwist = c.twist;
    config.joyMode = c.mode;
    InputOptions* panel = Joystick(config);
    const std::string key = std::to_string(c.twist) + "/" + std::to_string(c.mode);
    auto text = [panel](int control) { return std::string(panel->GetLabel(control)->GetText()); };
    EXPECT_EQ(text(InputOptions::kHatUp), c.hatUp) << key;
    // The opposite direction has no column of its own: it is "N/A" exactly when its partner is,
    // else the counterpart text. The throttle and the twist below follow the same rule.
    EXPECT_EQ(text(InputOptions::kHatDown), std::string(c.hatUp) == "N/A" ? "N/A" : "Look Down") << key;
    EXPECT_EQ(text(InputOptions::kJoyForward), c.forward) << key;
    EXPECT_EQ(text(InputOptions::kJoyBack), c.back) << key;
    EXPECT_EQ(text(InputOptions::kThrottleUp), c.throttleUp) << key;
    EXPECT_EQ(text(InputOptions::kThrottleDown), std::string(c.throttleUp) == "N/A" ? "N/A" : "Move Backward") << key;
    EXPECT_EQ(text(InputOptions::kTwistLeft), c.twistLeft) << key;
    EXPECT_EQ(text(InputOptions::kTwistRight), std::string(c.twistLeft) == "N/A" ? "N/A" : "Chassis Right") << key;
    EXPECT_EQ(text(InputOptions::kButton1), "Fire Weapon") << key;
    EXPECT_EQ(text(InputOptions::kButton8), "N/A") << key;
    // The warning must be empty exactly when the row expects none, hence the negation.
    EXPECT_EQ(std::string(panel->GetWarning()->GetText()).empty(), !c.warning) << key;
    panel->Destroy();
  }
}

// Every setting of the joystick panel shows its whole caption inside the panel (the widest
// ones were cut at its right edge: "Turns Chassis (Relative", "Swap Left/Right when ba").
TEST_F(Options, JoystickSettingsFitInsideThePanel) {
  GameConfig config;
  InputOptions* panel = Joystick(config);
  for (Gadget* g = panel->FirstChild(); g; g = g->NextSibling()) {
    // Children that are not check boxes, such as the labels, are passed over.
    if (!g->IsA(CheckBox::ClassName())) continue;
    // Two pixels are kept free at the edge: with the panel ending at 776, a caption may reach 774.
    EXPECT_LE(g->GetRect().right, panel->GetRect().right - 2) << g->GetName() << " from " << g->GetRect().left << " to " << g->GetRect().right;
  }
}

TEST_F(Options, JoystickStyleClicksAndAStoredStyleOfThree) {
  GameConfig stored;
  // No button stands for a stored 3, so none of the style group is selected, while the labels read
  // as in the classic style.
  stored.joyMode = 3;
  stored.joyTurnRev = 1;
  InputOptions* panel = Joystick(stored);
  EXPECT_EQ(RadioGroupMap::GetSelected("joystyle"), nullptr);
  EXPECT_EQ(RadioGroupMap::GetSelected("revbeh"), Child<RadioBox>(panel, "revbehbackup"));
  EXPECT_STREQ(panel->GetLabel(InputOptions::kJoyForward)->GetText(), "Move Forward");
  panel->Destroy();

  GameConfig config;
  panel = Joystick(config);
  auto* rev = Child<CheckBox>(panel, "revupdown");
  // The swap box has a meaning only in the other style, so classic greys it.
  EXPECT_FALSE(rev->IsEnabled());
  EXPECT_EQ(RadioGroupMap::GetSelected("joystyle"), Child<RadioBox>(panel, "joystyleclassic"));
  // The record holds style and swap in one number: 0 is classic, 1 the other style, and 2 that
  // style with the swap box ticked.
  ClickOn(Child<RadioBox>(panel, "joystylesimucont"));
  EXPECT_EQ(config.joyMode, 1);
  EXPECT_TRUE(rev->IsEnabled());
  EXPECT_FALSE(rev->GetState());
  EXPECT_STREQ(panel->GetLabel(InputOptions::kJoyForward)->GetText(), "Look Up");
  EXPECT_STRNE(panel->GetWarning()->GetText(), "");
  ClickOn(rev);
  EXPECT_EQ(config.joyMode, 2);
  EXPECT_STREQ(panel->GetLabel(InputOptions::kJoyForward)->GetText(), "Look Down");
  EXPECT_STREQ(panel->GetLabel(InputOptions::kJoyBack)->GetText(), "Look Up");
  ClickOn(Child<RadioBox>(panel, "joytwistabsolute"));
  EXPECT_EQ(config.joyZTwist, 2);
  EXPECT_STREQ(panel->GetLabel(InputOptions::kTwistRight)->GetText(), "Chassis Right");
  ClickOn(Child<RadioBox>(panel, "revbehrevcmd"));
  EXPECT_EQ(config.joyTurnRev, 2);
  // Going back from 2 must clear the swap box as well as grey it, and take the warning away.
  ClickOn(Child<RadioBox>(panel, "joystyleclassic"));
  EXPECT_EQ(config.joyMode, 0);
  EXPECT_FALSE(rev->IsEnabled());
  EXPECT_FALSE(rev->GetState());
  EXPECT_STREQ(panel->GetWarning()->GetText(), "");
}

// Adds the whole screen to the fixture. Its tests click at screen positions, so they depend on the
// 800 by 600 layout.
class OptionsScreenTest : public Options {
 protected:
  OptionsScreen* Enter() {
    // From the main screen before its first tick, which would show the first-run box.
    Root().GoToScreen(QuarnRoot::kMainScreen);
    // Entered from the main screen, which is therefore the state that "back" returns to.
    Root().GoToScreen(QuarnRoot::kOptions);
    Frame();
    return static_cast<OptionsScreen*>(Root().FindChild("OptionsScreen"));
  }
  // The middle of a tab's label on the screen.
  static GadPoint TabPoint(OptionsScreen* screen, int tab) {
    // TabLeft counts from the list's own left edge, so the list's position is added to get a point
    // on the screen.
    TabList* list = screen->GetTabBar()->GetList();
    return GadPoint{list->Left() + list->TabLeft(tab) + list->Height() + 3, list->Top() + list->Height() / 2};
  }
  // Ten pixels inside the "back" button from 690, 544.
  static constexpr int kBackX = 690 + 10, kBackY = 544 + 10;
};

TEST_F(OptionsScreenTest, TheScreenShowsTheVideoTabAndBackWritesGameCfg) {
  Files(kCards, false);
  OptionsScreen* screen = Enter();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->GetReturnState(), QuarnRoot::kMainScreen);
  EXPECT_EQ(screen->GetTabBar()->GetSelected(), 0);
  ASSERT_NE(screen->GetVideoPanel(), nullptr);
  EXPECT_EQ(screen->GetJoystickPanel(), nullptr);
  const GadRect tabs = screen->GetTabBar()->GetRect();
  EXPECT_EQ(tabs.left, 20);
  EXPECT_EQ(tabs.top, 45);
  EXPECT_EQ(tabs.right, 776);
  EXPECT_EQ(screen->GetVideoPanel()->GetRect(), GadRect(20, 22 + (tabs.bottom - tabs.top), 776, 526));
  // Nothing was changed, yet the choices made on opening are saved.
  Click(kBackX, kBackY);
  EXPECT_EQ(Root().CurrentState(), QuarnRoot::kMainScreen);
  // No card saved: the card the box shows (the first the file lists) is saved with its chip
  // set; no device of a known make, so the first 3D device (index 1) and its first offered mode
  // (800x600); no "hires.qpk" here, so low-resolution textures.
  EXPECT_EQ(testsupport::ReadFile("game.cfg"),
            "AutoHeadTracking 0\r\nHiresTextures 0\r\nFog 1\r\n8bitTextures 0\r\nDynamicLighting 1\r\n"
            "SkyDome 1\r\nRerado3D 1\r\nFilter 1\r\nGlow 1\r\nDetailMap 1\r\nFullScreen 1\r\nChipSet 1\r\n"
            "Device 1\r\nMode 3\r\nJoyMode 0\r\nJoy_ZTwist 0\r\nJoy_TurnRev 0\r\nVideoCard Plain Card\r\n");
}

TEST_F(OptionsScreenTest, TabsSwitchPanelsAndChoicesSurviveTheSwitch) {
  Files(kCards, true);
  // Lower-case keys and bare line feeds must be read too, though the screen itself writes neither.
  testsupport::WriteFile("game.cfg", "device 1\nmode 0\nvideocard Plain Card\n");
  OptionsScreen* screen = Enter();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->Config().chipSet, 1);
  EXPECT_EQ(screen->Config().mode, 0);
  ClickOn(Child<CheckBox>(screen->GetVideoPanel(), "fog"));
  EXPECT_FALSE(screen->Config().fog);
  const GadPoint joystick = TabPoint(screen, 1);
  Click(joystick.x, joystick.y);
  EXPECT_EQ(screen->GetTabBar()->GetSelected(), 1);
  // The panel is gone with its controls, so what was chosen on it survives only in the screen's
  // record.
  EXPECT_EQ(screen->GetVideoPanel(), nullptr);
  ASSERT_NE(screen->GetJoystickPanel(), nullptr);
  EXPECT_EQ(screen->LastChild(), screen->GetJoystickPanel());
  Frame();
  ClickOn(Child<RadioBox>(screen->GetJoystickPanel(), "joytwistrelative"));
  const GadPoint video = TabPoint(screen, 0);
  Click(video.x, video.y);
  ASSERT_NE(screen->GetVideoPanel(), nullptr);
  EXPECT_EQ(screen->GetJoystickPanel(), nullptr);
  // This is a new panel filled from the record; fog would be back on if it had taken Plain Card's
  // default.
  EXPECT_FALSE(Child<CheckBox>(screen->GetVideoPanel(), "fog")->GetState());
  EXPECT_EQ(screen->GetVideoPanel()->GetDrivers()->GetSelection(), "Walker 3D card");
  // A tab named "sound" would show the sound panel.
  screen->ShowSoundPanel();
  EXPECT_EQ(screen->GetVideoPanel(), nullptr);
  ASSERT_NE(screen->GetSoundPanel(), nullptr);
  EXPECT_STREQ(static_cast<StaticTextGadget*>(screen->GetSoundPanel()->FindChild("title"))->GetText(),
               "Sound Options");
  Frame();
  Click(kBackX, kBackY);
  const std::string written = testsupport::ReadFile("game.cfg");
  // Looks only for the lines this test has settled: the box clicked off on the first panel, the
  // twist chosen on the second, and the values from the file that had to come through both
  // switches unchanged.
  for (const char* line : {"Fog 0\r\n", "Device 1\r\n", "Mode 0\r\n", "Joy_ZTwist 1\r\n", "VideoCard Plain Card\r\n",
                           "ChipSet 1\r\n"})
    EXPECT_NE(written.find(line), std::string::npos) << line << " in\n" << written;
}

TEST_F(OptionsScreenTest, AFailedSaveKeepsTheOldFileAndSaysSoOnTheScreenReturnedTo) {
  Files(kCards, true);
  testsupport::WriteFile("game.cfg", "Fog 0\n");
  // A directory of this name stops the save from writing its temporary file, which is how the
  // failure is brought about.
  fs::create_directory("game.cfg.tmp");
  ASSERT_NE(Enter(), nullptr);
  Click(kBackX, kBackY);
  EXPECT_EQ(Root().CurrentState(), QuarnRoot::kMainScreen);
  // Not even the line end may change, so the old file was never rewritten.
  EXPECT_EQ(testsupport::ReadFile("game.cfg"), "Fog 0\n");
  // The message box must be the root's first child, in front of the main screen, which is checked
  // to be there as well.
  Gadget* box = Root().FirstChild();
  ASSERT_TRUE(box && box->IsA(GadgetMessageBox::ClassName()));
  EXPECT_STREQ(static_cast<GadgetMessageBox*>(box)->GetText(), OptionsScreen::kSaveFailedText);
  EXPECT_NE(Root().FindChild("mainscreen"), nullptr);
}

// The Video and the Joystick tab as the user sees them, compared with stored references.
// Renew them on purpose (after a change meant to alter the pictures) with
//   QUARN_RENEW_REFERENCE=1 ctest --test-dir build -R TheTabsMatchTheirReferences
// which writes tests/pexal/reference/options_video.png and options_joystick.png from the run.
TEST_F(OptionsScreenTest, TheTabsMatchTheirReferences) {
  const char* source = std::getenv("QUARN_SOURCE_DIR");
  // Without the variable the test fails instead of being skipped, since the references cannot be
  // found.
  ASSERT_NE(source, nullptr);
  Files(kCards, true);
  // Chosen to show the special states: fog greyed by the card, the swap box ticked, and twist
  // labels in use.
  testsupport::WriteFile("game.cfg", "Device 1\r\nVideoCard Foggy Card\r\nJoyMode 2\r\nJoy_ZTwist 1\r\n");
  OptionsScreen* screen = Enter();
  ASSERT_NE(screen, nullptr);
  app->SetCursorVisible(false);  // the main screen turned it on
  for (const char* tab : {"video", "joystick"}) {
    SCOPED_TRACE(tab);
    // The screen opens on the video tab, so only the joystick tab needs a click; the loop's order
    // matters.
    if (std::string(tab) == "joystick") {
      const GadPoint p = TabPoint(screen, 1);
      Click(p.x, p.y);
      Mouse('m', 5, 595);  // out of the way
    }
    Frame();
    Frame();
    const std::vector<uint32_t> frame = pexaltest::ScreenPixels(gm.dc);
    const std::string name = std::string("options_") + tab + ".png";
    // Written to the current directory before any comparison, so the picture is there to look at
    // when the match fails.
    ASSERT_TRUE(platform::WritePng(name, frame.data(), 800, 600, 800 * 4));
    const fs::path reference = fs::path(source) / "tests/pexal/reference" / name;
    // It is enough that the variable is set, whatever its value. The picture replaces the
    // reference and is not compared in that run.
    if (std::getenv("QUARN_RENEW_REFERENCE")) {
      fs::copy_file(name, reference, fs::copy_options::overwrite_existing);
      continue;
    }
    std::vector<uint32_t> expected;
    int w = 0, h = 0;
    ASSERT_TRUE(platform::ReadPng(reference.string(), &expected, &w, &h)) << reference;
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 600);
    // Drops the top byte of the stored pixels, so that only the colours are compared.
    for (uint32_t& p : expected) p &= 0xFFFFFF;
    // Up to half a percent of the pixels may differ: 480,000 / 200 = 2,400.
    EXPECT_LE(pexaltest::DifferingPixels(frame, expected), 800 * 600 / 200) << "see " << name << " in " << fs::current_path();
  }
}

}  // namespace
