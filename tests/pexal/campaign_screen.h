// A fixture for the arming screen, the module shop and the description window: the screen
// harness with the game's price list plus a few rows of its own (a module moved four at a time,
// one with no normal amount, a heavy defence), a fresh player, and the mouse driven through the
// framework's callbacks as a user moves it.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "DazeVezuv/gadget.h"
#include "DazeVezuv/game_app.h"
#include "DazeVezuv/list_box.h"
#include "common/modules_table.h"
#include "pexal/campaign/inventory_item.h"
#include "pexal/campaign/module_container.h"
#include "pexal/campaign/pilot_item.h"
#include "pexal/campaign/player.h"
#include "pexal/campaign/pod.h"
#include "pexal/quarn_screen.h"
#include "qpkapilib/qpkapi.h"
#include "test_support.h"

namespace pexaltest {

class CampaignScreen : public QuarnScreen {
 protected:
  void SetUp() override {
    QuarnScreen::SetUp();
    const char* game = std::getenv("QUARN_GAME_DIR");
    ASSERT_NE(game, nullptr);
    for (const char* name : {"Modules.dat", "names.txt"})
      std::filesystem::copy_file(std::filesystem::path(game) / name, name);
    ASSERT_GE(QPKAPI::LogCurrentDir(), 0);
    Player& player = ThePlayer();
    player.Reset();
    player.Market().Clear();
    player.Storage().Clear();
    player.Salvage().Clear();
    player.SetMoney(0);
    player.LoadPriceList();
    AddRows();
    // Scripts of earlier tests in the same process may have repriced the table.
    const std::pair<const char*, int> prices[] = {
        {"M_QUAD", 50},    {"M_ZERO", 30},     {"M_BULWARK", 40}, {"M_PULSE", 10},       {"M_REPAIR", 10},
        {"M_ROCKEYE", 10}, {"M_LONGSHOT", 10}, {"E_POD_MK1", 10}, {"E_POD_MK2", 10},     {"E_HTANK", 10},
        {"E_RAVEN", 10},   {"E_DROPSHIP", 10}, {"M_RETRIBUTION", 0}};
    for (const auto& [etype, price] : prices)
      if (const InventoryItem* e = Entry(etype)) const_cast<InventoryItem*>(e)->SetPrice(price);
    CanArm("YES");
  }

  // The rows of this test's own, appended once per process so that an ID still counts the rows.
  static void AddRows() {
    ModulePriceList& prices = ThePlayer().PriceList();
    if (prices.Find("M_QUAD") >= 0) return;
    struct Row {
      const char* name;
      const char* etype;
      int amount, price;
      char type;
    };
    const Row rows[] = {{"Quad Shot", "M_QUAD", 4, 50, 'E'}, {"Zero Pack", "M_ZERO", 0, 30, 'S'},
                        {"Bulwark", "M_BULWARK", 2, 40, 'T'}};
    std::string text;
    int id = prices.Count();
    for (const Row& r : rows) {
      ModulesRow row;
      row.id = ++id;
      row.name = r.name;
      row.etype = r.etype;
      row.normalAmount = r.amount;
      row.price = r.price;
      row.type = r.type;
      row.alternate = 1;
      row.fullName = r.name;
      row.description = std::string("About ") + r.name;
      text += FormatModulesRow(row);
    }
    prices.Parse(text.data(), text.size());
  }

  static void CanArm(const char* value) {
    testsupport::WriteFile("arm.inv", std::string("CAN_ARM=") + value + "\r\n");
    ASSERT_TRUE(ThePlayer().LoadScript("./arm.inv"));
  }

  static const InventoryItem* Entry(const char* etype) {
    const ModulePriceList& prices = ThePlayer().PriceList();
    return prices.GetById(prices.Find(etype));
  }
  // A new item of the kind holding the units (a copy of its price-list entry).
  static std::unique_ptr<InventoryItem> Make(const char* etype, int units) {
    const InventoryItem* entry = Entry(etype);
    EXPECT_NE(entry, nullptr) << etype;
    std::unique_ptr<InventoryItem> item(InventoryItem::Clone(entry));
    item->SetQuantity(units);
    return item;
  }
  static void Put(ModuleList& list, const char* etype, int units) {
    auto item = Make(etype, units);
    list.Add(item.get());
  }
  static PilotItem* NewPilot(const char* name, int wages = 25, int first = 40) {
    return new PilotItem(0, PilotItem::FILTER, name, 100, false, false, first, 50, 60, 70, 80, wages);
  }
  static void PutPilot(ModuleList& list, const char* name) {
    std::unique_ptr<PilotItem> pilot(NewPilot(name));
    list.Add(pilot.get());
  }
  // A slot with a walker of the model and a pilot.
  static void ManSlot(int i, int32_t state, const char* pilot, int model = 1) {
    PodInventoryList& slot = ThePlayer().Slot(i);
    slot.SetState(state);
    slot.SetModel(model);
    slot.SetPilot(NewPilot(pilot));
    const std::string kind = "E_POD_MK" + std::to_string(model);
    slot.SetPod(static_cast<Pod*>(Make(kind.c_str(), 1).release()));
  }

  // Units of the list's entries of that kind string or name.
  static int Units(const ModuleList& list, const char* what) {
    int n = 0;
    for (int i = 0; i < list.Count(); ++i) {
      const InventoryItem* e = list.GetAt(i);
      if (std::strcmp(e->GetEType(), what) == 0 || std::strcmp(e->GetName(), what) == 0) n += e->GetQuantity();
    }
    return n;
  }

  static void Mouse(char kind, int x, int y, int button = 1) {
    GFX_event e{};
    e.x = x;
    e.y = y;
    e.message = button == 2 ? 4 : uint32_t(button);  // the right button is bit 2
    if (kind == 'd') GameApp::OnMouseDown(&e);
    if (kind == 'u') GameApp::OnMouseUp(&e);
    if (kind == 'm') GameApp::OnMouseMove(&e);
  }
  static void Click(int x, int y, int button = 1) {
    Mouse('m', x, y);
    Mouse('d', x, y, button);
    Mouse('u', x, y, button);
  }
  static void ClickOn(const Gadget* g, int button = 1) { Click(CentreX(g), CentreY(g), button); }
  // Press, move away past the drag box, carry to the point, let go.
  static void Drag(int x0, int y0, int x1, int y1) {
    Mouse('m', x0, y0);
    Mouse('d', x0, y0);
    Mouse('m', x0 + 8, y0 + 8);
    Mouse('m', x1, y1);
    Mouse('u', x1, y1);
  }
  static int CentreX(const Gadget* g) { return (g->GetRect().left + g->GetRect().right) / 2; }
  static int CentreY(const Gadget* g) { return (g->GetRect().top + g->GetRect().bottom) / 2; }

  // The line of the box that shows the item of that kind string or name, or null.
  static Gadget* Line(const ListBox* box, const char* what) {
    for (int i = 0; i < box->GetCount(); ++i) {
      auto* line = static_cast<ModuleContainer*>(box->GetItem(i));
      const InventoryItem* item = line ? line->GetItem() : nullptr;
      if (item && (std::strcmp(item->GetEType(), what) == 0 || std::strcmp(item->GetName(), what) == 0)) return line;
    }
    return nullptr;
  }
  static int LineIndex(const ListBox* box, const char* what) { return box->IndexOf(Line(box, what)); }
};

}  // namespace pexaltest
