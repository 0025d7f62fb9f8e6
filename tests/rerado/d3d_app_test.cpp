// The Rerado3D framework on the software display: driver and mode choice, resizing, dirty
// rectangles, lost surfaces, the texture list and the scene log's replay.
#include "rerado/d3d_app.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "demo_archives.h"
#include "game/hud/dbg_hud.h"
#include "game/hud/hud_frame.h"
#include "game/hud/hud_interface.h"
#include "game/hud/message_hud.h"
#include "game/hud/mods_hud.h"
#include "game/hud/mplanner_hud.h"
#include "game/hud/power_hud.h"
#include "game/hud/radar_hud.h"
#include "game/hud/reticule_hud.h"
#include "game/hud/status_hud.h"
#include "game/hud/target_hud.h"
#include "gfont/recording_overlay.h"
#include "inc/config/preferences.h"
#include "obj3d/d3d_backend.h"
#include "platform/rerado/config.h"
#include "platform/win32/clock.h"
#include "platform/win32/message.h"
#include "qpkapilib/qpkapi.h"
#include "rerado/overlay_font.h"
#include "rerado/scene_replay.h"
#include "test_support.h"
#include "tests/game/mission_hud_panels.h"

namespace pr = platform::rerado;

namespace {

// Creation callback given to D3DAppCreate. It takes the device from D3DAppInformation, as a free
// function cannot see the fixture's app_. It reports 1 only when the viewport was both created and
// added to the device; the size and user pointer are not needed.
int MakeViewport(int, int, IRerado3DViewport2** viewport, void*) {
  D3DAppInfo* app = D3DAppInformation();
  if (app->d3d->CreateViewport(viewport, nullptr) != D3D_OK) return 0;
  return app->device->AddViewport(*viewport) == D3D_OK;
}
// The matching release callback: these tests keep nothing of their own on the device, so it just
// reports success.
int Released(void*) { return 1; }

// Builds one entry for a configured driver list. The name also serves as the description, and only
// the first GUID field is set, so drivers in one list need different ids to be told apart.
pr::DriverConfig Driver(const char* name, bool hardware, DWORD colourModel, uint32_t id) {
  pr::DriverConfig d;
  d.name = name;
  d.description = name;
  d.hardware = hardware;
  d.colorModel = colourModel;
  d.guid.data1 = id;
  return d;
}

// Gives each test a window and a full-screen 640 x 480 preset, but does not start the framework. A
// test first sets its configuration and preferences and then calls Create, because the driver and
// mode choice is made there.
class Framework : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "FrameworkTest";
    RegisterClassA(&wc);
    // The added 8 and 46 allow for the window's frame, leaving a client area of 320 x 240. The
    // windowed tests rely on that size for their first back buffer.
    window_ = CreateWindowExA(0, "FrameworkTest", "t", 0, 0, 0, 320 + 8, 240 + 46, nullptr, nullptr, nullptr, nullptr);
    Prefs.FullScreen = 1;
    D3DAppPreset(1, 640, 480);
  }
  void TearDown() override {
    // The framework goes before the window it was created on. Tests that release it themselves, or
    // whose Create failed, reach this call too, so it has to tolerate having nothing left to
    // release.
    D3DAppRelease();
    DestroyWindow(window_);
    UnregisterClassA("FrameworkTest", nullptr);
    // The display configuration is shared by the whole process; without the reset, one test's
    // drivers and modes would carry over into the next.
    pr::ResetConfig();
    Prefs.FullScreen = 1;
  }
  // Returns 1 on success and points app_ at the framework's state, so app_ must not be read before
  // the first call.
  int Create() { return D3DAppCreate(0, window_, MakeViewport, nullptr, Released, nullptr, &app_); }

  HWND window_ = nullptr;
  D3DAppInfo* app_ = nullptr;
};

