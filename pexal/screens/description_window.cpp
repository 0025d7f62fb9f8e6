/*
 * Shows a pop-up for one inventory item and takes it away again. OpenDescription checks the item,
 * puts the window into the screen and gives it the mouse. The constructor adds the name, the icon
 * and, for anything but a pilot, the price list text as child gadgets. Draw adds the rule under
 * the name and reads a pilot's statistics from the item at each repaint, so the item pointer has
 * to stay valid while the window is up. MouseUp ends it.
 */
#include "pexal/screens/description_window.h"

#include <cstdio>
#include <new>

#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/game_app.h"
#include "DazeVezuv/static_text_gadget.h"
#include "pexal/campaign/inventory_item.h"
#include "pexal/campaign/pilot_item.h"
#include "pexal/campaign/player.h"

namespace {

struct KindIcon {
  int32_t filter;
  const char* file;
};
// Filters are matched by equality, not as bit masks: 1 and 128 share an icon, while a combined
// value such as 3 matches no row and gets kOtherIcon.
constexpr KindIcon kIcons[] = {
    {1, "ibDefMod.bmp"}, {2, "ibEnrMod.bmp"},  {4, "ibExpMod.bmp"},  {8, "ibPowMod.bmp"},
    {16, "ibBasMod.bmp"}, {32, "ibPodMod.bmp"}, {64, "ibPilMod.bmp"}, {128, "ibDefMod.bmp"},
};
constexpr const char* kOtherIcon = "ibBasMod.bmp";

// The labels stand in the order of GetStat's numbers, which start at 1 here: label 0 goes with
// GetStat(1). The wages must stay last, because Draw picks the dollar format by the last index.
constexpr const char* kStatLabels[PilotItem::STAT_COUNT] = {"Bravery:", "Gunnery:", "Kills:",
                                                            "Maneuvering:", "Sorties:", "Wages:"};
constexpr int kLabelRight = 125;
constexpr int kFirstRow = 52, kRowStep = 20;
constexpr int kChartLeft = 130, kGridStep = 10, kGridLines = 11, kGridTop = 50, kGridBottom = 165;
constexpr int kValueX = 240;

StaticTextGadget* AddText(Gadget* parent, const char* name, const char* text, int x, int y, int w, int h,
                          const GadColor& colour, const char* font) {
  auto* label = new StaticTextGadget(name, text);
  label->SetColor(colour);
  label->SetFont(font);
  parent->AddLastChild(label);
  label->SetPosition(x, y);
  label->SetSize(w, h);
  label->Show(true);
  return label;
}

// Text with a dark copy one pixel right of and below a light one.
void DrawRaised(int x, int y, const char* text) {
  Gadget::SetColorRGB(0, 0, 0);
  Gadget::DrawText(x, y, text);
  Gadget::SetColorRGB(200, 200, 200);
  Gadget::DrawText(x - 1, y - 1, text);
}

}  // namespace

const char* DescriptionWindow::IconFor(int32_t filter) {
  for (const KindIcon& k : kIcons)
    if (k.filter == filter) return k.file;
  return kOtherIcon;
}

DescriptionWindow::DescriptionWindow(const char* name, const char*, bool, const InventoryItem* item)
    : StaticBitmap(name, "DescBack.bmp", true), m_item(item) {
  SetPosition(469, 240);
  SetSize(300, 200);
  Show(true);
  AddText(this, "Name", item->GetName(), 5, 8, 250, 25, GadColor{170, 170, 170}, "helv22b.fnt");
  AddText(this, "Name", item->GetName(), 6, 9, 250, 25, GadColor{45, 45, 45}, "helv22b.fnt");
  auto* image = new StaticBitmap("Image", IconFor(item->GetFilter()), true);
  AddLastChild(image);
  image->SetPosition(260, 3);
  image->SetSize(32, 32);
  image->Show(true);
  if (item->GetType() != InventoryItem::PILOT) {
    // IDs count from 1 and price list rows from 0, so ID 5 reads row 4. OpenDescription turns away
    // an ID without a row before it gets here.
    const char* text = ThePlayer().PriceList().GetDescription(item->GetId() - 1);
    AddText(this, "Desc", text, 20, 48, 270, 250, GadColor{255, 255, 255}, "helv17b.fnt");
  }
}

