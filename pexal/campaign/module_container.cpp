/*
 * Shows one inventory item as a row and turns mouse input into memos for the parent. Input on the
 * child icon arrives through HandleMemo, which shifts it to row coordinates and feeds it to the
 * same mouse methods as direct input. Press position, drag state and the clock advanced by Tick
 * are shared between those methods to recognise drags and double clicks. The row's width selects
 * its layout, and the item link is cut from whichever side is destroyed first.
 */
#include "pexal/campaign/module_container.h"

#include <cstdio>
#include <cstring>

#include "DazeVezuv/button_gadget.h"
#include "DazeVezuv/debug_printf.h"
#include "DazeVezuv/gadget_memo.h"
#include "pexal/campaign/inventory_item.h"
#include "pexal/quarn_app.h"

namespace {

// The drag cursor belongs to the front-end application; another application (a test's) has none.
::QuarnApp* FrontEnd() { return dynamic_cast<::QuarnApp*>(GameApp::App()); }

const char kModuleContainerClass[] = "ModuleContainer";
const char kIconName[] = "Description";

struct CategoryPictures {
  int32_t category;
  const char* icon;
  const char* drag;
};

// Every other category uses the basic pictures.
constexpr CategoryPictures kPictures[] = {
    {1, "iDefMod.bmp", "ibDefMod.bmp"},   {128, "iDefMod.bmp", "ibDefMod.bmp"},
    {2, "iEnrMod.bmp", "ibEnrMod.bmp"},   {4, "iExpMod.bmp", "ibExpMod.bmp"},
    {8, "iPowMod.bmp", "ibPowMod.bmp"},   {16, "iBasMod.bmp", "ibBasMod.bmp"},
    {32, "iPodMod.bmp", "ibPodMod.bmp"},  {64, "iPilMod.bmp", "ibPilMod.bmp"},
};
constexpr CategoryPictures kOtherPictures = {0, "iBasMod.bmp", "ibBasMod.bmp"};

// Matches the whole value, not single bits: a combined category such as 3 (1 and 2) gets the basic
// pictures.
const CategoryPictures& PicturesOf(int32_t category) {
  for (const CategoryPictures& p : kPictures)
    if (p.category == category) return p;
  return kOtherPictures;
}

constexpr int kIconX = 4, kIconY = 8, kIconSize = 16;
// These widths act as layout switches: Draw and Tick compare the row's width with them exactly, so
// whoever sizes a row must use the same numbers.
constexpr int kShopWidth = 295;   // name, price and quantity on two lines
constexpr int kArmingWidth = 139; // one line, no icon
constexpr GadColor kSelectedFill{0, 0, 190};

bool IsContainer(const Gadget* g) { return g && g->IsA(ModuleContainer::ClassName()); }

}  // namespace

// The item must not be null. Name, price, category and kind are copied here, so a later price
// change does not reach the row; only the quantity is read again, on an UpdateMemo.
ModuleContainer::ModuleContainer(const char* name, InventoryItem* item)
    : Gadget(name),
      m_nameText(item->GetName()),
      m_priceText("$" + std::to_string(item->GetPrice())),
      m_item(item),
      m_category(item->GetFilter()),
      m_kind(item->GetType()) {
  const char* icon = IconPicture(m_category);
  m_icon = new ButtonGadget(kIconName, nullptr, icon, icon, icon, icon);
  AddLastChild(m_icon);
  m_icon->SetLocalRect(GadRect(kIconX, kIconY, kIconX + kIconSize, kIconY + kIconSize));
  m_icon->Show(true);
  m_icon->SetTransparent(true);
  SetQuantityText();
  SetSize(180, 32);
  item->SetGadget(this);
}

ModuleContainer::~ModuleContainer() {
  // The item may have been given another gadget since, and that newer link must survive, so only a
  // link to this row is released.
  if (m_item && m_item->GetGadget() == this) m_item->ReleaseGadget();
  m_item = nullptr;
}

const char* ModuleContainer::ClassName() { return kModuleContainerClass; }

bool ModuleContainer::IsA(const char* className) const {
  // Compares addresses, not text, so callers should pass the pointer from ClassName(); other names
  // go on to the base class.
  return className == ClassName() || Gadget::IsA(className);
}

const char* ModuleContainer::IconPicture(int32_t category) { return PicturesOf(category).icon; }
const char* ModuleContainer::DragPicture(int32_t category) { return PicturesOf(category).drag; }

