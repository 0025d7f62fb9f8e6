// The Rerado3D back end is not built yet: frames draw nothing; settings are only remembered.
#include "obj3d/d3d_backend_seam.h"

namespace {
// Starts at mode 0, which has no alpha, and stays within 0..12 because its one setter refuses
// other values.
int textureMode = 0;
int bilinear = 1;
int eightBit = 0;
}  // namespace

void D3DBeginFrame(unsigned char) {}
void D3DEndFrame() {}
void D3DFrameHook() {}
void D3DFilter(int) {}
void D3DZmode(int) {}
void D3DSecondTick() {}
void D3DMarkAllTexturesDirty() {}
void D3DReleaseAllTextures() {}

void D3DSet8BitTextures(int on) { eightBit = on; }
void D3DSetTextureMode(int mode) {
  // A mode outside the range leaves the earlier one in force: after 5, a call with 13 still reads
  // back 5.
  if (mode >= 0 && mode <= 12) textureMode = mode;
}
int D3DGetTextureMode() { return textureMode; }
bool D3DTextureModeHasAlpha() {
  switch (textureMode) {
    case 3: case 4: case 5: case 9: case 10: case 11: case 12:
      return true;
    default:
      return false;
  }
}
void D3DSetBilinear(int on) { bilinear = on; }
bool D3DUsesDirectColourTextures() { return false; }
// Reports success for any size, though nothing is attached.
bool D3DAttachViewport(int, int) { return true; }
void D3DSetRenderDefaults() {}
void D3DEnableFog(int) {}
