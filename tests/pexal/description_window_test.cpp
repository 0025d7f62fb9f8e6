// The item description pop-up on the harness's screen: the pilot's chart (bars, clipping, the
// wages in dollars), a module's description by its ID, the kind icon, and the close at the next
// release anywhere with a click memo to the parent. Frames are saved beside the test's folder.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "DazeVezuv/font_type.h"
#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/static_bitmap.h"
#include "DazeVezuv/static_text_gadget.h"
#include "pexal/campaign/module.h"
#include "pexal/campaign_screen.h"
#include "pexal/screen_frame.h"
#include "pexal/screens/description_window.h"

namespace {

// A plain screen that keeps the names and classes of the memos its children send.
class Holder : public StaticBitmap {
 public:
  Holder() : StaticBitmap("holder") {
    SetPosition(0, 0);
    SetSize(800, 600);
    Show(true);
  }
  void Draw(const GadRect& clip) override {
    SetColorRGB(0, 0, 0);
    FillRect(clip.left, clip.top, clip.right, clip.bottom);
  }
  intptr_t HandleMemo(GadgetMemo* memo) override {
    memos.push_back(std::string(memo->GetClassName()) + ":" + (memo->GetGadget() ? memo->GetGadget()->GetName() : ""));
    return 0;
  }
  std::vector<std::string> memos;
};

class Description : public pexaltest::CampaignScreen {
 protected:
  void SetUp() override {
    CampaignScreen::SetUp();
    Root().GoToScreen(14);  // no screen
    holder = new Holder;
    Root().AddLastChild(holder);
  }
  DescriptionWindow* Show(const InventoryItem* item, const char* frame) {
    DescriptionWindow* window = OpenDescription(holder, item, 250, 200);
    app->AddDirtyRect(Root().GetRect());
    Frame();
    if (frame) {
      EXPECT_TRUE(pexaltest::SaveScreen(screen, (dir.path().parent_path() / frame).string()));
    }
    return window;
  }
  uint32_t At(const DescriptionWindow* w, int x, int y) { return pexaltest::ScreenRgb(screen, w->Left() + x, w->Top() + y); }
  // The rightmost light value pixel in the row band of the value column.
  int ValueRight(const DescriptionWindow* w, int row) {
    const uint32_t light = pexaltest::OnScreen(screen, 200, 200, 200);
    int right = -1;
    for (int y = 52 + 20 * row - 1; y < 52 + 20 * row + 14; ++y)
      for (int x = 239; x < 300; ++x)
        if (At(w, x, y) == light) right = std::max(right, x);
    return right;
  }
  Holder* holder = nullptr;
};

TEST_F(Description, APilotShowsItsChartWithTheWagesInDollarsAndALongBarClipped) {
  std::unique_ptr<PilotItem> pilot(NewPilot("Ada Stone", 25, 250));
  DescriptionWindow* window = Show(pilot.get(), "DescriptionPilot.png");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->FindChild("Desc"), nullptr);
  const uint32_t bar = pexaltest::OnScreen(screen, 0, 0, 200);
  // Statistic 2 is 50: one pixel per point from x 131.
  EXPECT_EQ(At(window, 131 + 49, 75 + 2), bar);
  EXPECT_NE(At(window, 131 + 51, 75 + 2), bar);
  // Statistic 1 is 250: the bar runs to the window's edge and no further.
  EXPECT_EQ(At(window, 298, 55 + 2), bar);
  EXPECT_NE(pexaltest::ScreenRgb(screen, window->Left() + 300, window->Top() + 57), bar);
  // The wages line is "$250": as wide as that text in the value font.
  const int width = FontType::FontTypeByName("Helv13b.fnt").TextWidth("$250");
  ASSERT_GT(width, FontType::FontTypeByName("Helv13b.fnt").TextWidth("$25"));
  EXPECT_NEAR(ValueRight(window, 5) - 239 + 1, width, 2);
}

TEST_F(Description, AModuleShowsItsDescriptionByIdAndItsKindIcon) {
  auto first = Make("M_LONGSHOT", 1);
  ASSERT_EQ(first->GetId(), 1);
  DescriptionWindow* window = Show(first.get(), "DescriptionModule.png");
  auto* text = static_cast<StaticTextGadget*>(window->FindChild("Desc"));
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text->GetText(), ThePlayer().PriceList().GetDescription(0));
  EXPECT_STREQ(text->GetText(), "Longshot");
  EXPECT_EQ(window->Width(), 300);
  EXPECT_EQ(window->Height(), 200);
}

TEST_F(Description, KindIconsFollowTheFilterAndDefencesShareOne) {
  const std::pair<int32_t, const char*> icons[] = {{1, "ibDefMod.bmp"},  {2, "ibEnrMod.bmp"},  {4, "ibExpMod.bmp"},
                                                   {8, "ibPowMod.bmp"},  {16, "ibBasMod.bmp"}, {32, "ibPodMod.bmp"},
                                                   {64, "ibPilMod.bmp"}, {128, "ibDefMod.bmp"}, {3, "ibBasMod.bmp"}};
  for (const auto& [filter, file] : icons) EXPECT_STREQ(DescriptionWindow::IconFor(filter), file) << filter;
  // Drawn: the defence module of filter 128 shows the same picture as filter 1.
  auto heavy = Make("M_BULWARK", 1);
  ASSERT_EQ(heavy->GetFilter(), 128);
  DescriptionWindow* a = Show(heavy.get(), nullptr);
  const uint32_t icon128 = At(a, 276, 19);
  a->Destroy();
  auto light = Make("M_REPAIR", 1);
  DescriptionWindow* b = Show(light.get(), nullptr);
  EXPECT_EQ(At(b, 276, 19), icon128);
  EXPECT_EQ(icon128, pexaltest::OnScreen(screen, 0x20, 0x70, 0xc0));
}

TEST_F(Description, TheNextReleaseAnywhereClosesItWithAClickToTheParent) {
  auto module = Make("M_PULSE", 1);
  DescriptionWindow* window = Show(module.get(), nullptr);
  ASSERT_EQ(app->GetMouseOwner(), window);
  Mouse('d', 5, 5, 1);
  Mouse('u', 5, 5, 1);
  EXPECT_EQ(holder->memos, (std::vector<std::string>{"ClickMemo:ItemDesc"}));
  EXPECT_EQ(holder->FindChild("ItemDesc"), nullptr);
  EXPECT_EQ(app->GetMouseOwner(), nullptr);
  // Nothing to describe: nothing is made.
  EXPECT_EQ(OpenDescription(holder, nullptr, 250, 200), nullptr);
}

// A module's text is found by its ID: an ID that counts past the price list's rows (or none
// at all) has no text, and no empty window opens for it.
TEST_F(Description, AModuleWhoseIdFindsNoRowOpensNothing) {
  const int32_t rows = ThePlayer().PriceList().Count();
  for (const int32_t id : {rows + 21, rows + 1, 0, -1, INT32_MIN}) {
    Module stray(id, 2, "Stray", "M_STRAY", 10, false, false, 1, 1, 1);
    EXPECT_EQ(OpenDescription(holder, &stray, 250, 200), nullptr) << id;
    EXPECT_EQ(holder->FindChild("ItemDesc"), nullptr) << id;
    EXPECT_EQ(app->GetMouseOwner(), nullptr) << id;
  }
  Module last(rows, 2, "Last", "M_LAST", 10, false, false, 1, 1, 1);
  EXPECT_NE(OpenDescription(holder, &last, 250, 200), nullptr);
}

}  // namespace