TEST_F(Framework, DefaultDisplayStartsFullScreenAtThePreferredMode) {
  ASSERT_EQ(Create(), 1) << D3DAppLastMessage();
  EXPECT_TRUE(app_->bFullscreen);
  EXPECT_EQ(app_->driverCount, 1) << "the first driver reported is skipped";
  EXPECT_STREQ(app_->thisDriver.name, "Software");
  EXPECT_EQ(app_->thisMode.width, 640);
  EXPECT_EQ(app_->thisMode.height, 480);
  EXPECT_EQ(app_->thisMode.bitsPerPixel, 16);
  // Sorted by depth, width and height, all descending; nothing over 1024 x 768.
  for (int i = 1; i < app_->modeCount; ++i) {
    // Checking neighbours is enough to prove the order of the whole list: a deeper mode comes
    // first, and within one depth the width may not grow from one entry to the next.
    const D3DAppMode &a = app_->modes[i - 1], &b = app_->modes[i];
    EXPECT_TRUE(a.bitsPerPixel > b.bitsPerPixel || (a.bitsPerPixel == b.bitsPerPixel && a.width >= b.width));
    EXPECT_LE(b.width, 1024);
  }
  EXPECT_FALSE(app_->modes[app_->modeCount - 1].driverCanRender) << "8-bit modes are not rendered";
  EXPECT_EQ(D3DAppClearBackBuffer(), 1);
  EXPECT_EQ(D3DAppShowBackBuffer(D3DAPP_SHOWALL), 1);
}

TEST_F(Framework, DriverChoicePrefersHardwareThenMono) {
  // Each list opens with a driver named "skipped" because the first one reported is never a
  // candidate. The last case sets the two preferences against each other: a mono software driver
  // loses to an RGB hardware one, so hardware outranks the colour model.
  struct Case {
    const char* name;
    std::vector<pr::DriverConfig> drivers;
    const char* chosen;
  } cases[] = {
      {"later mono wins among hardware", {Driver("skipped", false, D3DCOLOR_RGB, 1), Driver("hw rgb", true, D3DCOLOR_RGB, 2), Driver("hw mono", true, D3DCOLOR_MONO, 3)}, "hw mono"},
      {"earlier mono stays", {Driver("skipped", false, D3DCOLOR_RGB, 1), Driver("hw mono", true, D3DCOLOR_MONO, 2), Driver("hw rgb", true, D3DCOLOR_RGB, 3)}, "hw mono"},
      {"hardware beats software", {Driver("skipped", false, D3DCOLOR_RGB, 1), Driver("sw mono", false, D3DCOLOR_MONO, 2), Driver("hw rgb", true, D3DCOLOR_RGB, 3)}, "hw rgb"},
  };
  for (const Case& c : cases) {
    pr::ReradoConfig config = pr::DefaultConfig();
    config.drivers = c.drivers;
    // Has to come before Create, which reads the driver list; the release at the end of the pass
    // lets the next case choose afresh.
    pr::SetConfig(config);
    ASSERT_EQ(Create(), 1) << c.name << ": " << D3DAppLastMessage();
    EXPECT_STREQ(app_->thisDriver.name, c.chosen) << c.name;
    D3DAppRelease();
  }
}

TEST_F(Framework, ModeListLimitsAndWindowFallback) {
  pr::ReradoConfig config = pr::DefaultConfig();
  config.modes.clear();
  // Widths run 320, 328 and so on up to 792. The cap keeps entries 0 to 49, whose widest is 320 +
  // 392 = 712; had the list been sorted before it was cut, 792 would come first instead.
  for (int i = 0; i < 60; ++i) config.modes.push_back({320 + 8 * i, 240, 16});
  pr::SetConfig(config);
  ASSERT_EQ(Create(), 1) << D3DAppLastMessage();
  EXPECT_EQ(app_->modeCount, 50);
  EXPECT_EQ(app_->modes[0].width, 320 + 8 * 49) << "the first 50 reported, sorted";
  D3DAppRelease();

  // Only modes above 1024 x 768: no modes, but a window on the primary display still works.
  config.modes = {{1280, 1024, 16}, {1600, 1200, 32}};
  pr::SetConfig(config);
  // With an empty mode list there is nothing to switch the display to, so the start has to ask for
  // a window.
  Prefs.FullScreen = 0;
  ASSERT_EQ(Create(), 1) << D3DAppLastMessage();
  EXPECT_EQ(app_->modeCount, 0);
  EXPECT_FALSE(app_->bFullscreen);
  EXPECT_EQ(app_->clientWidth, 320);
  EXPECT_EQ(app_->backBuffer->width(), 320);
}

