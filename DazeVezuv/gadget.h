// The base of every element of the 2D user interface: a tree of gadgets under the application's
// root, with a tab ring, a key-focus chain, a screen rectangle, a name, a run-time class name
// and a share in the application's dirty-region redraw. Destruction is deferred: a destroyed
// gadget leaves the tree at once and is deleted by ReapDestroyed between frames.
#pragma once
#include <cstdint>

#include "DazeVezuv/font_type.h"
#include "DazeVezuv/gad_types.h"
#include "DazeVezuv/key_event.h"

class Gadget;
class GadBitmap;
class GadgetMemo;

// Stands on one child and steps to the next sibling.
class GadgetIterator {
 public:
  explicit GadgetIterator(Gadget* g) : m_gadget(g) {}
  bool Done() const { return m_gadget == nullptr; }
  void Next();
  GadgetIterator& operator++() {
    Next();
    return *this;
  }
  Gadget& operator*() const { return *m_gadget; }
  Gadget* Get() const { return m_gadget; }

 private:
  Gadget* m_gadget;
};

class Gadget {
 public:
  enum : uint32_t {
    F_SHOWN = 1,
    F_NO_TICK = 2,
    F_DESTROYING = 4,
    F_DRAWN = 8,
    F_IN_TREE = 16,
    F_TRANSPARENT = 64,
    F_GRAB_MOUSE = 128,
    F_HOVER = 256,
    F_DISABLED = 512,
  };

  explicit Gadget(const char* name);
  virtual ~Gadget();
  Gadget(const Gadget&) = delete;
  Gadget& operator=(const Gadget&) = delete;

  virtual void Destroy();
  virtual void Unlink();
  virtual void DestroyChildren();
  virtual bool IsA(const char* className) const;
  virtual const char* GetClassName() const { return ClassName(); }
  virtual void Enable(bool on) { SetFlag(F_DISABLED, !on); }
  virtual void SetTicking(bool on) { SetFlag(F_NO_TICK, !on); }
  virtual void SetTransparent(bool on) { SetFlag(F_TRANSPARENT, on); }
  virtual void Show(bool on);
  virtual bool TakeKeyFocus();
  virtual bool HasKeyFocus() const;
  virtual intptr_t HandleMemo(GadgetMemo* memo);
  virtual void Draw(const GadRect& clip);
  virtual void Tick(uint32_t ms);
  virtual void KeyDown(const KeyEvent& key);
  virtual void KeyRepeat(const KeyEvent& key);
  virtual void KeyUp(const KeyEvent& key);
  virtual void MouseDown(int x, int y, int button);
  virtual void MouseUp(int x, int y, int button);
  virtual void MouseMove(int x, int y);
  virtual void MouseEnter() { SetFlag(F_HOVER, true); }
  virtual void MouseLeave() { SetFlag(F_HOVER, false); }
  virtual void InvalidateAll() { Invalidate(); }
  virtual void ReleaseKeyFocus(Gadget* gadget);

  static const char* ClassName();

  // Tree building.
  void AddFirstChild(Gadget* child);
  void AddLastChild(Gadget* child);
  void InsertBefore(Gadget* nextGadget);
  void InsertAfter(Gadget* prevGadget);

  // Geometry.
  int Width() const { return m_rect.right - m_rect.left; }
  int Height() const { return m_rect.bottom - m_rect.top; }
  int Left() const { return m_rect.left; }
  int Top() const { return m_rect.top; }
  int GetX() const { return m_pos.x; }
  int GetY() const { return m_pos.y; }
  GadRect GetRect() const { return m_rect; }
  GadRect GetLocalRect() const { return GadRect(m_pos.x, m_pos.y, m_pos.x + Width(), m_pos.y + Height()); }
  void SetPosition(int x, int y);
  void MoveTo(int x, int y) { SetPosition(x, y); }
  void SetSize(int w, int h);
  void SetLocalRect(const GadRect& rect);
  void SetRect(const GadRect& rect);
  void UpdateScreenRect();
  void MoveChildren();
  bool Contains(int x, int y) const;
  bool Intersects(const GadRect& rect) const;
  void ClipRect(GadRect& rect) const;
  static void OffsetRect(GadRect& rect, int dx, int dy);

  // Flags and state.
  bool GetFlag(uint32_t mask) const { return (m_flags & mask) != 0; }
  void SetFlag(uint32_t mask, bool on);
  bool IsShown() const;
  bool IsEnabled() const { return !GetFlag(F_DISABLED); }
  bool IsTickEnabled() const { return !GetFlag(F_NO_TICK); }
  bool IsTransparent() const { return GetFlag(F_TRANSPARENT); }
  Gadget* Parent() const { return m_parent; }
  Gadget* FirstChild() const { return m_childHead; }
  Gadget* LastChild() const { return m_childTail; }
  Gadget* NextSibling() const { return m_nextSibling; }
  Gadget* PrevSibling() const { return m_prevSibling; }
  Gadget* KeyFocus() const { return GetFlag(F_DESTROYING) ? nullptr : m_keyFocus; }
  Gadget* NextTab() const { return m_nextTab; }
  Gadget* PrevTab() const { return m_prevTab; }
  const char* GetName() const;
  GadgetIterator MakeIterator() const { return GadgetIterator(m_childHead); }
  bool HasAncestor(const Gadget* gadget) const;

