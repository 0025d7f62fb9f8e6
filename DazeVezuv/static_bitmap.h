// One picture file shown inside the gadget at one of the nine placements (placement.h); every
// front-end screen is one of these with its background picture.
#pragma once
#include <string>

#include "DazeVezuv/gadget.h"

class StaticBitmap : public Gadget {
 public:
  explicit StaticBitmap(const char* name);
  // Sized to the picture (0 x 0 without one).
  StaticBitmap(const char* name, const char* bitmapName, bool transparent);
  ~StaticBitmap() override;

  bool IsA(const char* className) const override;
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName();
  void Enable(bool on) override;
  // The visible part of the picture; nothing (not even a background) without one.
  void Draw(const GadRect& clip) override;

  // Loads the named picture as a memory bitmap (null empties it); whether loading worked. The
  // size does not change.
  bool SetBitmap(const char* name, bool transparent);
  void Reload();
  GadBitmap* GetBitmap() const { return m_bitmap; }
  int GetBitmapWidth() const;
  int GetBitmapHeight() const;
  void SetAlignment(int code) { m_placement = code; }
  int GetAlignment() const { return m_placement; }

  // Draws the clipped part of a picture placed by the code inside a gadget of w x h.
  static void DrawPlaced(const GadBitmap* bitmap, const GadRect& clip, int code, int w, int h, bool transparent);

 private:
  std::string m_bitmapName;
  GadBitmap* m_bitmap = nullptr;
  uint8_t m_transparent = 0;
  int m_placement = 3;
};
