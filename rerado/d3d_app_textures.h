// The framework's own short list of PPM textures, apart from the game's texture slots: loaded
// when the device is built, reloaded after lost surfaces and a texture-format change, released
// with the device. The mission program registers none, so in play the list stays empty.
#pragma once
#include "platform/rerado/d3d.h"

constexpr int D3DAPP_MAXTEXTURES = 15;
constexpr int D3DAPP_TEXTURENAMELENGTH = 50;

struct D3DAppTextureList {
  int count;
  int loaded;
  char names[D3DAPP_MAXTEXTURES][D3DAPP_TEXTURENAMELENGTH];
  IReradoDrawSurface* surfaces[D3DAPP_MAXTEXTURES];
  IRerado3DTexture2* textures[D3DAPP_MAXTEXTURES];
  D3DTEXTUREHANDLE handles[D3DAPP_MAXTEXTURES];       // what callers use (0 while suspended)
  D3DTEXTUREHANDLE savedHandles[D3DAPP_MAXTEXTURES];  // the real handles while suspended
};

int D3DAppRegisterTexture(const char* fileName);
int D3DAppRotateTextures();
int D3DAppSelectTextureFormat(int index);
int D3DAppSuspendTextures(int suspend);

// Framework steps: load every listed texture (the first failure ends the step, the textures
// before it stay loaded), release them all, reload those whose surface was lost.
int LoadAllTextures();
void ReleaseAllTextures();
int ReloadLostTextures();
// The search path ("." first, then D3DPATH or the registry's "D3D Path"); freed at release.
void FreeTextureSearchPath();
