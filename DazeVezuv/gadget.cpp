/*
 * Keeps a tree of screen gadgets and handles its links, key focus, geometry, hit tests, repaint
 * requests, deferred deletion and drawing helpers. A gadget has a position relative to its parent
 * and a screen rectangle derived from it, so a move recomputes the subtree below. The first child
 * lies in front: hit tests start there, and a repaint request loses the areas of shown earlier
 * siblings before it reaches the application. Destroy detaches and queues a gadget, and
 * ReapDestroyed deletes it later. NextFrame advances a shared counter that keeps Invalidate from
 * repeating a full request within one tick.
 */
#include "DazeVezuv/gadget.h"

#include <cstring>
#include <string>

#include "DazeVezuv/debug_printf.h"
#include "DazeVezuv/dv_assert.h"
#include "DazeVezuv/gad_bitmap.h"
#include "DazeVezuv/game_app.h"
#include "GFX/blit.h"
#include "GFX/ellipse.h"
#include "GFX/palette.h"
#include "GFX/regions.h"
#include "GFX/state.h"
#include "GFX/text.h"

namespace {

// A gadget whose stamp equals this counter has already asked for a full repaint in this tick.
// Setting a stamp to the counter minus 1 lifts that block; at 0 this wraps to the largest
// uint32_t, which still differs.
uint32_t g_redrawCounter = 0;
// Gadgets waiting to be deleted, linked through m_destroyLink, the newest first.
Gadget* g_destroyHead = nullptr;
const char kGadgetClass[] = "Gadget";

void RefreshAppMouse() {
  if (GameApp* app = GameApp::App()) app->RefreshMouse();
}

// The application's root has no parent either, so Unlink needs this test to tell it from a gadget
// that is already detached.
bool IsAppRoot(const Gadget* g) {
  GameApp* app = GameApp::App();
  return app && app->GetRoot() == g;
}

GFX_box Box(const GadRect& r) { return GFX_box{r.left, r.top, r.right, r.bottom}; }

bool IsEmpty(const GFX_region* r) { return r->left >= r->right || r->top >= r->bottom; }

}  // namespace

void GadgetIterator::Next() { m_gadget = m_gadget->NextSibling(); }

// A new gadget is alone in its tab ring, and its stamp is one behind the counter so that its first
// Invalidate does not count as a repeat.
Gadget::Gadget(const char* name)
    : m_nextTab(this), m_prevTab(this), m_name(DupString(name)), m_redrawStamp(g_redrawCounter - 1) {
  SetFlag(F_GRAB_MOUSE, true);
}

// Expects the state that ReapDestroyed leaves: marked as destroyed, out of the tree, childless and
// alone in its tab ring. Deleting a live gadget directly fails these assertions.
Gadget::~Gadget() {
  DV_ASSERT(GetFlag(F_DESTROYING));
  DV_ASSERT(m_childHead == NULL && m_childTail == NULL && m_parent == NULL);
  DV_ASSERT(m_parent == NULL && m_nextSibling == NULL && m_prevSibling == NULL);
  DV_ASSERT(m_nextTab == this && m_prevTab == this);
  delete[] m_name;
}

const char* Gadget::ClassName() { return kGadgetClass; }

bool Gadget::IsA(const char* className) const {
  // The text comparison also accepts an equal name stored at another address; null gives false.
  return className == kGadgetClass || (className && std::strcmp(className, kGadgetClass) == 0);
}

const char* Gadget::GetName() const { return m_name ? m_name : ""; }

void Gadget::SetFlag(uint32_t mask, bool on) {
  if (on)
    m_flags |= mask;
  else
    m_flags &= ~mask;
}

// A hidden ancestor hides the whole subtree without changing the flags below it, so showing that
// ancestor again restores the former state.
bool Gadget::IsShown() const {
  for (const Gadget* g = this; g; g = g->m_parent)
    if (!g->GetFlag(F_SHOWN)) return false;
  return true;
}

// The search starts at the parent, so a gadget is not its own ancestor.
bool Gadget::HasAncestor(const Gadget* gadget) const {
  for (const Gadget* g = m_parent; g; g = g->m_parent)
    if (g == gadget) return true;
  return false;
}

// ---- Tree building ----

// The steps after a gadget has been linked below parent: rectangles, subtree bit, mouse.
void Gadget::Place(Gadget* parent) {
  // A gadget just cut from the tree still has its in-tree bit off here, so the change from
  // detached to screen coordinates repaints nothing at the old numbers.
  UpdateScreenRect();  // also moves the whole subtree
  SetInTree(parent->GetFlag(F_IN_TREE));
  // A gadget linked in after it was shown is drawn at its place within this tick.
  if (GetFlag(F_IN_TREE)) {
    m_redrawStamp = g_redrawCounter - 1;
    Invalidate();
  }
  RefreshAppMouse();
}

