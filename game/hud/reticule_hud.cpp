/*
 * Shows a still picture in the middle of the screen. Init loads it and sizes the panel to match,
 * Update copies it into the texture when a refresh is due, and Draw puts it on screen slightly
 * see-through.
 */
#include "game/hud/reticule_hud.h"

#include "game/hud/hud_interface.h"
#include "obj3d/image_file.h"

void ReticuleHud::Init(int period) {
  image.reset();
  imageWidth = imageHeight = 0;
  // A panel made from an earlier picture is not drawn once the picture is gone.
  created = false;
  ImageFile picture("reticule.pcx", false);
  if (!picture.pixels || picture.width <= 0 || picture.height <= 0) return;
  // Kept after Init because every later Update copies from it.
  image = std::move(picture.pixels);
  imageWidth = picture.width;
  imageHeight = picture.height;
  // Centres the panel on (320, 240): a 32 x 32 picture goes to (304, 224).
  if (!Create(imageWidth, imageHeight, imageWidth, imageHeight, 320 - imageWidth / 2, 240 - imageHeight / 2,
              picture.palette, period, __FILE__, __LINE__))
    return;
  Refresh();
}

void ReticuleHud::Update() {
  if (!image || !BeginPaint()) return;
  CopyPixels(image.get());
  EndPaint();
}

void ReticuleHud::Draw() { HudPanel::Draw(0xF0FFFFFFu); }

ReticuleHud& TheReticuleHud() {
  static ReticuleHud panel;
  return panel;
}

void ReticuleHudInit(int period) { TheReticuleHud().Init(period); }
void ReticuleHudUpdate() {
  ReticuleHud& panel = TheReticuleHud();
  if (panel.NeedsUpdate()) panel.Update();
}
void ReticuleHudDraw() { TheReticuleHud().Draw(); }
void ReticuleHudLayout(int width, int height) { TheReticuleHud().ScaleToScreen(width, height); }
