// The briefing map: shows a chosen part of a larger map image stretched over the gadget, and
// changes that part at once or animates it (zoom in or out, pan to a point). Its children are
// the symbol containers, to which every tick passes the part shown.
#pragma once
#include <cstdint>

#include "DazeVezuv/static_bitmap.h"

class GadBitmap;

class ZoomPanBitmap : public StaticBitmap {
 public:
  // Scale in tenths of a percent: 1000 shows the whole image.
  static constexpr int kWholeImage = 1000;

  ZoomPanBitmap(const char* name, const char* imageFile);
  ~ZoomPanBitmap() override;

  bool IsA(const char* className) const override;
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName();
  void Draw(const GadRect& clip) override;
  void Tick(uint32_t ms) override;

  // Loads another image; on success the centre becomes its middle. Whether it loaded.
  bool SetMap(const char* file);
  // At once: the scale (percent) and the centre (image pixels).
  void SetScale(int percent);
  void CenterOn(int x, int y);
  // Animated over ms (ignored while such an animation runs); 0 ms jumps to the target.
  void ZoomTo(int percent, uint32_t ms);
  void PanTo(int x, int y, uint32_t ms);
  // Stops both animations and the symbols; Resume continues where they stopped.
  void Pause();
  void Resume();
  void AllowSymbolPanning(bool on) { m_symbolPanning = on; }
  bool IsSymbolPanningAllowed() const { return m_symbolPanning; }
  bool IsZooming() const { return m_zooming; }
  bool IsPanning() const { return m_panning; }

  int GetScale() const { return m_scale; }
  int GetCenterX() const { return m_centerX; }
  int GetCenterY() const { return m_centerY; }
  int GetImageWidth() const;
  int GetImageHeight() const;
  // The part of the image shown: inside the image, at least one pixel.
  GadRect ShownPart() const;

 private:
  void Changed();
  void PushTransform();
  static int ClampScale(int tenths) { return tenths < 1 ? 1 : tenths > kWholeImage ? kWholeImage : tenths; }

  GadBitmap* m_image = nullptr;  // loaded as a DC, for the stretch
  bool m_zooming = false, m_savedZooming = false;
  uint32_t m_zoomTime = 0, m_panTime = 0;
  int m_scale = kWholeImage;
  int m_targetScale = 0;
  double m_exactScale = 0, m_scaleRate = 0;
  bool m_panning = false, m_savedPanning = false;
  int m_centerX = 0, m_centerY = 0;
  int m_targetX = 0, m_targetY = 0;
  double m_exactX = 0, m_exactY = 0, m_panVelX = 0, m_panVelY = 0;
  bool m_symbolPanning = true;
  uint32_t m_zoomElapsed = 0, m_panElapsed = 0;
};
