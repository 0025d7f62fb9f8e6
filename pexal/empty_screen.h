// The base of the screens that are not built yet: a whole-screen gadget that shows black, so the
// screen it replaced does not stay on the display as if the user's choice had done nothing.
#pragma once
#include "DazeVezuv/static_bitmap.h"

class EmptyScreen : public StaticBitmap {
 public:
  EmptyScreen(const char* name, const char* background, bool transparent) : StaticBitmap(name, background, transparent) {
    SetPosition(0, 0);
    SetSize(800, 600);
    Show(true);
  }
  void Draw(const GadRect& clip) override {
    SetColorRGB(0, 0, 0);
    FillRect(clip.left, clip.top, clip.right, clip.bottom);
    StaticBitmap::Draw(clip);
  }
};
