/*
 * Keeps a small HUD panel painted with a picture, a distance and a number. Init loads the picture
 * and binds the panel's texture through AdoptHudTexture, Update repaints through CopyPicture
 * before writing the text, and Draw hands the panel to HudPanel with a fixed colour.
 */
#include "game/hud/waypoint_marker.h"

#include <algorithm>
#include <cstdio>

#include "game/hud/hud_icons.h"
#include "inc/render_globals.h"
#include "obj3d/image_file.h"
#include "obj3d/texture_table.h"

void FormatTensOfFeet(char* out, size_t size, int tens) { std::snprintf(out, size, "%d0 ft", tens); }

bool AdoptHudTexture(HudPanel& panel, const char* name, int size, int refreshPeriod) {
  const int id = HudTextureId(name);
  if (id < 0) return false;
  const int slot = UseGlide ? BindTextureGlide(id) : BindTextureD3D(id);
  if (slot < 0) return false;
  return panel.CreateFromTexture(size, size, size, size, 0, 0, refreshPeriod, slot, id);
}

// CopyPixels is given no dimensions, so it is used only on an exact size match. Otherwise a 40 x
// 20 picture on a 32 x 32 texture copies 32 columns and 20 rows, leaving rows 20 to 31 at 0; a
// null image just clears.
void CopyPicture(HudPanel& panel, const uint8_t* image, int imageWidth, int imageHeight) {
  if (image && imageWidth == panel.textureWidth && imageHeight == panel.textureHeight) {
    panel.CopyPixels(image);
    return;
  }
  panel.Clear(0);
  if (image)
    panel.BlitRect(image, std::min(imageWidth, panel.textureWidth), std::min(imageHeight, panel.textureHeight),
                   imageWidth, 0, 0, 0, 0);
}

void WaypointMarker::Init(int period) {
  image.reset();
  created = false;  // a panel of an earlier mission whose texture is not found again is gone
  imageWidth = imageHeight = 0;
  ImageFile picture("wpoint.pcx", false);
  if (!picture.pixels) return;
  imageWidth = picture.width;
  imageHeight = picture.height;
  image = std::move(picture.pixels);
  if (!AdoptHudTexture(*this, "wpoint", kWaypointMarkerSize, period)) return;
  Refresh();
}

void WaypointMarker::Update() {
  if (!BeginPaint()) return;
  SetFont(7);
  // The picture goes first because it covers the whole target and would erase the text.
  CopyPicture(*this, image.get(), imageWidth, imageHeight);
  char text[32];
  FormatTensOfFeet(text, sizeof text, distance);
  DrawTextCentered(text, 16, 14, 1);
  std::snprintf(text, sizeof text, "%d", waypointNumber);
  DrawTextCentered(text, 16, 24, 1);
  EndPaint();
}

void WaypointMarker::Draw() { HudPanel::Draw(kMarkerPanelColour); }

WaypointMarker& TheWaypointMarker() {
  static WaypointMarker marker;
  return marker;
}
