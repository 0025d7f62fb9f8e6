/*
 * Shows a rectangle of a larger image stretched to the gadget's size and moves that rectangle over
 * time. The state is a centre in image pixels and a scale; ShownPart works the rectangle out from
 * them whenever it is needed, so Draw and the symbol children agree on it. Immediate changes end
 * in Changed, which informs the children and asks for a redraw. ZoomTo and PanTo with a duration
 * only record a target and a rate, and Tick then advances them.
 */
#include "pexal/zoom_pan_bitmap.h"

#include <algorithm>
#include <cmath>

#include "DazeVezuv/gad_bitmap.h"
#include "GFX/blit.h"
#include "GFX/state.h"
#include "pexal/symbol_container.h"

ZoomPanBitmap::ZoomPanBitmap(const char* name, const char* imageFile) : StaticBitmap(name) {
  SetTransparent(false);
  SetMap(imageFile);
}

ZoomPanBitmap::~ZoomPanBitmap() { FreeBitmap(&m_image); }

const char* ZoomPanBitmap::ClassName() { return "ZoomPanBitmap"; }

bool ZoomPanBitmap::IsA(const char* className) const {
  // Compares the pointer, not the text: an equal string stored elsewhere does not match at this
  // level.
  return className == ClassName() || StaticBitmap::IsA(className);
}

int ZoomPanBitmap::GetImageWidth() const { return m_image ? m_image->Width() : 0; }
int ZoomPanBitmap::GetImageHeight() const { return m_image ? m_image->Height() : 0; }

bool ZoomPanBitmap::SetMap(const char* file) {
  // The new image is loaded before the old one is freed, so a failed load keeps the current map,
  // centre and scale.
  GadBitmap* image = file ? LoadBitmap(file, true) : nullptr;
  if (!image) return false;
  FreeBitmap(&m_image);
  m_image = image;
  m_centerX = GetImageWidth() / 2;
  m_centerY = GetImageHeight() / 2;
  Changed();
  return true;
}

GadRect ZoomPanBitmap::ShownPart() const {
  const int width = GetImageWidth(), height = GetImageHeight();
  // Below 3 pixels the upper bound of the clamps would fall under their lower bound of 2, which
  // std::clamp does not allow. With no image the result is (0, 0, 1, 1).
  if (width < 3 || height < 3) return GadRect(0, 0, std::max(width, 1), std::max(height, 1));
  // The scale is kept within the whole image, and the part at least a pixel or two.
  const int w = std::clamp(int(int64_t(width) * m_scale / kWholeImage) - 1, 2, width - 1);
  const int h = std::clamp(int(int64_t(height) * m_scale / kWholeImage) - 1, 2, height - 1);
  // A width of 640 at scale 500 gives w = 319; with the centre at 320 the part runs from 161 to
  // 479.
  GadRect r(m_centerX - w / 2, m_centerY - h / 2, m_centerX + w / 2, m_centerY + h / 2);
  // The span is at most width - 1, so pushing it in from one edge cannot move it past the opposite
  // one.
  if (r.left < 0) OffsetRect(r, -r.left, 0);
  if (r.top < 0) OffsetRect(r, 0, -r.top);
  if (r.right >= width) OffsetRect(r, -(r.right - (width - 1)), 0);
  if (r.bottom >= height) OffsetRect(r, 0, -(r.bottom - (height - 1)));
  return r;
}

void ZoomPanBitmap::PushTransform() {
  const GadRect part = ShownPart();
  for (Gadget* c = FirstChild(); c; c = c->NextSibling())
    if (c->IsA(SymbolContainer::ClassName())) static_cast<SymbolContainer*>(c)->SetMapTransform(part, Width(), Height());
}

void ZoomPanBitmap::Changed() {
  PushTransform();
  Invalidate();
}

void ZoomPanBitmap::SetScale(int percent) {
  // The product is taken in 64 bits so that a huge percentage is clamped instead of overflowing;
  // 25 percent becomes 250.
  m_scale = ClampScale(int(std::clamp<int64_t>(int64_t(percent) * 10, 1, kWholeImage)));
  Changed();
}

void ZoomPanBitmap::CenterOn(int x, int y) {
  m_centerX = x;
  m_centerY = y;
  Changed();
}