void Gadget::SetInTree(bool on) {
  SetFlag(F_IN_TREE, on);
  for (Gadget* c = m_childHead; c; c = c->m_nextSibling) c->SetInTree(on);
}

void Gadget::AddFirstChild(Gadget* firstChild) {
  DV_ASSERT(firstChild != NULL && firstChild != this);
  // Taken out of its old place first, so a gadget can move between parents or to the front of the
  // same one. The child head must be read after this.
  firstChild->Unlink();
  // A parent waiting for deletion takes its new child along: the child is queued as well and stays
  // linked until ReapDestroyed separates them.
  if (GetFlag(F_DESTROYING)) firstChild->Destroy();
  firstChild->m_parent = this;
  firstChild->m_nextSibling = m_childHead;
  if (m_childHead)
    m_childHead->m_prevSibling = firstChild;
  else
    m_childTail = firstChild;
  m_childHead = firstChild;
  firstChild->Place(this);
}

void Gadget::AddLastChild(Gadget* lastChild) {
  DV_ASSERT(lastChild != NULL && lastChild != this);
  lastChild->Unlink();
  if (GetFlag(F_DESTROYING)) lastChild->Destroy();
  lastChild->m_parent = this;
  lastChild->m_prevSibling = m_childTail;
  if (m_childTail)
    m_childTail->m_nextSibling = lastChild;
  else
    m_childHead = lastChild;
  m_childTail = lastChild;
  lastChild->Place(this);
}

// Puts this gadget directly in front of nextGadget, which must already have a parent.
void Gadget::InsertBefore(Gadget* nextGadget) {
  DV_ASSERT(nextGadget != NULL && nextGadget != this);
  DV_ASSERT(nextGadget->m_parent != NULL);
  Unlink();
  Gadget* parent = nextGadget->m_parent;
  m_parent = parent;
  m_nextSibling = nextGadget;
  m_prevSibling = nextGadget->m_prevSibling;
  if (m_prevSibling)
    m_prevSibling->m_nextSibling = this;
  else
    parent->m_childHead = this;
  nextGadget->m_prevSibling = this;
  // Place reads only the in-tree bit of its argument, so the sibling can stand in for the parent.
  Place(nextGadget);
}

void Gadget::InsertAfter(Gadget* prevGadget) {
  DV_ASSERT(prevGadget != NULL && prevGadget != this);
  DV_ASSERT(prevGadget->m_parent != NULL);
  Unlink();
  Gadget* parent = prevGadget->m_parent;
  m_parent = parent;
  m_prevSibling = prevGadget;
  m_nextSibling = prevGadget->m_nextSibling;
  if (m_nextSibling)
    m_nextSibling->m_prevSibling = this;
  else
    parent->m_childTail = this;
  prevGadget->m_nextSibling = this;
  Place(prevGadget);
}

// First gadget of a post-order walk: follows the first children down and returns g itself when it
// has none.
Gadget* Gadget::DeepestFirst(Gadget* g) {
  while (g->m_childHead) g = g->m_childHead;
  return g;
}

// Post-order successor below top (top itself comes last).
Gadget* Gadget::PostNext(Gadget* g, const Gadget* top) {
  // Tested before the sibling link, since top may have siblings that do not belong to the walk.
  if (g == top) return nullptr;
  if (g->m_nextSibling) return DeepestFirst(g->m_nextSibling);
  return g->m_parent;
}

// Walks parents before children and back before front. If top has children A and B, and B has
// child C, the order after top is B, C, A, then null.
Gadget* Gadget::WalkNext(Gadget* g, const Gadget* top) {
  if (g->m_childTail) return g->m_childTail;
  while (g && g != top) {
    if (g->m_prevSibling) return g->m_prevSibling;
    g = g->m_parent;
  }
  return nullptr;
}

