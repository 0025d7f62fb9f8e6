// The item line on the screen harness: its three looks drawn and compared with references
// computed here, the drag box, double clicks by the tick clock, the description asked by the
// right button and by the icon, the icon's removal, both sort orders, the animated selection
// button, and the item lists showing their entries as lines of a list box.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../DazeVezuv/reference_frame.h"
#include "DazeVezuv/button_gadget.h"
#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/list_box.h"
#include "campaign_test_items.h"
#include "pexal/campaign/module_container.h"
#include "pexal/campaign/module_list.h"
#include "pexal/campaign/pod_inventory_list.h"
#include "pexal/campaign/vehicle_sellect_button.h"

namespace dvtest {
namespace {

using campaigntest::MakeModule;
using campaigntest::MakePilot;
using campaigntest::MakePod;

const char* const kIcons[] = {"iDefMod.bmp", "iEnrMod.bmp", "iExpMod.bmp", "iPowMod.bmp",
                              "iBasMod.bmp", "iPodMod.bmp", "iPilMod.bmp"};
constexpr uint32_t kKey = 0x010101;  // the icons' top-left colour: drawn transparent

uint32_t IconColour(const std::string& file) { return file == "iPilMod.bmp" ? 0xC02040u : 0x20C040u; }
uint32_t IconPixel(const std::string& file, int x, int y) { return (x / 4 + y / 4) % 2 ? IconColour(file) : kKey; }

// The icons: the transparent key, and the category colour on every other 4 x 4 square.
void DrawIcon(ReferenceImage& img, int x, int y, const std::string& file) {
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i)
      if (IconPixel(file, i, j) != kKey) img.Set(x + i, y + j, IconPixel(file, i, j));
}

// The lines' parent: notes each memo as "<kind> <value>".
class Panel : public Gadget {
 public:
  Panel() : Gadget("panel") {
    SetLocalRect(GadRect(0, 0, 640, 480));
    Show(true);
  }
  intptr_t HandleMemo(GadgetMemo* memo) override {
    std::string line = memo->GetClassName();
    if (memo->IsA(ClickMemo::ClassName())) line += " " + std::to_string(static_cast<ClickMemo*>(memo)->GetValue());
    if (memo->IsA(DblClickMemo::ClassName()))
      line += " " + std::to_string(static_cast<DblClickMemo*>(memo)->GetValue());
    Log().push_back(line);
    return 1;
  }
};

int Count(const std::string& line) {
  int n = 0;
  for (const std::string& l : Log()) n += l == line;
  return n;
}

class ItemLines : public ReferenceScreen {
 protected:
  void MakeFiles() override {
    for (const char* font : {"Helv13.fnt", "Helv15.fnt", "Helv22b.fnt"}) WriteTestFont(dir.file(font));
    for (const char* icon : kIcons)
      WritePicture(dir.file(icon), 16, 16, [icon](int x, int y) { return IconPixel(icon, x, y); }, false);
  }
  void SetUp() override {
    WidgetScreen::SetUp();
    panel = new Panel;
    Root().AddLastChild(panel);
  }
  void TearDown() override {
    // Lines go before their items.
    panel->Destroy();
    Gadget::ReapDestroyed();
    items.clear();
    WidgetScreen::TearDown();
  }
  InventoryItem* Keep(std::unique_ptr<InventoryItem> item) {
    items.push_back(std::move(item));
    return items.back().get();
  }
  ModuleContainer* Line(InventoryItem* item, int x, int y, int w, int h) {
    auto* line = new ModuleContainer("Item", item);
    line->SetLocalRect(GadRect(x, y, x + w, y + h));
    line->Show(true);
    panel->AddLastChild(line);
    return line;
  }
  ModuleContainer* ModuleLine(bool locked = false) {
    return Line(Keep(MakeModule(3, 5, 2, "Laser", 4, locked)), 100, 100, 180, 32);
  }
  ListBox* Box(const char* name) {
    auto* box = new ListBox(name, 300, 200);
    box->MoveTo(20, 20);
    box->Show(true);
    panel->AddLastChild(box);
    return box;
  }
  static std::vector<std::string> Names(const ListBox* box) {
    std::vector<std::string> names;
    for (int i = 0; i < box->GetCount(); ++i) {
      Gadget* g = box->GetItem(i);
      names.push_back(g->IsA(ModuleContainer::ClassName()) ? static_cast<ModuleContainer*>(g)->GetItem()->GetName()
                                                           : "?");
    }
    return names;
  }