TEST_F(Framework, NoUsableDriverFailsWithTheMessage) {
  pr::ReradoConfig config = pr::DefaultConfig();
  // Leaves every driver able to render at 24 bits only, which matches neither the display's depth
  // nor a full-screen mode on offer.
  for (auto& d : config.drivers) d.renderDepths = DDBD_24;
  pr::SetConfig(config);
  EXPECT_EQ(Create(), 0);
  EXPECT_EQ(std::string(D3DAppLastMessage()),
            "Cannot find a D3D device driver which is compatible with the current display depth or any supported "
            "fullscreen mode.\n\r\n");
}

TEST_F(Framework, ResizingKeepsOrRebuildsTheBuffers) {
  Prefs.FullScreen = 0;
  ASSERT_EQ(Create(), 1) << D3DAppLastMessage();
  // The first pair is the new client size, the second the buffer size expected after it. Buffers
  // survive while the client still covers at least half of them: 192 of 320 is 0.6 and keeps them,
  // 128 of 320 is 0.4 and rebuilds. No buffer gets smaller than 50 x 50.
  struct Case {
    int width, height;
    bool kept;
    int bufferWidth, bufferHeight;
  } cases[] = {
      {192, 144, true, 320, 240},  // 60 %
      {320, 240, true, 320, 240},
      {128, 96, false, 128, 96},   // 40 % of 320 x 240
      {20, 10, false, 50, 50},     // below the minimum
  };
  for (const Case& c : cases) {
    // Read again in each pass, since the resize that ends the previous pass may itself have
    // replaced the buffer.
    const uint32_t before = app_->backBuffer->id();  // ids are never reused
    int handled = 0;
    LRESULT result = 0;
    // WM_SIZE packs the client width in the low 16 bits and the height in the high 16 bits.
    ASSERT_EQ(D3DAppWindowMessage(window_, WM_SIZE, 0, LPARAM((c.height << 16) | c.width), &handled, &result), 1)
        << D3DAppLastMessage();
    EXPECT_EQ(app_->backBuffer->id() == before, c.kept) << c.width;
    EXPECT_EQ(app_->backBuffer->width(), c.bufferWidth) << c.width;
    EXPECT_EQ(app_->backBuffer->height(), c.bufferHeight) << c.width;
    EXPECT_TRUE(app_->bRenderingIsOK);
    // Back to a size the buffers hold at least half of.
    D3DAppWindowMessage(window_, WM_SIZE, 0, LPARAM((240 << 16) | 320), &handled, &result);
  }
}

TEST_F(Framework, LostSurfacesAreRestoredAndCleared) {
  ASSERT_EQ(Create(), 1);
  DDBLTFX fx;
  // Filled with a colour other than black, so that the black pixel found at the end can only come
  // from the clearing done by the restore.
  fx.dwFillColor = 0xFFFF;
  app_->backBuffer->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx);
  pr::LoseSurfaces();
  EXPECT_EQ(app_->frontBuffer->IsLost(), DDERR_SURFACELOST);
  ASSERT_EQ(D3DAppRestoreSurfaces(), 1) << D3DAppLastMessage();
  EXPECT_EQ(app_->frontBuffer->IsLost(), DD_OK);
  EXPECT_EQ(app_->backBuffer->IsLost(), DD_OK);
  EXPECT_EQ(app_->backBuffer->PixelArgb(3, 3), 0xFF000000u);
}