void Gadget::Unlink() {
  // A detached gadget has nothing to undo. The root goes on, because the application may still
  // hold pointers into its subtree.
  if (!m_parent && !IsAppRoot(this)) {
    DV_ASSERT(m_prevSibling == NULL && m_nextSibling == NULL);
    return;
  }
  // The area is repainted while the ancestors still clip it.
  if (GetFlag(F_SHOWN)) Invalidate();
  Gadget* myParent = m_parent;
  m_parent = nullptr;
  // No ancestor may keep a focus pointer into the removed subtree, and the application keeps no
  // hover, mouse-owner, modal or root pointer into it: these gadgets may be deleted by the next
  // reap. The application is told directly, whatever kind of gadget the root is.
  GameApp* app = GameApp::App();
  // The links inside the subtree are still whole here, and the walk ends at this gadget, so its
  // siblings keep their focus.
  for (Gadget* g = DeepestFirst(this); g; g = PostNext(g, this)) {
    if (myParent) myParent->ReleaseKeyFocus(g);
    if (app) {
      app->ForgetGadget(g);
      app->DropModal(g);
    }
  }
  if (myParent) {
    if (m_prevSibling) {
      DV_ASSERT(m_prevSibling->m_parent == myParent);
      m_prevSibling->m_nextSibling = m_nextSibling;
    } else {
      DV_ASSERT(myParent->m_childHead == this);
      myParent->m_childHead = m_nextSibling;
    }
    if (m_nextSibling) {
      DV_ASSERT(m_nextSibling->m_parent == myParent);
      m_nextSibling->m_prevSibling = m_prevSibling;
    } else {
      DV_ASSERT(myParent->m_childTail == this);
      myParent->m_childTail = m_prevSibling;
    }
    if (myParent->m_keyFocus == this) myParent->m_keyFocus = nullptr;
  }
  m_prevSibling = m_nextSibling = nullptr;
  // Cleared before the children are moved, so that their change of coordinates asks for no
  // repaint.
  SetInTree(false);
  // Without a parent the screen rectangle equals the local one. With a parent at 100, a child
  // origin of 0, a position of 20 and a width of 30, left and right go from 120 and 150 to 20 and
  // 50.
  m_rect = GadRect(m_pos.x, m_pos.y, m_pos.x + Width(), m_pos.y + Height());
  MoveChildren();
  RefreshAppMouse();
}

// Queues the subtree, children before their parent, and deletes nothing, so pointers still in use
// during the current event stay valid until ReapDestroyed. A second call has no effect.
void Gadget::Destroy() {
  if (GetFlag(F_DESTROYING)) return;
  while (m_childHead) m_childHead->Destroy();
  Unlink();
  // A gadget outside the tree (a free-standing modal dialog) is forgotten here.
  if (GameApp* app = GameApp::App()) {
    app->ForgetGadget(this);
    app->DropModal(this);
  }
  m_destroyLink = g_destroyHead;
  g_destroyHead = this;
  // Set last: InvalidateRect does not clip to an ancestor with this flag, and the children
  // unlinked above still need this gadget's clipping.
  SetFlag(F_DESTROYING, true);
}

void Gadget::DestroyChildren() {
  while (m_childHead) m_childHead->Destroy();
}

void Gadget::ReapDestroyed() {
  // The head is read afresh each round, so a gadget queued by a destructor is deleted in the same
  // call.
  while (g_destroyHead) {
    Gadget* goAway = g_destroyHead;
    DV_ASSERT(goAway->GetFlag(F_DESTROYING));
    g_destroyHead = goAway->m_destroyLink;
    goAway->m_destroyLink = nullptr;
    // A gadget can have been linked below a parent again after its Destroy, so it is detached once
    // more.
    goAway->Unlink();
    goAway->UnlinkTab(nullptr);
    // Children added after Destroy were queued too. They are only detached here and are deleted on
    // their own turn in the list.
    while (goAway->m_childHead) {
      DV_ASSERT(goAway->m_childHead->GetFlag(F_DESTROYING));
      goAway->m_childHead->Unlink();
    }
    delete goAway;
  }
}

bool Gadget::HasDestroyed() { return g_destroyHead != nullptr; }

// ---- Showing, focus ----

void Gadget::Show(bool on) {
  // A gadget waiting for deletion can be hidden but not shown again.
  if (GetFlag(F_DESTROYING)) on = false;
  if (GetFlag(F_SHOWN) && !on) {
    if (m_parent && m_childHead)
      for (Gadget* d = DeepestFirst(this); d != this; d = PostNext(d, this)) d->m_parent->ReleaseKeyFocus(this);
    // Asked for while the gadget still counts as shown, since a hidden one is ignored; for the
    // same reason the other branch sets the flag first.
    Invalidate();
    SetFlag(F_SHOWN, false);
  } else if (!GetFlag(F_SHOWN) && on) {
    SetFlag(F_SHOWN, true);
    Invalidate();
  }
  RefreshAppMouse();
}