  Panel* panel = nullptr;
  std::vector<std::unique_ptr<InventoryItem>> items;
};

TEST_F(ItemLines, TheThreeLooksLockedAndPilotLinesAsSavedFrames) {
  ModuleContainer* shop = Line(Keep(MakeModule(3, 12, 2, "Laser")), 10, 10, 295, 38);
  ModuleContainer* arming = Line(Keep(MakeModule(4, 3, 2, "Mine")), 10, 60, 139, 20);
  ModuleContainer* plain = Line(Keep(MakeModule(5, 7, 2, "Flak")), 10, 100, 180, 32);
  ModuleContainer* locked = Line(Keep(MakeModule(6, 9, 2, "Shield", 4, true)), 10, 150, 180, 32);
  ModuleContainer* pilot = Line(Keep(MakePilot("Ann")), 10, 200, 180, 32);
  for (ModuleContainer* line : {plain, locked}) {
    ListItemSelectMemo select(panel, 0, 0);
    EXPECT_TRUE(line->HandleMemo(&select));
  }
  Frame();
  Frame();
  EXPECT_EQ(arming->GetIcon(), nullptr);  // gone after the first tick at width 139
  EXPECT_NE(shop->GetIcon(), nullptr);
  EXPECT_EQ(pilot->GetQuantityText(), nullptr);

  ReferenceImage ref;
  // 295 x 38: name after the icon, quantity on the right, price under the name.
  ref.Blocks(10 + 24, 10, "Laser", 0xFFFF00);
  ref.Blocks(10 + 295 - (2 * kGlyphW + 6), 10 + 19 - 5, "12", 0xFF0000);
  ref.Blocks(10 + 26, 10 + 24, "$100", 0xFFFFFF);
  DrawIcon(ref, 10 + 4, 10 + 8, "iEnrMod.bmp");
  // 139 x 20: one line, no icon, no price.
  ref.Blocks(10 + 4, 60 + 10 - 5, "Mine", 0xFFFF00);
  ref.Blocks(10 + 139 - (kGlyphW + 6), 60 + 10 - 5, "3", 0xFF0000);
  // 180 x 32 selected: the fill, then one line with the icon.
  ref.Fill(10, 100, 190, 132, 0x0000BE);
  ref.Blocks(10 + 4, 100 + 16 - 5, "Flak", 0xFFFF00);
  ref.Blocks(10 + 180 - (kGlyphW + 6), 100 + 16 - 5, "7", 0xFF0000);
  DrawIcon(ref, 10 + 4, 100 + 8, "iEnrMod.bmp");
  // Locked and selected: dim, never filled.
  ref.Blocks(10 + 4, 150 + 16 - 5, "Shield", 0x5F5F00);
  ref.Blocks(10 + 180 - (kGlyphW + 6), 150 + 16 - 5, "9", 0x5F0000);
  DrawIcon(ref, 10 + 4, 150 + 8, "iEnrMod.bmp");
  // A pilot: cyan, no quantity.
  ref.Blocks(10 + 4, 200 + 16 - 5, "Ann", 0x00FFFF);
  DrawIcon(ref, 10 + 4, 200 + 8, "iPilMod.bmp");

  EXPECT_EQ(CompareFrame(ref, "ItemLines"), 0);
}

TEST_F(ItemLines, ADragStartsOutsideTheFivePixelBoxAndNeverForALockedItem) {
  struct Case {
    int dx, dy;
    bool locked, drags;
  } cases[] = {
      {5, 0, false, false}, {6, 0, false, true},  {-5, 0, false, false}, {-6, 0, false, true},
      {0, 5, false, false}, {0, -6, false, true}, {5, -5, false, false}, {40, 40, true, false},
  };
  for (const Case& c : cases) {
    ModuleContainer* line = ModuleLine(c.locked);
    line->MouseDown(50, 15, 1);
    line->MouseMove(50 + c.dx, 15 + c.dy);
    const std::string label = std::to_string(c.dx) + "," + std::to_string(c.dy);
    EXPECT_EQ(line->IsDragging(), c.drags) << label;
    if (c.drags) {
      EXPECT_STREQ(ModuleContainer::DragPicture(line->GetItem()->GetFilter()), "ibEnrMod.bmp") << label;
    }
    line->MouseMove(50, 15);  // back inside: no longer dragging
    EXPECT_FALSE(line->IsDragging()) << label;
    line->MouseUp(50, 15, 1);
    line->Destroy();
  }
  ModuleContainer* line = ModuleLine();
  line->MouseMove(90, 15);  // not pressed
  EXPECT_FALSE(line->IsDragging());
  EXPECT_EQ(Log().back(), "MouseMoveMemo");
  EXPECT_EQ(ModuleContainer::DragPicture(64), std::string("ibPilMod.bmp"));
  EXPECT_EQ(ModuleContainer::DragPicture(128), std::string("ibDefMod.bmp"));
  EXPECT_EQ(ModuleContainer::DragPicture(3), std::string("ibBasMod.bmp"));
}

TEST_F(ItemLines, TwoLeftReleasesUnder250MsMakeOneDoubleClick) {
  ModuleContainer* fresh = ModuleLine();
  fresh->MouseUp(5, 5, 1);  // both clocks start at 0: already a double click
  EXPECT_EQ(Count("DblClickMemo 1"), 1);
  fresh->Destroy();
  Log().clear();

  ModuleContainer* line = ModuleLine();
  Frame(300);
  line->MouseUp(5, 5, 1);
  EXPECT_EQ(Count("DblClickMemo 1"), 0);
  Frame(249);
  line->MouseUp(5, 5, 1);
  EXPECT_EQ(Count("DblClickMemo 1"), 1);
  line->MouseUp(5, 5, 1);  // a third release right after: no second
  EXPECT_EQ(Count("DblClickMemo 1"), 1);
  Frame(250);
  line->MouseUp(5, 5, 1);  // 250 ms after the last is not under 250
  EXPECT_EQ(Count("DblClickMemo 1"), 1);
  const std::vector<std::string> order = {"MouseUpMemo", "ClickMemo 1"};
  EXPECT_EQ(std::vector<std::string>(Log().end() - 2, Log().end()), order);
}

TEST_F(ItemLines, TheRightButtonAndTheIconAskForTheDescriptionWithoutADoubleClick) {
  ModuleContainer* line = ModuleLine();
  line->MouseUp(5, 5, 2);  // at clock 0, yet no double click
  EXPECT_EQ(Count("DescribeMemo"), 1);
  EXPECT_EQ(Count("ClickMemo 2"), 1);
  EXPECT_EQ(Count("DblClickMemo 1"), 0);

  // The icon, right after creation and again just after a left release on the line.
  ButtonGadget* icon = line->GetIcon();
  ASSERT_NE(icon, nullptr);
  for (int round = 0; round < 2; ++round) {
    Log().clear();
    icon->MouseEnter();
    icon->MouseDown(3, 3, 1);
    icon->MouseUp(3, 3, 1);
    EXPECT_EQ(Count("DescribeMemo"), 1) << round;
    EXPECT_EQ(Count("DblClickMemo 1"), 0) << round;
    Frame(300);
    line->MouseUp(5, 5, 1);
    Frame(100);
  }
  // The icon's press and release reach the parent from the line, in the line's coordinates.
  Log().clear();
  icon->MouseDown(3, 3, 1);
  EXPECT_EQ(Log(), std::vector<std::string>{"MouseDownMemo"});
}

TEST_F(ItemLines, TheIconGoesAfterATickAt139AndInTheSalvageList) {
  ModuleContainer* wide = ModuleLine();
  ModuleContainer* narrow = Line(Keep(MakeModule(4, 1)), 100, 200, 139, 20);
  ListBox* salvage = Box("SALVAGE");
  auto* salvaged = new ModuleContainer("Item", Keep(MakeModule(7, 1)));
  salvage->AddItem(salvaged);
  EXPECT_NE(narrow->GetIcon(), nullptr);
  EXPECT_NE(salvaged->GetIcon(), nullptr);
  Frame();
  EXPECT_NE(wide->GetIcon(), nullptr);
  EXPECT_EQ(narrow->GetIcon(), nullptr);
  EXPECT_EQ(salvaged->GetIcon(), nullptr);
  EXPECT_EQ(narrow->FirstChild(), nullptr);
  ListItemSelectMemo select(salvage->GetList(), 0, 0);
  salvaged->HandleMemo(&select);
  EXPECT_FALSE(salvaged->IsSelected());  // the salvage list shows no selection
  wide->HandleMemo(&select);
  EXPECT_TRUE(wide->IsSelected());
  ListItemUnSelectMemo unselect(salvage->GetList());
  wide->HandleMemo(&unselect);
  EXPECT_FALSE(wide->IsSelected());
  ScrollMemo other(panel);
  EXPECT_FALSE(wide->HandleMemo(&other));
}

TEST_F(ItemLines, ClassNamesAndTheQuantityKeptUpToDate) {
  ModuleContainer* line = ModuleLine();
  EXPECT_TRUE(line->IsA(ModuleContainer::ClassName()));
  const char copy[] = "ModuleContainer";  // class names compare by address
  EXPECT_FALSE(line->IsA(copy));
  EXPECT_STREQ(line->GetClassName(), copy);
  EXPECT_STREQ(line->GetQuantityText(), "5");
  line->GetItem()->SetQuantity(11);
  UpdateMemo update(line);
  EXPECT_TRUE(line->HandleMemo(&update));
  EXPECT_STREQ(line->GetQuantityText(), "11");
  EXPECT_EQ(line->GetItem()->GetGadget(), line);
  ModuleContainer* pod = Line(Keep(MakePod("E_RAVEN", 2)), 0, 0, 180, 32);
  EXPECT_STREQ(pod->GetQuantityText(), "2");
  Log().clear();
  line->MouseEnter();
  line->MouseLeave();
  EXPECT_EQ(Log(), (std::vector<std::string>{"MouseEnterMemo", "MouseLeaveMemo"}));
}

TEST_F(ItemLines, BothSortOrdersAsTables) {
  struct Entry {
    int kind;  // 1 module, 2 vehicle, 3 pilot
    int filter;
    const char* name;
  };
  struct Case {
    const char* label;
    SimpleList::CompareFunc compare;
    std::vector<Entry> added;
    std::vector<std::string> shown;
  } cases[] = {
      {"by filter: category, then name, equal names in arrival order",
       &ModuleContainer::CompareByFilter,
       {{1, 4, "Mine"}, {1, 2, "Laser"}, {1, 4, "Bomb"}, {1, 2, "Arc"}, {1, 16, "Armor"}, {1, 2, "Laser"}},
       {"Arc", "Laser", "Laser", "Bomb", "Mine", "Armor"}},
      {"by filter: bytes, upper case first",
       &ModuleContainer::CompareByFilter,
       {{1, 2, "beam"}, {1, 2, "Zap"}},
       {"Zap", "beam"}},
      {"vehicles first: a pod slot",
       &ModuleContainer::CompareVehiclesFirst,
       {{1, 2, "Mine"}, {1, 2, "Arc"}, {3, 64, "Ann"}, {2, 32, "Walker"}},
       {"Walker", "Ann", "Arc", "Mine"}},
      {"vehicles first: the newest vehicle on top, pilots before the first non-pilot, the rest by name",
       &ModuleContainer::CompareVehiclesFirst,
       {{2, 32, "Raven"}, {2, 32, "Hover"}, {3, 64, "Zoe"}, {3, 64, "Bob"}, {1, 2, "Arc"}, {1, 2, "Zip"}},
       {"Bob", "Zoe", "Arc", "Hover", "Raven", "Zip"}},
  };
  for (Case& c : cases) {
    ListBox* box = Box("box");
    for (const Entry& e : c.added) {
      InventoryItem* item = e.kind == 2   ? Keep(MakePod("E_RAVEN", 1, 60, e.name))
                            : e.kind == 3 ? Keep(MakePilot(e.name))
                                          : Keep(MakeModule(1, 1, e.filter, e.name));
      box->AddItem(new ModuleContainer("Item", item), c.compare);
    }
    EXPECT_EQ(Names(box), c.shown) << c.label;
    box->Destroy();
    Gadget::ReapDestroyed();
  }
  auto* plain = new Gadget("plain");
  auto* line = new ModuleContainer("Item", Keep(MakeModule(1, 1)));
  EXPECT_EQ(ModuleContainer::CompareByFilter(line, plain), 0);
  EXPECT_EQ(ModuleContainer::CompareVehiclesFirst(plain, line), 0);
  line->Destroy();
  plain->Destroy();
}

TEST_F(ItemLines, ListsShowTheirEntriesAsLinesOfAListBox) {
  ListBox* box = Box("storage");
  {
    ModuleList list;
    list.SetItemSize(295);
    list.ShowIn(box);
    auto laser = MakeModule(3, 3, 2, "Laser");
    auto mine = MakeModule(4, 2, 4, "Mine");
    auto arc = MakeModule(5, 1, 2, "Arc");
    EXPECT_EQ(list.Add(mine.get()), 2);
    EXPECT_EQ(list.Add(laser.get()), 3);
    EXPECT_EQ(list.Add(arc.get()), 1);
    EXPECT_EQ(Names(box), (std::vector<std::string>{"Arc", "Laser", "Mine"}));
    Gadget* line = box->GetItem(1);
    ASSERT_TRUE(line->IsA(ModuleContainer::ClassName()));
    EXPECT_EQ(line, list.GetAt(1)->GetGadget());
    EXPECT_EQ(line->Width(), 295);
    EXPECT_EQ(line->Height(), 38);
    EXPECT_STREQ(line->GetName(), "Item");
    // A double click on a line selects it and reaches the screen from the list box.
    Log().clear();
    line->MouseUp(5, 5, 1);
    EXPECT_EQ(Count("DblClickMemo 1"), 1);
    EXPECT_EQ(box->GetSelectedIndex(), 1);
    EXPECT_TRUE(static_cast<ModuleContainer*>(line)->IsSelected());
    auto more = MakeModule(3, 5, 2, "Laser");
    EXPECT_EQ(list.Add(more.get()), 5);  // merged: the line shows the new stock
    EXPECT_STREQ(static_cast<ModuleContainer*>(line)->GetQuantityText(), "8");
    std::unique_ptr<InventoryItem> taken(list.Take("Laser", 0));
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->GetGadget(), nullptr);
    EXPECT_EQ(Names(box), (std::vector<std::string>{"Arc", "Mine"}));
    list.HideFilter(4);
    EXPECT_EQ(Names(box), std::vector<std::string>{"Arc"});
    list.Hide();
    EXPECT_EQ(box->GetCount(), 0);
    EXPECT_EQ(list.GetAt(0)->GetGadget(), nullptr);
    list.ShowAllFilters();
    list.ShowIn(box);
    EXPECT_EQ(box->GetCount(), 2);
  }  // the list goes while shown: its lines leave the box
  EXPECT_EQ(box->GetCount(), 0);
  Frame();

