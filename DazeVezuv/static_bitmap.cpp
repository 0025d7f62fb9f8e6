/*
 * Loads one picture, holds it and draws the part of it that the clip touches. SetBitmap and the
 * destructor release the picture through FreeBitmap. Drawing, reloading and the size queries test
 * m_bitmap, which is null without a picture or after a failed load. Draw hands the stored
 * placement and transparency to DrawPlaced, which is static and so works for a picture held
 * elsewhere too.
 */
#include "DazeVezuv/static_bitmap.h"

#include <algorithm>

#include "DazeVezuv/gad_bitmap.h"
#include "DazeVezuv/game_app.h"
#include "DazeVezuv/placement.h"

StaticBitmap::StaticBitmap(const char* name) : Gadget(name) { SetSize(0, 0); }

StaticBitmap::StaticBitmap(const char* name, const char* bitmapName, bool transparent) : Gadget(name) {
  SetBitmap(bitmapName, transparent);
  SetSize(GetBitmapWidth(), GetBitmapHeight());
}

StaticBitmap::~StaticBitmap() { FreeBitmap(&m_bitmap); }

const char* StaticBitmap::ClassName() { return "StaticBitmap"; }

bool StaticBitmap::IsA(const char* className) const { return className == ClassName() || Gadget::IsA(className); }

void StaticBitmap::Enable(bool on) {
  Gadget::Enable(on);
  if (GameApp* app = GameApp::App(); app && app->IsGraphicsShown()) app->AddDirtyRect(GetRect());
}

bool StaticBitmap::SetBitmap(const char* name, bool transparent) {
  FreeBitmap(&m_bitmap);
  // Asking for no picture counts as success. m_bitmap is not assigned on this path, which relies
  // on FreeBitmap to clear it through its address.
  if (!name) {
    m_bitmapName.clear();
    return true;
  }
  m_bitmapName = name;
  m_bitmap = LoadBitmap(name, false);
  m_transparent = transparent ? 1 : 0;
  return m_bitmap != nullptr;
}

void StaticBitmap::Reload() {
  if (m_bitmap) m_bitmap->Reload();
}

int StaticBitmap::GetBitmapWidth() const { return m_bitmap ? m_bitmap->Width() : 0; }
int StaticBitmap::GetBitmapHeight() const { return m_bitmap ? m_bitmap->Height() : 0; }

void StaticBitmap::Draw(const GadRect& clip) {
  if (!m_bitmap) return;
  DrawPlaced(m_bitmap, clip, m_placement, Width(), Height(), m_transparent != 0);
}

void StaticBitmap::DrawPlaced(const GadBitmap* bitmap, const GadRect& clip, int code, int w, int h,
                              bool transparent) {
  const GadPoint o = PlaceItem(code, GadRect(0, 0, w, h), bitmap->Width(), bitmap->Height());
  GadRect src = clip;
  // Turns gadget coordinates into picture coordinates: with o at (50, 50), a clip of 0, 0, 80, 200
  // becomes -50, -50, 30, 150, which a 100 x 100 picture then cuts to 0, 0, 30, 100.
  OffsetRect(src, -o.x, -o.y);
  src.left = std::max(src.left, 0);
  src.top = std::max(src.top, 0);
  src.right = std::min(src.right, bitmap->Width());
  src.bottom = std::min(src.bottom, bitmap->Height());
  // A clip that misses the picture leaves an empty or inverted rectangle here.
  if (src.left < src.right && src.top < src.bottom)
    DrawBitmap(bitmap, o.x + src.left, o.y + src.top, src.left, src.top, src.right, src.bottom, transparent);
}