void DescriptionWindow::Draw(const GadRect& clip) {
  StaticBitmap::Draw(clip);
  SetColorRGB(0, 0, 0);
  DrawLine(6, 37, 292, 37);
  DrawLine(6, 38, 292, 38);
  SetColorRGB(200, 200, 200);
  DrawLine(6, 36, 292, 36);
  // This test is what makes the cast below valid.
  if (m_item->GetType() != InventoryItem::PILOT) return;
  const auto* pilot = static_cast<const PilotItem*>(m_item);

  UseFontByName("Helv15b.fnt");
  for (int i = 0; i < PilotItem::STAT_COUNT; ++i) {
    SetColorRGB(0, 0, 0);
    // Subtracting the text width makes the labels end at x 125 whatever their length. Row 2 gets y
    // 52 + 2 * 20 = 92.
    DrawText(kLabelRight - TextWidth(kStatLabels[i]), kFirstRow + i * kRowStep, kStatLabels[i]);
  }
  SetColorRGB(200, 200, 200);
  for (int i = 0; i < PilotItem::STAT_COUNT; ++i)
    DrawText(kLabelRight - 1 - TextWidth(kStatLabels[i]), kFirstRow + i * kRowStep - 1, kStatLabels[i]);

  SetColorRGB(90, 90, 90);
  for (int i = 0; i < kGridLines; ++i) DrawLine(kChartLeft + i * kGridStep, kGridTop, kChartLeft + i * kGridStep, kGridBottom);
  // One pixel per point: 100 points reach the last grid line.
  SetColorRGB(0, 0, 200);
  for (int i = 0; i < PilotItem::STAT_COUNT; ++i) {
    const int t = 55 + i * kRowStep, s = pilot->GetStat(i + 1);
    FillRect(kChartLeft + 1, t, kChartLeft + 1 + s, t + 5);
  }
  SetColorRGB(0, 0, 100);
  for (int i = 0; i < PilotItem::STAT_COUNT; ++i) {
    // The outline lies one pixel outside the bar: for 40 points the bar runs from x 131 to 171 and
    // the outline from 130 to 172.
    const int t = 55 + i * kRowStep, s = pilot->GetStat(i + 1);
    DrawRect(kChartLeft, t - 1, kChartLeft + 2 + s, t + 6);
  }

  UseFontByName("Helv13b.fnt");
  for (int i = 0; i < PilotItem::STAT_COUNT; ++i) {
    // The wage is multiplied as a long long, so ten times a large int cannot overflow; a stored 35
    // prints as $350.
    char value[24];
    const int s = pilot->GetStat(i + 1);
    // Wages are kept in tens of dollars.
    if (i == PilotItem::STAT_COUNT - 1)
      std::snprintf(value, sizeof value, "$%lld", 10LL * s);
    else
      std::snprintf(value, sizeof value, "%d", s);
    DrawRaised(kValueX, kFirstRow + i * kRowStep, value);
  }
}

void DescriptionWindow::MouseUp(int, int, int button) {
  // The parent is told and the area invalidated while the window is still in the tree. Destroy
  // comes last, and no member may be touched after it.
  ClickMemo memo(this, button);
  NotifyParent(&memo);
  Invalidate();
  Unlink();
  Destroy();
}

DescriptionWindow* OpenDescription(Gadget* screen, const InventoryItem* item, int x, int y) {
  if (!item) return nullptr;
  // A module's text is the price list's row its ID counts to: without that row there is
  // nothing to describe.
  if (item->GetType() != InventoryItem::PILOT && (item->GetId() < 1 || !ThePlayer().PriceList().GetAt(item->GetId() - 1)))
    return nullptr;
  auto* window = new (std::nothrow) DescriptionWindow("ItemDesc", "tempDesc.bmp", false, item);
  if (!window) return nullptr;
  screen->AddFirstChild(window);
  // A negative x keeps the constructor's place at (469, 240), whatever y is.
  if (x >= 0) window->SetPosition(x, y);
  GameApp::AppChecked()->SetMouseOwner(window);
  return window;
}