bool Gadget::TakeKeyFocus() {
  if (GetFlag(F_DESTROYING)) return false;
  // Each ancestor points to its child on the way down to this gadget. For root, panel and button,
  // the panel gets the button and the root gets the panel.
  for (Gadget *child = this, *p = m_parent; p; child = p, p = p->m_parent) p->m_keyFocus = child;
  return true;
}

bool Gadget::HasKeyFocus() const {
  if (GetFlag(F_DESTROYING)) return false;
  // One ancestor that points elsewhere breaks the chain. A gadget without a parent has no link to
  // check and counts as focused.
  for (const Gadget *child = this, *p = m_parent; p; child = p, p = p->m_parent)
    if (p->m_keyFocus != child) return false;
  return true;
}

// Clears matching pointers from here up to the top; ancestors that point to another gadget keep
// their focus.
void Gadget::ReleaseKeyFocus(Gadget* gadget) {
  if (m_keyFocus == gadget) m_keyFocus = nullptr;
  if (m_parent) m_parent->ReleaseKeyFocus(gadget);
}

// ---- Base behaviour of the event slots ----

intptr_t Gadget::HandleMemo(GadgetMemo*) { return 0; }
void Gadget::Draw(const GadRect&) {}
void Gadget::Tick(uint32_t) {}
// Keys travel down the focus chain one gadget at a time. An override that does not call this base
// version ends the journey there, and a gadget without a focused child drops the key.
void Gadget::KeyDown(const KeyEvent& key) {
  if (Gadget* f = KeyFocus()) f->KeyDown(key);
}
void Gadget::KeyRepeat(const KeyEvent& key) {
  if (Gadget* f = KeyFocus()) f->KeyRepeat(key);
}
void Gadget::KeyUp(const KeyEvent& key) {
  if (Gadget* f = KeyFocus()) f->KeyUp(key);
}
void Gadget::MouseDown(int, int, int) {}
void Gadget::MouseUp(int, int, int) {}
void Gadget::MouseMove(int, int) {}

// ---- Geometry ----

void Gadget::SetPosition(int x, int y) {
  // Marks the old area before the rectangle moves. InvalidateRect ignores the stamp, so both this
  // call and the later one for the new area get through in one tick.
  InvalidateRect(GadRect(0, 0, Width(), Height()));
  const int dx = x - m_pos.x, dy = y - m_pos.y;
  m_pos = GadPoint{x, y};
  OffsetRect(m_rect, dx, dy);
  // The second invalidation stamps the gadget as drawn this tick when it reached the dirty
  // area; a hidden gadget stays unstamped, so showing it after the move draws it.
  InvalidateRect(GadRect(0, 0, Width(), Height()));
  MoveChildren();
  RefreshAppMouse();
}

void Gadget::SetSize(int w, int h) {
  // The top left corner stays, so a gadget that only grows covers its old area and needs no
  // repaint of what lies below.
  const GadRect old = m_rect;
  m_rect.right = m_rect.left + w;
  m_rect.bottom = m_rect.top + h;
  // A shown gadget that shrinks leaves part of its old area to whatever lies below.
  if (m_rect.right < old.right || m_rect.bottom < old.bottom) RepaintScreenArea(old);
  m_redrawStamp = g_redrawCounter - 1;  // the new size is drawn even when invalidated this tick
  InvalidateAll();
  RefreshAppMouse();
}

// Takes a rectangle in the parent's coordinates. With the parent's left at 100 and its child
// origin at 10, a local left of 30 becomes 120 on the screen.
void Gadget::SetLocalRect(const GadRect& rect) {
  const GadRect old = m_rect;
  m_pos = GadPoint{rect.left, rect.top};
  m_rect = rect;
  if (m_parent) OffsetRect(m_rect, m_parent->m_rect.left - m_parent->m_childOrigin.x,
                           m_parent->m_rect.top - m_parent->m_childOrigin.y);
  if (!(old == m_rect)) {
    RepaintScreenArea(old);
    m_redrawStamp = g_redrawCounter - 1;
  }
  InvalidateAll();
  MoveChildren();
}

// Takes screen coordinates and derives the local position, the reverse of SetLocalRect: 120 + 10 -
// 100 gives 30 again.
void Gadget::SetRect(const GadRect& rect) {
  const GadRect old = m_rect;
  m_rect = rect;
  if (m_parent)
    m_pos = GadPoint{rect.left + m_parent->m_childOrigin.x - m_parent->m_rect.left,
                     rect.top + m_parent->m_childOrigin.y - m_parent->m_rect.top};
  else
    m_pos = GadPoint{rect.left, rect.top};
  if (!(old == m_rect)) {
    RepaintScreenArea(old);
    InvalidateRect(GadRect(0, 0, Width(), Height()));
  }
  MoveChildren();
  RefreshAppMouse();
}