  PodInventoryList slot;
  slot.ShowIn(box);
  auto mine = MakeModule(4, 2, 4, "Mine");
  slot.Add(mine.get());
  slot.SetPod(static_cast<Pod*>(MakePod("E_POD_MK1", 1, 61, "Walker").release()));
  slot.SetPilot(MakePilot("Ann").release());
  auto arc = MakeModule(5, 1, 2, "Arc");
  slot.Add(arc.get());
  EXPECT_EQ(Names(box), (std::vector<std::string>{"Walker", "Ann", "Arc", "Mine"}));
  std::unique_ptr<PilotItem> pilot(slot.TakePilot());
  ASSERT_NE(pilot, nullptr);
  EXPECT_EQ(Names(box), (std::vector<std::string>{"Walker", "Arc", "Mine"}));
  // The taken pilot keeps its line, out of the box; it goes with the pilot.
  EXPECT_NE(pilot->GetGadget(), nullptr);
  pilot.reset();
  Frame();
}

TEST_F(ItemLines, TheSelectionButtonDrawsMovingArrowheadsWhileOn) {
  auto* button = new VehicleSellectButton("pod1", nullptr);
  button->SetLocalRect(GadRect(200, 200, 300, 260));
  button->Show(true);
  panel->AddLastChild(button);
  auto* back = new Probe("back", 200, 200, 100, 60);  // the later sibling paints black under the button
  back->fill = true;
  panel->AddLastChild(back);
  EXPECT_TRUE(button->IsA(VehicleSellectButton::ClassName()));
  EXPECT_TRUE(button->IsA(TwoStateButton::ClassName()));
  Frame(0);
  Frame(0);
  ASSERT_EQ(button->GetTimer(), 0);
  EXPECT_EQ(Rgb(250, 200), 0u);  // off: nothing drawn
  button->SetState(true);
  Frame(0);
  // At 0 ms: full blue, line i of each arrowhead i pixels in, 10 - i wide (integer halves).
  EXPECT_EQ(Rgb(250 - 5, 200), 0x0000FFu);
  EXPECT_EQ(Rgb(250 + 5, 200), 0x0000FFu);
  EXPECT_EQ(Rgb(250 - 6, 200), 0u);
  EXPECT_EQ(Rgb(250, 209), 0x0000FFu);
  EXPECT_EQ(Rgb(250 - 1, 209), 0u);
  EXPECT_EQ(Rgb(250, 259), 0x0000FFu);
  EXPECT_EQ(Rgb(200, 230), 0x0000FFu);
  EXPECT_EQ(Rgb(299, 230 + 5), 0x0000FFu);
  Frame(500);
  ASSERT_EQ(button->GetTimer(), 500);
  // At 500 ms: half of a tenth of the width (5) further in, blue at 3/4.
  EXPECT_EQ(Rgb(250, 200), 0u);
  EXPECT_EQ(Rgb(250, 205), 0x0000BFu);
  EXPECT_EQ(Rgb(250, 254), 0x0000BFu);
  EXPECT_EQ(Rgb(205, 230), 0x0000BFu);
  EXPECT_EQ(Rgb(294, 230), 0x0000BFu);
  Frame(501);  // past the second: back to the start
  EXPECT_EQ(button->GetTimer(), 0);
  EXPECT_EQ(Rgb(250, 200), 0x0000FFu);
}

}  // namespace
}  // namespace dvtest