void ZoomPanBitmap::ZoomTo(int percent, uint32_t ms) {
  if (m_zooming) return;
  m_zoomTime = ms;
  const int target = ClampScale(int(std::clamp<int64_t>(int64_t(percent) * 10, 1, kWholeImage)));
  if (target == m_scale) return;
  if (ms == 0) {
    m_scale = target;
    Changed();
    return;
  }
  m_zoomElapsed = 0;
  m_zooming = true;
  m_targetScale = target;
  // Signed change per millisecond: from 1000 to 500 over 2000 ms is -0.25.
  m_scaleRate = double(target - m_scale) / ms;
  // The running value is kept as a double, since steps smaller than one unit would be lost in the
  // integer scale.
  m_exactScale = m_scale;
}

void ZoomPanBitmap::PanTo(int x, int y, uint32_t ms) {
  if (m_panning) return;
  m_panTime = ms;
  if (x == m_centerX && y == m_centerY) return;
  if (ms == 0) {
    CenterOn(x, y);
    return;
  }
  m_panElapsed = 0;
  m_panning = true;
  m_targetX = x;
  m_targetY = y;
  m_panVelX = double(x - m_centerX) / ms;
  m_panVelY = double(y - m_centerY) / ms;
  m_exactX = m_centerX;
  m_exactY = m_centerY;
}

void ZoomPanBitmap::Pause() {
  // Only the flags are saved and cleared. Elapsed times, rates and exact positions stay as they
  // are, which lets Resume go on from the same point.
  m_savedZooming = m_zooming;
  m_savedPanning = m_panning;
  m_zooming = m_panning = false;
  for (Gadget* c = FirstChild(); c; c = c->NextSibling())
    if (c->IsA(SymbolContainer::ClassName())) static_cast<SymbolContainer*>(c)->Pause();
}

void ZoomPanBitmap::Resume() {
  m_zooming = m_savedZooming;
  m_panning = m_savedPanning;
  for (Gadget* c = FirstChild(); c; c = c->NextSibling())
    if (c->IsA(SymbolContainer::ClassName())) static_cast<SymbolContainer*>(c)->Resume();
}

void ZoomPanBitmap::Tick(uint32_t ms) {
  const bool ran = m_zooming || m_panning;
  if (m_zooming) {
    m_zoomElapsed += ms;
    if (m_zoomElapsed < m_zoomTime) {
      m_exactScale += ms * m_scaleRate;
      m_scale = ClampScale(int(m_exactScale));
    } else {
      // The last step takes the target itself, so rounding and an overlong tick leave no error.
      m_scale = m_targetScale;
    }
  }
  if (m_panning) {
    m_panElapsed += ms;
    if (m_panElapsed < m_panTime) {
      m_exactX += ms * m_panVelX;
      m_exactY += ms * m_panVelY;
      m_centerX = int(m_exactX);
      m_centerY = int(m_exactY);
    } else {
      m_centerX = m_targetX;
      m_centerY = m_targetY;
    }
  }
  if (ran) Invalidate();
  PushTransform();
  // The flags fall only after the final position has been passed on, so IsZooming and IsPanning
  // still hold true while the children receive it.
  if (m_zooming && m_zoomElapsed >= m_zoomTime) m_zooming = false;
  if (m_panning && m_panElapsed >= m_panTime) m_panning = false;
}

void ZoomPanBitmap::Draw(const GadRect& clip) {
  if (!m_image) return;
  if (!m_image->IsLoaded()) m_image->Reload();  // the pictures were released with the display
  if (!m_image->GetDC()) return;
  GFX_box saved;
  GFX_getClipRect(&saved);
  // The clip is cut to the gadget's own area, and the previous one is put back after the blit for
  // whatever draws next.
  GFX_setClipRect(std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, Width()),
                  std::min(clip.bottom, Height()));
  const GadRect part = ShownPart();
  GFX_stretchBlt(GFX_getCurrentDC(), m_image->GetDC(), part.left, part.top, part.right, part.bottom, 0, 0, Width(),
                 Height());
  GFX_setClipRect(saved.left, saved.top, saved.right, saved.bottom);
}