// The frame-rate overlay stands where no HUD panel is, in every full-screen size up to 1024 x 768:
// its two texts' rectangles (the frame-rate line taken at its widest) meet none of the panels
// that the mission makes from the demo's pictures and lays out for that screen.
TEST_F(Framework, FrameRateOverlayMeetsNoHudPanel) {
  ASSERT_TRUE(testsupport::LogDemoModelArchives()) << "the demo content is not built";
  hudtest::RecordingOverlay overlay;  // the panels' textures
  hudtest::InitMissionHudPanels();
  const std::vector<std::pair<const char*, const HudPanel*>> panels = {
      {"radar", &TheRadarHud()},     {"status", &TheStatusHud()},   {"modules", &TheModsHud()},
      {"reticule", &TheReticuleHud()}, {"planner", &TheMPlannerHud()}, {"messages", &TheMessageHud()},
      {"target", &TheTargetHud()},   {"debug", &TheDbgHud()},       {"power map", &ThePowerHud(0)},
  };
  // A panel that was never created would have no real rectangle and could pass the overlap check
  // for nothing.
  for (const auto& [name, panel] : panels) ASSERT_TRUE(panel->created) << name;
  platform::FakeClock clock(1000);
  platform::ScopedClock useClock(&clock);
  // Right and bottom edges are exclusive, so rectangles that only touch do not meet: one spanning
  // 0 to 10 and one spanning 10 to 20 give 10 < 10, which is false.
  auto meet = [](const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  };
  for (const auto& [width, height] : {std::pair{640, 480}, std::pair{800, 600}, std::pair{1024, 768}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    // The preset is read when the framework is created, so each size needs its own Create and the
    // release at the end of the pass.
    D3DAppPreset(1, width, height);
    ASSERT_EQ(Create(), 1) << D3DAppLastMessage();
    ASSERT_EQ(app_->clientWidth, width);
    // Two frames a second apart: the frame rate is known and shown.
    ASSERT_EQ(D3DAppShowBackBuffer(D3DAPP_SHOWALL), 1);
    clock.Advance(1000);
    ASSERT_EQ(D3DAppShowBackBuffer(D3DAPP_SHOWALL), 1);
    RECT rate{}, mode{};
    D3DAppOverlayRects(&rate, &mode);
    ASSERT_GT(rate.right, rate.left);
    ASSERT_GT(mode.right, mode.left);
    // The scale is not reported directly; it is recovered from the line's height in units of the
    // height at scale 1.
    const int scale = (rate.bottom - rate.top) / OverlayTextHeight(1);
    EXPECT_EQ(scale, width > 640 ? 2 : 1);
    // The rate currently shown may be short. Its left edge stays put and the right edge moves out
    // to the longest text, so a faster machine's figures are covered too.
    rate.right = rate.left + OverlayTextWidth("000.00 fps   00000000 tps", scale);
    // Panel positions depend on the screen size, so this must run before the rectangles are read
    // below.
    LayoutHudPanels(width, height);
    for (const RECT& text : {rate, mode}) {
      EXPECT_TRUE(text.left >= 0 && text.top >= 0 && text.right <= width && text.bottom <= height);
      for (const auto& [name, panel] : panels) {
        const RECT r{panel->x, panel->y, panel->x + panel->width, panel->y + panel->height};
        EXPECT_FALSE(meet(text, r)) << name << " at " << r.left << "," << r.top << " - " << r.right << ","
                                    << r.bottom << "; text at " << text.left << "," << text.top << " - "
                                    << text.right << "," << text.bottom;
      }
    }
    D3DAppRelease();
  }
}

// The overlay's triangles a second: counted on the device, which a mode switch makes anew with
// its count at nought; the second after the switch shows what the new device drew, never a
// negative figure.
TEST_F(Framework, TrianglesASecondStayTrueWhenTheDeviceIsMadeAnew) {
  platform::FakeClock clock(1000);
  platform::ScopedClock useClock(&clock);
  // Draws n three-cornered polygons, each counting as one triangle. It attaches on every call
  // because the device, viewport and surfaces in app_ are different ones after a new Create.
  auto drawTriangles = [&](int n) {
    ASSERT_TRUE(D3DAttachViewport(app_->draw, app_->d3d, app_->device, app_->viewport, 0, 0, 640, 480));
    D3DBeginFrame(0);  // no scene log
    D3DTLVERTEX v[3];
    const float xy[3][2] = {{10, 10}, {60, 10}, {10, 60}};
    for (int i = 0; i < 3; ++i) v[i].sx = xy[i][0], v[i].sy = xy[i][1], v[i].sz = 0.5f, v[i].rhw = 1, v[i].color = ~0u;
    for (int i = 0; i < n; ++i) D3DDrawPolygon(3, v);
    D3DEndFrame();
  };
  ASSERT_EQ(Create(), 1) << D3DAppLastMessage();
  // Starts the measuring interval at 1000 ms; 500 triangles by 2000 ms then read as 500 a second.
  ASSERT_EQ(D3DAppShowBackBuffer(D3DAPP_SHOWALL), 1);
  drawTriangles(500);
  clock.Advance(1000);
  ASSERT_EQ(D3DAppShowBackBuffer(D3DAPP_SHOWALL), 1);
  // The leading space keeps a longer number that merely ends in 500 from matching.
  EXPECT_NE(std::string(D3DAppFrameRateText()).find(" 500 tps"), std::string::npos) << D3DAppFrameRateText();
  D3DAppRelease();
  // The old device had counted 500 and the new one starts at nought. Subtracting the old count
  // from the new 20 would give -480; the expected figure is 20. The clock has not moved since the
  // last show, so the next second covers just these 20.
  ASSERT_EQ(Create(), 1) << D3DAppLastMessage();
  drawTriangles(20);
  clock.Advance(1000);
  ASSERT_EQ(D3DAppShowBackBuffer(D3DAPP_SHOWALL), 1);
  EXPECT_NE(std::string(D3DAppFrameRateText()).find(" 20 tps"), std::string::npos) << D3DAppFrameRateText();
}

TEST(MergeRects, JoinsOverlapsDropsEmptiesAndCapsTheCount) {
  // The second rectangle has no width and the third has its right edge left of its left edge; both
  // count as empty. The first meets the added one at the corner 10,10 and they become 0,0 to
  // 20,20.
  const RECT last[] = {{0, 0, 10, 10}, {0, 5, 0, 9}, {50, 50, 40, 60}};
  const RECT added[] = {{10, 10, 20, 20}, {100, 100, 110, 110}};
  RECT out[D3DAPP_MAXCLEARRECTS];
  ASSERT_EQ(MergeRects(last, 3, added, 2, out), 2) << "touching edges join; empty ones go";
  EXPECT_EQ(out[0].left, 0);
  EXPECT_EQ(out[0].bottom, 20);
  EXPECT_EQ(out[1].left, 100);
  RECT many[40];
  // Gaps of 5 between neighbours keep them from joining, so only the cap can reduce the count.
  // With 31 of them the last starts at 300 and ends at 305, the right edge of the bounding box;
  // exactly 30 stay separate.
  for (int i = 0; i < 40; ++i) many[i] = {i * 10, 0, i * 10 + 5, 5};
  ASSERT_EQ(MergeRects(nullptr, 0, many, 31, out), 1) << "more than 30 become their bounding box";
  EXPECT_EQ(out[0].right, 305);
  EXPECT_EQ(MergeRects(nullptr, 0, many, 30, out), 30);
}

TEST_F(Framework, TextureListLoadsPpmFilesAndHoldsFifteen) {
  testsupport::TempDir dir(true);
  // A binary PPM of 2 x 2 pixels with three bytes each, hence the 12 bytes after the header.
  testsupport::WriteFile(dir.file("t.ppm"), std::string("P6 2 2 255\n") + std::string(12, '\x40'));
  pr::ReradoConfig config = pr::DefaultConfig();
  config.textureFormats = {pr::Format565()};
  pr::SetConfig(config);
  ASSERT_EQ(Create(), 1);
  ASSERT_EQ(D3DAppRegisterTexture("t.ppm"), 1) << D3DAppLastMessage();
  EXPECT_NE(app_->textures.handles[0], 0u);
  EXPECT_EQ(D3DAppRegisterTexture("missing.ppm"), 0);
  EXPECT_EQ(std::string(D3DAppLastMessage()), "Cannot find missing.ppm.\n\r\n");
  EXPECT_EQ(D3DAppRegisterTexture(std::string(50, 'n').c_str()), 0) << "names of 50 characters are refused";
  // Suspending drops the texture handles but keeps the registrations, rotating is refused
  // meanwhile, and resuming loads the textures again under new non-zero handles.
  D3DAppSuspendTextures(1);
  EXPECT_EQ(app_->textures.handles[0], 0u);
  EXPECT_EQ(D3DAppRotateTextures(), 0);
  D3DAppSuspendTextures(0);
  EXPECT_NE(app_->textures.handles[0], 0u);
  while (app_->textures.count < 15) ASSERT_EQ(D3DAppRegisterTexture("t.ppm"), 1);
  // The same file may be registered repeatedly and each time takes a slot, so the list is full at
  // 15 and the sixteenth is refused.
  EXPECT_EQ(D3DAppRegisterTexture("t.ppm"), 0);
  EXPECT_EQ(std::string(D3DAppLastMessage()), "Can only load 15 textures.\r\n");
  D3DAppRelease();
  // Emptied by hand, as the next Create would otherwise start with a full list.
  app_->textures = D3DAppTextureList{};  // registered names outlive the framework
}

}  // namespace