void Gadget::UpdateScreenRect() {
  const GadRect old = m_rect;
  // Only the corner follows the parent; the size is carried over unchanged.
  const int w = Width(), h = Height();
  int left = m_pos.x, top = m_pos.y;
  if (m_parent) {
    left += m_parent->m_rect.left - m_parent->m_childOrigin.x;
    top += m_parent->m_rect.top - m_parent->m_childOrigin.y;
  }
  m_rect = GadRect(left, top, left + w, top + h);
  if (!(old == m_rect)) {
    RepaintScreenArea(old);
    m_redrawStamp = g_redrawCounter - 1;
  }
  InvalidateAll();
  // The whole subtree follows, not only the direct children.
  MoveChildren();
  RefreshAppMouse();
}

// UpdateScreenRect calls this again for each child, so the two recurse through the whole subtree.
// The parent's own rectangle must be final before the call.
void Gadget::MoveChildren() {
  for (GadgetIterator childIndex = MakeIterator(); !childIndex.Done(); ++childIndex) {
    DV_ASSERT(!childIndex.Done() && (*childIndex).m_parent != NULL);
    (*childIndex).UpdateScreenRect();
  }
}

bool Gadget::Contains(int x, int y) const {
  // Screen coordinates with exclusive right and bottom: a gadget from 0 to 10 contains 9 but not
  // 10.
  return m_rect.left <= x && x < m_rect.right && m_rect.top <= y && y < m_rect.bottom;
}

bool Gadget::Intersects(const GadRect& rect) const {
  // Strict comparisons, so rectangles that merely touch at an edge do not intersect.
  return rect.bottom > m_rect.top && rect.top < m_rect.bottom && rect.left < m_rect.right &&
         rect.right > m_rect.left;
}

// Without an overlap the result is inverted: 0 to 10 clipped to 20 to 30 gives left 20 and right
// 10. Callers must test for left below right.
void Gadget::ClipRect(GadRect& rect) const {
  if (rect.left < m_rect.left) rect.left = m_rect.left;
  if (rect.top < m_rect.top) rect.top = m_rect.top;
  if (rect.right > m_rect.right) rect.right = m_rect.right;
  if (rect.bottom > m_rect.bottom) rect.bottom = m_rect.bottom;
}

void Gadget::OffsetRect(GadRect& rect, int dx, int dy) {
  rect.left += dx;
  rect.right += dx;
  rect.top += dy;
  rect.bottom += dy;
}

// ---- Finding ----

Gadget* Gadget::FindChild(const char* name, const char* className) {
  DV_ASSERT(name != NULL);
  const char* p = name;
  for (;;) {
    if (*p == '.') {
      ++p;
    } else if (*p == '^') {
      ++p;
      if (m_parent) return m_parent->FindChild(p, className);
    } else {
      break;
    }
  }
  // The path is used up, so this gadget is the target, provided its class fits when one is asked
  // for.
  if (!*p) return (className && !IsA(className)) ? nullptr : this;
  for (Gadget* c = m_childHead; c; c = c->m_nextSibling) {
    const char* childName = c->GetName();
    const size_t n = std::strlen(childName);
    if (std::strncmp(childName, p, n) != 0) continue;
    const char next = p[n];
    // The name must end where the path part ends, so a child "ok" does not match "okay". This also
    // rules out children with an empty name.
    if (next != '\0' && next != '.' && next != '^') continue;
    // Siblings may share a name: when the rest of the path fails below this one, the next match is
    // tried.
    if (Gadget* found = c->FindChild(p + n, className)) return found;
  }
  return nullptr;
}

// For paths that must exist; use FindChild where a missing gadget is a normal result.
Gadget* Gadget::GetChild(const char* path, const char* className) {
  Gadget* result = FindChild(path, className);
  DV_ASSERT(result != NULL);
  return result;
}

intptr_t Gadget::NotifyParent(GadgetMemo* memo) { return m_parent ? m_parent->HandleMemo(memo) : 0; }

intptr_t Gadget::SendMemo(const char* path, GadgetMemo* memo) {
  Gadget* g = FindChild(path, nullptr);
  // A result of 0 can mean that no gadget was found or that its handler returned 0.
  return g ? g->HandleMemo(memo) : 0;
}

Gadget* Gadget::GadgetAt(int x, int y) {
  // Front to back: the first shown child under the point decides, and siblings behind it are not
  // tried.
  for (Gadget* c = m_childHead; c; c = c->m_nextSibling) {
    if (!c->IsShown() || !c->Contains(x, y)) continue;
    // A disabled child still covers what lies behind it, but the hit goes to its parent.
    if (!c->IsEnabled()) return this;
    return c->GadgetAt(x, y);
  }
  return this;
}