void ModuleContainer::SetQuantityText() {
  // Pilots come one at a time: they show no quantity.
  m_hasQuantity = m_item && (m_kind == InventoryItem::MODULE || m_kind == InventoryItem::POD);
  m_quantityText = m_hasQuantity ? std::to_string(m_item->GetQuantity()) : std::string();
}

bool ModuleContainer::IsLocked() const { return m_item && m_item->IsLocked(); }

bool ModuleContainer::InSalvage() const {
  // Looks two levels up, past the direct parent, and compares the name without regard to case. A
  // row with no parent or grandparent is not in salvage.
  const Gadget* box = Parent() ? Parent()->Parent() : nullptr;
  return box && StrICmp(box->GetName(), "salvage") == 0;
}

void ModuleContainer::Enable(bool on) {
  Gadget::Enable(on);
  Invalidate();
}

void ModuleContainer::Draw(const GadRect& clip) {
  const bool locked = IsLocked();
  // A locked row never shows the selection fill, even if m_selected is set, and its text is dimmed
  // from 255 to 95.
  if (!locked && m_selected) {
    SetColor(kSelectedFill);
    FillRect(clip.left, clip.top, clip.right, clip.bottom);
  }
  const int w = Width(), h = Height();
  UseFontByName(w < kShopWidth ? "Helv13.fnt" : "Helv22b.fnt");
  const bool pilot = m_kind == InventoryItem::PILOT;
  const int bright = locked ? 95 : 255;
  if (pilot)
    SetColorRGB(0, bright, bright);
  else
    SetColorRGB(bright, bright, 0);
  if (w == kShopWidth)
    DrawText(24, 0, m_nameText.c_str());
  else
    DrawText(4, h / 2 - TextHeight() / 2, m_nameText.c_str());
  if (m_hasQuantity) {
    SetColorRGB(bright, 0, 0);
    // Right-aligned with a margin of 6: in a row 139 wide, a text 20 wide starts at 139 - 26 =
    // 113.
    DrawText(w - (TextWidth(m_quantityText.c_str()) + 6), h / 2 - TextHeight() / 2, m_quantityText.c_str());
  }
  if (w == kShopWidth) {
    UseFontByName("Helv15.fnt");
    SetColorRGB(bright, bright, bright);
    DrawText(26, 24, m_priceText.c_str());
  }
}

void ModuleContainer::Tick(uint32_t ms) {
  // Decided here because the constructor knows neither the final width nor the parent. Setting
  // m_icon to null makes the removal happen once.
  if (m_icon && (Width() == kArmingWidth || InSalvage())) {
    m_icon->Destroy();
    m_icon = nullptr;
    Invalidate();
  }
  m_clock += static_cast<int32_t>(ms);
}

void ModuleContainer::MouseDown(int x, int y, int button) {
  Gadget::MouseDown(x, y, button);
  MouseDownMemo memo(this, x, y, button);
  NotifyParent(&memo);
  m_pressX = x;
  m_pressY = y;
  m_pressed = 1;
}

void ModuleContainer::MouseMove(int x, int y) {
  Gadget::MouseMove(x, y);
  m_dragging = 0;
  // Each axis is tested on its own, and a move of exactly kDragDistance does not count as a drag
  // yet.
  const bool outside = x + kDragDistance < m_pressX || m_pressX < x - kDragDistance ||
                       y + kDragDistance < m_pressY || m_pressY < y - kDragDistance;
  if (m_pressed && !IsLocked() && outside) {
    // Only the cursor depends on the front-end application; the drag flag is set without it too.
    if (::QuarnApp* app = FrontEnd()) {
      app->SetDragImage(DragPicture(m_category));
      app->SetCursorMode(1);
    }
    m_dragging = 1;
  }
  MouseMoveMemo memo(this, x, y, 1);
  NotifyParent(&memo);
}

void ModuleContainer::MouseUp(int x, int y, int button) { Release(x, y, button, false); }

