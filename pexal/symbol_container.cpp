/*
 * Wraps one Symbol as a gadget: drawing and time reach the symbol through here, and most other
 * calls are forwarded to it, or dropped when there is none. Tick adds up the unpaused time in
 * m_elapsed. Delete only sets a mark and, for an explosion, a due time; a later Tick does the
 * removal. A paused container therefore neither animates nor goes away until Resume.
 */
#include "pexal/symbol_container.h"

#include <algorithm>

#include "DazeVezuv/debug_printf.h"
#include "GFX/state.h"
#include "pexal/symbol.h"
#include "pexal/zoom_pan_bitmap.h"

SymbolContainer::SymbolContainer(const char* name, Symbol* symbol) : Gadget(name), m_symbol(symbol) {}

SymbolContainer::~SymbolContainer() { delete m_symbol; }

const char* SymbolContainer::ClassName() { return "SymbolContainer"; }

bool SymbolContainer::IsA(const char* className) const { return className == ClassName() || Gadget::IsA(className); }

void SymbolContainer::Draw(const GadRect& clip) {
  if (!m_symbol) return;
  static bool noted = false;
  if (!noted) {
    noted = true;
    DebugPrintf("%s,%d: __TODO__(\"%s\")\n", "symbol_container.cpp", __LINE__,
                "Do we need a better method of getting the cliprect and setting the cliprect of a different gadget?");
  }
  GFX_box saved;
  GFX_getClipRect(&saved);
  const Gadget* map = Parent();
  const int w = map ? map->Width() : Width(), h = map ? map->Height() : Height();
  // Cuts the clip to the map's size: a clip from -10 to 700 on a map 640 wide becomes 0 to 640.
  // The old rectangle is put back after the drawing, so the cut does not carry over to whatever is
  // drawn next.
  GFX_setClipRect(std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, w), std::min(clip.bottom, h));
  m_symbol->Draw();
  GFX_setClipRect(saved.left, saved.top, saved.right, saved.bottom);
}

void SymbolContainer::Tick(uint32_t ms) {
  if (!m_symbol || m_paused) return;
  m_symbol->Tick(ms);
  Invalidate();
  m_elapsed += ms;
  // Destroyed, not merely unlinked: the symbol and its container are freed between frames.
  if (m_deleting && m_elapsed > m_removeAt) Destroy();
}

void SymbolContainer::SetMapTransform(const GadRect& sourceRect, int width, int height) {
  if (m_symbol) m_symbol->SetMapTransform(sourceRect, width, height);
}

void SymbolContainer::SetPosition(int x, int y) {
  if (m_symbol) m_symbol->SetPosition(x, y);
}

void SymbolContainer::GetPosition(int* x, int* y) const {
  if (!m_symbol) return;
  if (x) *x = m_symbol->GetX();
  if (y) *y = m_symbol->GetY();
}

void SymbolContainer::SetColor(const GadColor& color) {
  if (m_symbol) m_symbol->SetColor(color);
}

void SymbolContainer::BlinkOn(uint32_t onMs, uint32_t offMs) {
  if (m_symbol) m_symbol->BlinkOn(onMs, offMs);
}

void SymbolContainer::BlinkOff() {
  if (m_symbol) m_symbol->BlinkOff();
}

void SymbolContainer::SetLeader(Symbol* leader, int bearing, int distance) {
  if (m_symbol) m_symbol->SetLeader(leader, bearing, distance);
}

void SymbolContainer::SetLeader(Symbol* leader) {
  if (m_symbol) m_symbol->SetLeader(leader);
}

void SymbolContainer::SetPath(const MapPath* path, uint32_t ms) {
  if (!m_symbol) return;
  auto* map = static_cast<ZoomPanBitmap*>(FindChild("^^map", ZoomPanBitmap::ClassName()));
  m_symbol->SetPath(path, ms, map);
}

void SymbolContainer::SetPan(bool on) {
  if (m_symbol) m_symbol->SetPan(on);
}

// Without an explosion m_removeAt keeps its value, normally 0, so the next unpaused tick that
// leaves m_elapsed above it removes the container. Exploding at 1000 sets 1500; the test is
// strict, so a tick landing on 1500 keeps it and 1501 destroys it.
void SymbolContainer::Delete(bool explode) {
  m_deleting = true;
  if (explode) {
    m_removeAt = m_elapsed + kExplodeMs;
    if (m_symbol) m_symbol->Explode();
  }
}