namespace {

// A frame drawn with its scene log open, then the log played back on a cleared buffer: the
// same pixels come out.
TEST_F(Framework, ReplayedSceneLogDrawsTheSameFrame) {
  testsupport::TempDir dir(true);
  ASSERT_EQ(Create(), 1);
  ASSERT_TRUE(D3DAttachViewport(app_->draw, app_->d3d, app_->device, app_->viewport, 0, 0, 640, 480));
  auto clear = [&] {
    DDBLTFX fx;
    app_->backBuffer->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx);
    app_->zBuffer->Blt(nullptr, nullptr, nullptr, DDBLT_DEPTHFILL, &fx);
  };
  auto pixels = [&] {
    // Samples every seventh pixel both ways, 92 by 69 points, enough to compare two frames without
    // reading every pixel.
    std::vector<uint32_t> p;
    for (int y = 0; y < 480; y += 7)
      for (int x = 0; x < 640; x += 7) p.push_back(app_->backBuffer->PixelArgb(x, y));
    return p;
  };
  clear();
  // A non-zero argument opens the scene log; the state changes and polygons up to D3DEndFrame are
  // written to it.
  D3DBeginFrame(1);
  D3DZmode(1);
  D3DCullMode(1);
  D3DTLVERTEX v[3];
  const float xy[3][2] = {{10, 10}, {600, 40}, {200, 470}};
  for (int i = 0; i < 3; ++i)
    v[i].sx = xy[i][0], v[i].sy = xy[i][1], v[i].sz = 0.25f * float(i + 1), v[i].rhw = 1, v[i].color = 0xFF102030u * uint32_t(i + 1);
  D3DDrawPolygon(3, v);
  // Changes state between two identical polygons, so the log holds a state change in mid-frame and
  // not just at its start.
  D3DAlphaState(0);
  D3DDrawPolygon(3, v);
  D3DEndFrame();
  const std::vector<uint32_t> drawn = pixels();
  const std::string log = testsupport::ReadFile(dir.file("scene0.txt"));
  EXPECT_NE(log.find("Zmode 1\nCullMode 1\nPOLYGON 3\nPOINT 0 10.000000 10.000000 0.250000 1.000000 "), std::string::npos);
  // Without this the first drawing would still be in the buffer and the comparison would pass even
  // if the replay drew nothing.
  clear();
  // The token reader finds files through the archive library's logged directories.
  static const bool initialised = QPKAPI::Init(20, 1) != 0;
  (void)initialised;
  // Swaps the logged directory for the current one, where the scene log was written.
  QPKAPI::UnlogDir(0);
  QPKAPI::LogCurrentDir();
  D3DReplayScene("scene0.txt");
  EXPECT_EQ(pixels(), drawn);
  // Polygon counts outside 1..10 and unknown lines draw nothing.
  testsupport::WriteFile(dir.file("bad.txt"), "polygon 11\nPOLYOUT\npolygon -3\nPOLYOUT\nNONSENSE 1 2\nPOINT 99 1 1 1 1 1 1 1 1\n");
  // Logged anew because bad.txt did not exist when the directory was last logged.
  QPKAPI::UnlogDir(0);
  QPKAPI::LogCurrentDir();
  clear();
  D3DReplayScene("bad.txt");
  // The point 200,100 lies inside the triangle drawn earlier, which spans roughly x 47 to 544 on
  // that row, so black here also shows that nothing of it was left or redrawn.
  EXPECT_EQ(app_->backBuffer->PixelArgb(200, 100), 0xFF000000u);
  // Lets go of the framework's device and surfaces before TearDown releases them.
  D3DDetach();
}

}  // namespace