// The parent hears the release first, then the click, then a possible double click or description
// request. Press and drag state are cleared before the first of these memos.
void ModuleContainer::Release(int x, int y, int button, bool fromIcon) {
  Gadget::MouseUp(x, y, button);
  m_pressed = 0;
  m_dragging = 0;
  if (::QuarnApp* app = FrontEnd()) app->SetCursorMode(0);
  MouseUpMemo up(this, x, y, button);
  NotifyParent(&up);
  ClickMemo click(this, button);
  NotifyParent(&click);
  // A release on the icon asks for the description: it neither completes nor starts a
  // double click (not even in the first moments, while the clock is still below the limit).
  if (button == 1 && !fromIcon) {
    if (m_clock - m_lastRelease < kDoubleClickMs) {
      DblClickMemo dbl(this, 1);
      NotifyParent(&dbl);
      // Once the clock has passed the limit, a third quick release starts a new pair instead of
      // making a second double click.
      m_lastRelease = 0;
    } else {
      m_lastRelease = m_clock;
    }
  }
  if (button == 2) {
    DescribeMemo describe(this);
    NotifyParent(&describe);
  }
}

void ModuleContainer::MouseEnter() {
  Gadget::MouseEnter();
  MouseEnterMemo memo(this);
  NotifyParent(&memo);
}

void ModuleContainer::MouseLeave() {
  Gadget::MouseLeave();
  MouseLeaveMemo memo(this);
  NotifyParent(&memo);
}

intptr_t ModuleContainer::HandleMemo(GadgetMemo* memo) {
  Gadget* from = memo->GetGadget();
  const bool fromIcon = from && from != this && StrICmp(from->GetName(), kIconName) == 0;
  // Positions from a child are relative to that child, so its own position is added: (3, 5) on the
  // icon at (4, 8) becomes (7, 13) in the row.
  const int dx = from && from != this ? from->GetX() : 0;
  const int dy = from && from != this ? from->GetY() : 0;
  if (memo->IsA(UpdateMemo::ClassName())) {
    SetQuantityText();
    Invalidate();
  } else if (memo->IsA(MouseMoveMemo::ClassName())) {
    auto* move = static_cast<MouseMoveMemo*>(memo);
    MouseMove(move->GetX() + dx, move->GetY() + dy);
  } else if (memo->IsA(MouseUpMemo::ClassName())) {
    auto* up = static_cast<MouseUpMemo*>(memo);
    // Forgets the previous release, so one on the row before and one after an icon click do not
    // pair up.
    if (fromIcon) m_lastRelease = 0;
    Release(up->GetX() + dx, up->GetY() + dy, up->GetButton(), fromIcon);
  } else if (memo->IsA(ClickMemo::ClassName())) {
    if (fromIcon) {
      DescribeMemo describe(this);
      NotifyParent(&describe);
      m_lastRelease = 0;
    }
  } else if (memo->IsA(MouseDownMemo::ClassName())) {
    auto* down = static_cast<MouseDownMemo*>(memo);
    MouseDown(down->GetX() + dx, down->GetY() + dy, down->GetButton());
  } else if (memo->IsA(ListItemSelectMemo::ClassName())) {
    // Salvage rows refuse the selection, yet the memo still counts as handled and returns 1.
    if (!InSalvage()) {
      m_selected = 1;
      Invalidate();
    }
  } else if (memo->IsA(ListItemUnSelectMemo::ClassName())) {
    m_selected = 0;
    Invalidate();
  } else {
    return 0;
  }
  return 1;
}

// Orders by ascending category, then by name within a category. strcmp is case-sensitive, so
// "Zeta" comes before "alpha". Gadgets that are not containers compare as equal.
int ModuleContainer::CompareByFilter(Gadget* a, Gadget* b) {
  if (!IsContainer(a) || !IsContainer(b)) return 0;
  const auto* left = static_cast<const ModuleContainer*>(a);
  const auto* right = static_cast<const ModuleContainer*>(b);
  if (left->m_category < right->m_category) return -1;
  if (left->m_category > right->m_category) return 0;
  return std::strcmp(left->m_nameText.c_str(), right->m_nameText.c_str());
}

// Checks the left row for a POD first, then a pilot against a non-pilot; two pilots or two modules
// are ordered by name.
int ModuleContainer::CompareVehiclesFirst(Gadget* a, Gadget* b) {
  if (!IsContainer(a) || !IsContainer(b)) return 0;
  const auto* left = static_cast<const ModuleContainer*>(a);
  const auto* right = static_cast<const ModuleContainer*>(b);
  const bool leftPilot = left->m_kind == InventoryItem::PILOT, rightPilot = right->m_kind == InventoryItem::PILOT;
  if (left->m_kind == InventoryItem::POD) return -1;
  if (leftPilot && !rightPilot) return -1;
  if (!leftPilot && rightPilot) return 0;
  return std::strcmp(left->m_nameText.c_str(), right->m_nameText.c_str());
}