  // Finding.
  Gadget* FindChild(const char* path, const char* className = nullptr);
  Gadget* GetChild(const char* path, const char* className = nullptr);
  intptr_t SendMemo(const char* path, GadgetMemo* memo);
  // The parent's answer to the memo; false without a parent.
  intptr_t NotifyParent(GadgetMemo* memo);
  Gadget* GadgetAt(int x, int y);
  static Gadget* GetRootGadget();

  // Invalidation.
  void Invalidate();
  void InvalidateRect(const GadRect& rect);
  static void NextFrame();
  static uint32_t RedrawCounter();

  // Tab ring.
  void UnlinkTab(Gadget* other);

  // Deferred destruction.
  static void ReapDestroyed();
  static bool HasDestroyed();

  // Diagnostics.
  void CheckTree() const;
  void Dump(int depth = 0) const;

  // Whole-tree walk used by the application: a gadget before its children, the children from
  // last to first. Null after the last gadget of the tree under top.
  static Gadget* WalkNext(Gadget* g, const Gadget* top);

  // Drawing helpers on the current GFX context and viewport.
  static void SetColorRGB(int r, int g, int b);
  static void SetColor(const GadColor& c) { SetColorRGB(c.r, c.g, c.b); }
  static FontType MakeFont(const char* name) { return FontType::FontTypeByName(name); }
  static bool UseFont(const FontType& font);
  static bool UseFontByName(const char* name) { return UseFont(MakeFont(name)); }
  static void DrawText(int x, int y, const char* text);
  static void DrawTextN(int x, int y, const char* text, int n);
  static void DrawTextOutlined(int x, int y, const char* text, const GadColor& textColour, const GadColor& outline);
  static void DrawTextNOutlined(int x, int y, const char* text, int n, const GadColor& textColour,
                                const GadColor& outline);
  static int TextWidth(const char* text);
  static int TextWidthN(const char* text, int n);
  static int CharWidth(int c);
  static int TextHeight();
  static void GetPenSize(int* height, int* width);
  static void SetPenSize(int height, int width);
  static void PutPixel(int x, int y);
  static void DrawLine(int x1, int y1, int x2, int y2);
  static void DrawRect(int l, int t, int r, int b);
  static void FillRect(int l, int t, int r, int b);
  static void DrawEllipse(const GadRect& rect);
  static void FillEllipse(const GadRect& rect);
  static void DrawEllipseCoord(int cx, int cy, int rx, int ry);
  static void FillEllipseCoord(int cx, int cy, int rx, int ry);
  static void DrawEllipseLTRB(int l, int t, int r, int b);
  static void DrawBevel(int l, int t, int r, int b, const GadColor& light, const GadColor& dark, int width);
  static void DrawTriangle(int x1, int y1, int x2, int y2, int x3, int y3);

  // Pictures: a new GadBitmap loaded as a memory bitmap or a memory DC, null when loading
  // failed; drawn at their own size from the DC when they have one, else from the bitmap
  // (with its transparent colour when asked); nothing when they hold neither.
  static GadBitmap* LoadBitmap(const char* name, bool asDC);
  static void FreeBitmap(GadBitmap** bitmap);
  static void DrawBitmapAt(const GadBitmap* bitmap, int x, int y, bool transparent);
  static void DrawBitmap(const GadBitmap* bitmap, int x, int y, int srcL, int srcT, int srcR, int srcB,
                         bool transparent);
  // A section of a DC picture copied at its own size.
  static void StretchBitmap(const GadBitmap* bitmap, int x, int y, int srcL, int srcT, int srcR, int srcB);

 private:
  void Place(Gadget* parent);
  void SetInTree(bool on);
  void ReleaseFocusInto(Gadget* asker);
  void RepaintScreenArea(const GadRect& screen);
  static Gadget* DeepestFirst(Gadget* g);
  static Gadget* PostNext(Gadget* g, const Gadget* top);

  Gadget* m_parent = nullptr;
  Gadget* m_nextSibling = nullptr;
  Gadget* m_prevSibling = nullptr;
  Gadget* m_childHead = nullptr;
  Gadget* m_childTail = nullptr;
  Gadget* m_nextTab;
  Gadget* m_prevTab;
  Gadget* m_keyFocus = nullptr;
  Gadget* m_destroyLink = nullptr;
  uint32_t m_flags = 0;
  char* m_name;
  GadPoint m_pos;
  GadPoint m_childOrigin;
  GadRect m_rect;
  uint32_t m_redrawStamp;
};