Gadget* Gadget::GetRootGadget() {
  GameApp* app = GameApp::App();
  return app ? app->GetRoot() : nullptr;
}

// ---- Invalidation ----

void Gadget::NextFrame() { ++g_redrawCounter; }
uint32_t Gadget::RedrawCounter() { return g_redrawCounter; }

void Gadget::Invalidate() {
  // Cheap way out for repeated calls in one tick. Code that changes the rectangle must reset the
  // stamp or call InvalidateRect, or the new area is missed.
  if (m_redrawStamp == g_redrawCounter || !IsShown()) return;
  InvalidateRect(GadRect(0, 0, Width(), Height()));
}

// The rectangle is relative to this gadget's own top left corner. What remains visible of it,
// after siblings in front and clipping ancestors, is added to the application's dirty area.
void Gadget::InvalidateRect(const GadRect& rect) {
  GadRect screen = rect;
  OffsetRect(screen, m_rect.left, m_rect.top);
  if (!GetFlag(F_IN_TREE) || !IsShown()) return;
  GameApp* app = GameApp::App();
  if (!app || !app->IsGraphicsShown()) return;
  // The stamp is set only once the area has really reached the dirty area, so a gadget shown
  // before it was linked in is still drawn in the same tick.
  if (rect == GadRect(0, 0, Width(), Height())) m_redrawStamp = g_redrawCounter;
  GFX_region* region = GFX_rgnSolidRect(screen.left, screen.top, screen.right, screen.bottom);
  if (!region) GameApp::OutOfMemory();
  for (Gadget* g = this; g && !IsEmpty(region);) {
    // Earlier siblings lie in front, so their area is cut out. A gadget from 0 to 10 with one from
    // 5 to 10 in front leaves 0 to 5. The outer loop repeats this for the siblings of each
    // ancestor.
    for (Gadget* s = g->m_prevSibling; s && !IsEmpty(region); s = s->m_prevSibling) {
      if (!s->GetFlag(F_SHOWN)) continue;
      const GFX_box box = Box(s->m_rect);
      GFX_diffRegionRect(region, &box);
    }
    g = g->m_parent;
    // Transparent ancestors and those waiting for deletion do not limit the area.
    if (g && !g->IsTransparent() && !g->GetFlag(F_DESTROYING)) {
      const GFX_box box = Box(g->m_rect);
      GFX_region* clipped = GFX_sectRegionRect(region, &box);
      // The intersection is a new region, so the old one is freed before the pointer is replaced.
      GFX_freeRegion(region);
      region = clipped;
      if (!region) GameApp::OutOfMemory();
    }
  }
  if (!IsEmpty(region)) app->AddDirtyRegion(region);
  GFX_freeRegion(region);
}

// A screen area the gadget has left: repainted by whatever lies there now, inside the
// clipping ancestors.
void Gadget::RepaintScreenArea(const GadRect& screen) {
  if (!GetFlag(F_SHOWN) || !m_parent || !IsShown() || !GetFlag(F_IN_TREE)) return;
  GameApp* app = GameApp::App();
  if (!app || !app->IsGraphicsShown()) return;
  GadRect area = screen;
  // Starts at the parent, because the gadget's own rectangle has already changed and must not clip
  // the area it left.
  for (Gadget* g = m_parent; g; g = g->m_parent) {
    if (g->IsTransparent() || g->GetFlag(F_DESTROYING)) continue;
    g->ClipRect(area);
  }
  if (area.left < area.right && area.top < area.bottom) app->AddDirtyRect(area);
}

// ---- Tab ring ----

void Gadget::UnlinkTab(Gadget* other) {
  DV_ASSERT(m_prevTab->m_nextTab == this && m_nextTab->m_prevTab == this);
  // Takes this gadget alone out of its ring, and the neighbours close the gap.
  if (!other || other == this) {
    m_prevTab->m_nextTab = m_nextTab;
    m_nextTab->m_prevTab = m_prevTab;
    m_nextTab = m_prevTab = this;
  } else {
    DV_ASSERT(other->m_prevTab->m_nextTab == other && other->m_nextTab->m_prevTab == other);
    // Both are saved before the links are overwritten. In a ring A B C D, A with other D leaves
    // the rings A D and B C. If other is in a different ring the two are joined: A B and C D, with
    // A and C, become A C D B.
    Gadget* after = m_nextTab;
    Gadget* before = other->m_prevTab;
    m_nextTab = other;
    other->m_prevTab = this;
    before->m_nextTab = after;
    after->m_prevTab = before;
  }
  DV_ASSERT(m_prevTab->m_nextTab == this && m_nextTab->m_prevTab == this);
}

// ---- Diagnostics ----

void Gadget::CheckTree() const {
  if (!m_parent) DV_ASSERT(m_prevSibling == NULL && m_nextSibling == NULL);
  // Key focus may only point to a direct child, never deeper into the tree.
  DV_ASSERT(KeyFocus() == NULL || KeyFocus()->m_parent == this);
  for (const Gadget* child = m_childHead; child; child = child->m_nextSibling) {
    DV_ASSERT(child->m_parent == this);
    DV_ASSERT(child->m_prevSibling != NULL || child->m_parent->m_childHead == child);
    DV_ASSERT(child->m_nextSibling != NULL || child->m_parent->m_childTail == child);
    // Each link must be matched by the link back from the neighbour.
    DV_ASSERT(child->m_prevSibling == NULL || child->m_prevSibling->m_nextSibling == child);
    DV_ASSERT(child->m_nextSibling == NULL || child->m_nextSibling->m_prevSibling == child);
    child->CheckTree();
  }
}

void Gadget::Dump(int depth) const {
  std::string line = "  ";
  // One bar for each level above the parent: depth 2 gives "| " once and then "+-".
  for (int i = 1; i < depth; ++i) line += "| ";
  if (depth > 0) line += "+-";
  if (!m_parent) {
    line += "{" + std::string(GetName()) + "}";
  } else {
    std::string path;
    // Stops at the gadget without a parent, so the path leaves out the name at the top.
    for (const Gadget* g = this; g && g->m_parent; g = g->m_parent)
      path = std::string(g->GetName()) + (path.empty() ? "" : ".") + path;
    line += path;
  }
  DebugPrintf("%s\n", line.c_str());
  DebugPrintf("addr 0x%08lX\n", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(this)));
  DebugPrintf(" flags=%08X -\n", m_flags);
  if (m_childHead) m_childHead->Dump(depth + 1);
  // The start gadget at depth 0 leaves its siblings out; below it, each child prints the next one.
  if (m_nextSibling && depth > 0) m_nextSibling->Dump(depth);
}

// ---- Drawing helpers ----

void Gadget::SetColorRGB(int r, int g, int b) { GFX_setColorRGB(r, g, b); }

bool Gadget::UseFont(const FontType& font) {
  // An empty font changes nothing and returns false, so the font in use stays selected.
  if (font.IsEmpty()) return false;
  return GFX_useFont(font.GetFont()) != 0;
}

void Gadget::DrawText(int x, int y, const char* text) { GFX_drawStrXY(x, y, text); }

void Gadget::DrawTextN(int x, int y, const char* text, int n) {
  // Also keeps a negative n from turning into a huge size_t below.
  if (n <= 0) return;
  // The drawing call takes a terminated string, so the part is copied; strnlen stops at an earlier
  // end of the text.
  const std::string part(text, strnlen(text, size_t(n)));
  GFX_drawStrXY(x, y, part.c_str());
}

void Gadget::DrawTextOutlined(int x, int y, const char* text, const GadColor& textColour, const GadColor& outline) {
  DrawTextNOutlined(x, y, text, int(std::strlen(text)), textColour, outline);
}

void Gadget::DrawTextNOutlined(int x, int y, const char* text, int n, const GadColor& textColour,
                               const GadColor& outline) {
  // Four copies, each shifted by one pixel, form the outline, so it reaches one pixel beyond the
  // text on each side. The text must come last to cover their middle, and its colour stays set
  // afterwards.
  SetColor(outline);
  DrawTextN(x, y - 1, text, n);
  DrawTextN(x, y + 1, text, n);
  DrawTextN(x - 1, y, text, n);
  DrawTextN(x + 1, y, text, n);
  SetColor(textColour);
  DrawTextN(x, y, text, n);
}

int Gadget::TextWidth(const char* text) { return GFX_textWidth(text); }

int Gadget::TextWidthN(const char* text, int n) {
  int width = 0;
  // The cast keeps characters above 127 from becoming negative codes where char is signed.
  for (int i = 0; i < n && text[i]; ++i) width += GFX_charWidth(static_cast<unsigned char>(text[i]));
  return width;
}

int Gadget::CharWidth(int c) { return GFX_charWidth(c); }
int Gadget::TextHeight() { return GFX_textHeight(); }
// Height comes before width here and in SetPenSize.
void Gadget::GetPenSize(int* height, int* width) { GFX_getPenSize(height, width); }
void Gadget::SetPenSize(int height, int width) { GFX_setPenSize(height, width); }
void Gadget::PutPixel(int x, int y) { GFX_pixelCoord(x, y); }
void Gadget::DrawLine(int x1, int y1, int x2, int y2) { GFX_lineCoord(x1, y1, x2, y2); }
void Gadget::DrawRect(int l, int t, int r, int b) { GFX_rect(l, t, r, b); }
void Gadget::FillRect(int l, int t, int r, int b) { GFX_fillRectClipped(l, t, r, b); }
void Gadget::DrawEllipse(const GadRect& rect) { GFX_ellipse(rect.left, rect.top, rect.right, rect.bottom); }
void Gadget::FillEllipse(const GadRect& rect) { GFX_fillEllipse(rect.left, rect.top, rect.right, rect.bottom); }
void Gadget::DrawEllipseCoord(int cx, int cy, int rx, int ry) { GFX_ellipseCoord(cx, cy, rx, ry); }
void Gadget::FillEllipseCoord(int cx, int cy, int rx, int ry) { GFX_fillEllipseCoord(cx, cy, rx, ry); }
void Gadget::DrawEllipseLTRB(int l, int t, int r, int b) { GFX_ellipse(l, t, r, b); }

// Right and bottom are exclusive, and each further ring lies one pixel inside the last. For 0, 0,
// 10, 10 and width 1, the light lines run along y 0 and x 0, the dark ones along y 9 and x 9.
void Gadget::DrawBevel(int l, int t, int r, int b, const GadColor& light, const GadColor& dark, int width) {
  for (int i = 0; i < width; ++i) {
    SetColor(light);
    DrawLine(l + i, t + i, r - i - 1, t + i);
    DrawLine(l + i, t + i + 1, l + i, b - i - 1);
    SetColor(dark);
    DrawLine(l + i + 1, b - i - 1, r - i - 1, b - i - 1);
    DrawLine(r - i - 1, t + i + 1, r - i - 1, b - i - 2);
  }
}

void Gadget::DrawTriangle(int x1, int y1, int x2, int y2, int x3, int y3) {
  DrawLine(x1, y1, x2, y2);
  DrawLine(x2, y2, x3, y3);
  DrawLine(x3, y3, x1, y1);
}

// The caller owns the result and gives it back through FreeBitmap; null means that no picture was
// loaded.
GadBitmap* Gadget::LoadBitmap(const char* name, bool asDC) {
  GadBitmap* bitmap = new GadBitmap(name, asDC);
  if (bitmap->IsLoaded()) return bitmap;
  delete bitmap;
  return nullptr;
}

// Deletes only the handle, as the image stays in the shared cache. A null picture is allowed, but
// the pointer to it must be valid.
void Gadget::FreeBitmap(GadBitmap** bitmap) {
  delete *bitmap;
  *bitmap = nullptr;
}

void Gadget::DrawBitmapAt(const GadBitmap* bitmap, int x, int y, bool transparent) {
  if (bitmap) DrawBitmap(bitmap, x, y, 0, 0, bitmap->Width(), bitmap->Height(), transparent);
}

void Gadget::DrawBitmap(const GadBitmap* bitmap, int x, int y, int srcL, int srcT, int srcR, int srcB,
                        bool transparent) {
  if (!bitmap) return;
  // A picture held as a DC is copied whole, and the transparent argument counts only for a memory
  // bitmap. After a cache release it has neither, so nothing is drawn.
  if (bitmap->GetDC()) {
    StretchBitmap(bitmap, x, y, srcL, srcT, srcR, srcB);
  } else if (bitmap->GetBitmap()) {
    GFX_DC* dc = GFX_getCurrentDC();
    if (transparent)
      GFX_putBitmapTransparentSection(dc, srcL, srcT, srcR, srcB, x, y, bitmap->GetBitmap(),
                                      bitmap->GetTransparentColor(), 0);
    else
      GFX_putBitmapSection(dc, srcL, srcT, srcR, srcB, x, y, bitmap->GetBitmap(), 0);
  }
}

void Gadget::StretchBitmap(const GadBitmap* bitmap, int x, int y, int srcL, int srcT, int srcR, int srcB) {
  if (!bitmap || !bitmap->GetDC()) return;
  // The target is given only by its corner, so the section is copied at its own size.
  GFX_bitBlt(GFX_getCurrentDC(), bitmap->GetDC(), srcL, srcT, srcR, srcB, x, y, 0);
}
