/*
 * Keeps a list of PPM pictures loaded as device textures. A registered name is looked up through a
 * cached search path, parsed into a system-memory surface of the current texture format, and then
 * loaded into a texture surface whose handle comes from the device. The state lives in the
 * framework record's texture list, where names, surfaces, textures and two sets of handles share
 * one index and the first "loaded" slots are the usable ones. The record must exist before a name
 * is registered, and a texture format must be chosen before anything is loaded, because the format
 * shapes both surfaces.
 */
#include "rerado/d3d_app_textures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "obj3d/ppm_texture.h"
#include "platform/win32/path.h"
#include "platform/win32/registry.h"
#include "rerado/d3d_app.h"

namespace {

constexpr int kMaxSearchDirectories = 25;
std::vector<std::string> searchPath;
bool searchPathBuilt = false;

// Builds the directory list once; later changes to the environment or registry go unseen until
// FreeTextureSearchPath resets the flag. D3DPATH wins whenever it is set, even to an empty text,
// and the registry is read only without it.
void BuildSearchPath() {
  if (searchPathBuilt) return;
  searchPathBuilt = true;
  searchPath = {"."};
  std::string list;
  if (const char* env = std::getenv("D3DPATH")) {
    list = env;
  } else {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Rerado3D", 0, KEY_READ, &key) == ERROR_SUCCESS) {
      char value[512] = "";
      // One byte is held back from the size, and strnlen below bounds the length, since a registry
      // string need not come with a terminator.
      DWORD type = 0, size = sizeof value - 1;
      if (RegQueryValueExA(key, "D3D Path", nullptr, &type, reinterpret_cast<LPBYTE>(value), &size) ==
              ERROR_SUCCESS &&
          type == REG_SZ)
        list.assign(value, strnlen(value, size));
      RegCloseKey(key);
    }
  }
  size_t start = 0;
  // Splits at semicolons and skips empty pieces: "a;;b" gives "a" (0 to 1), nothing at 2, then "b"
  // (3 to 4), and start becomes 5, past the size of 4, which ends the loop. The current directory
  // already takes one of the 25 places, so at most 24 come from the list.
  while (start <= list.size() && int(searchPath.size()) < kMaxSearchDirectories) {
    const size_t end = std::min(list.find(';', start), list.size());
    if (end > start) searchPath.push_back(list.substr(start, end - start));
    start = end + 1;
  }
}

// The file's bytes through the search path: the name as given, then each directory, a
// backslash and the name.
bool ReadThroughSearchPath(const char* name, std::vector<uint8_t>* bytes) {
  BuildSearchPath();
  std::vector<std::string> candidates = {name};
  for (const std::string& dir : searchPath) candidates.push_back(dir + "\\" + name);
  // The first candidate that opens wins, even if it turns out to be empty; later directories are
  // then not tried.
  for (const std::string& candidate : candidates) {
    FILE* f = std::fopen(platform::HostPath(candidate).c_str(), "rb");
    if (!f) continue;
    uint8_t buffer[65536];
    size_t n;
    bytes->clear();
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes->insert(bytes->end(), buffer, buffer + n);
    std::fclose(f);
    return true;
  }
  // The recorded result is DD_OK although the lookup failed, so callers must go by the return
  // value, not by the last result.
  D3DAppSetError(DD_OK, "Cannot find %s.\n", name);
  return false;
}

// loadtex: the file into a new system-memory surface of the current texture format.
IReradoDrawSurface* LoadTextureFile(const char* name) {
  D3DAppInfo* app = D3DAppInformation();
  std::vector<uint8_t> bytes;
  if (!ReadThroughSearchPath(name, &bytes)) return nullptr;
  PpmImage image;
  if (!ParsePpm(bytes.data(), bytes.size(), &image)) {
    D3DAppSetError(DD_OK, "Could not load or parse PPM header in %s.\n", name);
    return nullptr;
  }
  std::string message;
  HRESULT result = DD_OK;
  IReradoDrawSurface* surface =
      MakePpmTextureSurface(app->draw, image, app->thisTextureFormat.desc.ddpfPixelFormat, &message, &result);
  if (!surface) D3DAppSetError(result, message.c_str(), D3DAppResultText(result));
  return surface;
}

// Works on an empty slot too, and zeroes everything it drops, so a second call does no harm. It
// leaves the name and the loaded count alone; callers must keep the count right themselves.
void ReleaseTexture(int i) {
  D3DAppTextureList& list = D3DAppInformation()->textures;
  if (list.textures[i]) list.textures[i]->Release();
  if (list.surfaces[i]) list.surfaces[i]->Release();
  list.textures[i] = nullptr;
  list.surfaces[i] = nullptr;
  list.handles[i] = list.savedHandles[i] = 0;
}

// Copies the loaded picture into a device texture (its handle from the device).
int LoadTexture(int i) {
  D3DAppInfo* app = D3DAppInformation();
  D3DAppTextureList& list = app->textures;
  ReleaseTexture(i);
  IReradoDrawSurface* source = LoadTextureFile(list.names[i]);
  if (!source) return 0;
  int ok = 0;
  IRerado3DTexture2* sourceTexture = nullptr;
  // Used three times: it receives the source's size and pixel format, is edited into the request
  // for the destination, and finally holds the loaded surface's real caps for the video memory
  // check at the end.
  DDSURFACEDESC desc;
  HRESULT r;
  if ((r = source->QueryInterface(IID_IRerado3DTexture2, reinterpret_cast<void**>(&sourceTexture))) != DD_OK) {
    D3DAppSetError(r, "Failed to obtain D3D texture interface for a source texture.\n%s", D3DAppResultText(r));
  } else if ((r = source->GetSurfaceDesc(&desc)) != DD_OK) {
    D3DAppSetError(r, "Could not get the surface description of the source texture.\n%s", D3DAppResultText(r));
  } else {
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    // ALLOCONLOAD postpones the texture's memory until Load, so where it landed can only be asked
    // afterwards. Software drivers get system memory explicitly.
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_ALLOCONLOAD | (app->thisDriver.bIsHardware ? 0 : DDSCAPS_SYSTEMMEMORY);
    IReradoDrawSurface* dest = nullptr;
    if ((r = app->draw->CreateSurface(&desc, &dest, nullptr)) != DD_OK) {
      D3DAppSetError(r, "Could not create the destination texture surface.\n%s", D3DAppResultText(r));
    } else {
      // Stored in the slot at once, so that ReleaseTexture cleans it up if a later step fails.
      list.surfaces[i] = dest;
      ok = 1;
      // A palettized surface needs a palette attached before Load; its blank entries are only a
      // start.
      if (app->thisTextureFormat.palettized) {
        IReradoDrawPalette* palette = nullptr;
        PALETTEENTRY blank[256] = {};
        const DWORD caps = (app->thisTextureFormat.indexBits == 4 ? DDPCAPS_4BIT : DDPCAPS_8BIT | DDPCAPS_ALLOW256) |
                           DDPCAPS_INITIALIZE;
        if ((r = app->draw->CreatePalette(caps, blank, &palette, nullptr)) != DD_OK) {
          D3DAppSetError(r, "Failed to create a palette for the destination texture.\n%s", D3DAppResultText(r));
          ok = 0;
        } else {
          if ((r = dest->SetPalette(palette)) != DD_OK) {
            D3DAppSetError(r, "Failed to set the destination texture's palette.\n%s", D3DAppResultText(r));
            ok = 0;
          }
          // The surface holds its own reference once the palette is set, so the local one is
          // dropped on success and failure alike.
          palette->Release();
        }
      }
      if (ok && (r = dest->QueryInterface(IID_IRerado3DTexture2, reinterpret_cast<void**>(&list.textures[i]))) != DD_OK) {
        D3DAppSetError(r, "Failed to obtain D3D texture interface for a destination texture.\n%s", D3DAppResultText(r));
        ok = 0;
      }
      if (ok && (r = list.textures[i]->Load(sourceTexture)) != DD_OK) {
        D3DAppSetError(r, "Could not load a source texture into a destination texture.\n%s", D3DAppResultText(r));
        ok = 0;
      }
      if (ok && (r = dest->GetSurfaceDesc(&desc)) != DD_OK) {
        D3DAppSetError(r, "Could not get the surface description of the loaded texture surface.\n%s",
                       D3DAppResultText(r));
        ok = 0;
      }
      if (ok && (r = list.textures[i]->GetHandle(app->device, &list.savedHandles[i])) != DD_OK) {
        D3DAppSetError(r, "Could not get a handle to loaded texture %i.\n%s", i, D3DAppResultText(r));
        ok = 0;
      }
    }
  }
  if (sourceTexture) sourceTexture->Release();
  source->Release();
  if (!ok) {
    ReleaseTexture(i);
    return 0;
  }
  // The device's handle stays in savedHandles, while handles is the set that reads 0 during
  // suspension; a texture loaded while suspended therefore stays hidden until resumed.
  list.handles[i] = app->bTexturesDisabled ? 0 : list.savedHandles[i];
  // A hardware texture that did not land in video memory is dropped (its name stays listed).
  if (app->thisDriver.bIsHardware && !(desc.ddsCaps.dwCaps & DDSCAPS_VIDEOMEMORY)) {
    ReleaseTexture(i);
    return 0;
  }
  return 1;
}

}  // namespace

// Stops at the first failure with the earlier slots still loaded and counted, so the caller
// decides whether to release them. A driver without textures counts as success with none loaded.
int LoadAllTextures() {
  D3DAppInfo* app = D3DAppInformation();
  D3DAppTextureList& list = app->textures;
  list.loaded = 0;
  if (!app->thisDriver.doesTextures) return 1;
  for (int i = 0; i < list.count; ++i) {
    if (!LoadTexture(i)) return 0;
    ++list.loaded;
  }
  return 1;
}

// Goes through every slot rather than the loaded ones, and keeps names and count so that
// LoadAllTextures can bring the same list back.
void ReleaseAllTextures() {
  D3DAppInfo* app = D3DAppInformation();
  if (!app) return;
  for (int i = 0; i < D3DAPP_MAXTEXTURES; ++i) ReleaseTexture(i);
  app->textures.loaded = 0;
}

int ReloadLostTextures() {
  D3DAppInfo* app = D3DAppInformation();
  D3DAppTextureList& list = app->textures;
  for (int i = 0; i < list.loaded; ++i) {
    if (!list.surfaces[i] || list.surfaces[i]->IsLost() != DDERR_SURFACELOST) continue;
    // Restore returns the surface's memory but not its picture, hence the reload from the file.
    // The texture object is kept, so its handle is not fetched again.
    HRESULT r = list.surfaces[i]->Restore();
    if (r != DD_OK) return D3DAppSetError(r, "Restoring of a lost surface failed.\n%s", D3DAppResultText(r));
    // Read the file again and load it into the existing device texture.
    IReradoDrawSurface* source = LoadTextureFile(list.names[i]);
    if (!source) return 0;
    IRerado3DTexture2* sourceTexture = nullptr;
    r = source->QueryInterface(IID_IRerado3DTexture2, reinterpret_cast<void**>(&sourceTexture));
    if (r == DD_OK) r = list.textures[i]->Load(sourceTexture);
    if (sourceTexture) sourceTexture->Release();
    source->Release();
    if (r != DD_OK)
      return D3DAppSetError(r, "Could not load a source texture into a destination texture.\n%s", D3DAppResultText(r));
  }
  return 1;
}

int D3DAppRegisterTexture(const char* fileName) {
  D3DAppInfo* app = D3DAppInformation();
  D3DAppTextureList& list = app->textures;
  if (list.count >= D3DAPP_MAXTEXTURES) return D3DAppSetError(DD_OK, "Can only load %i textures.", D3DAPP_MAXTEXTURES);
  if (!fileName || std::strlen(fileName) >= D3DAPP_TEXTURENAMELENGTH) return D3DAppSetError(DDERR_INVALIDPARAMS, "%s", "Texture name too long.\n");
  std::snprintf(list.names[list.count], D3DAPP_TEXTURENAMELENGTH, "%s", fileName);
  ++list.count;
  // Loads at once only if every earlier name is loaded, which keeps the loaded slots an unbroken
  // run from 0. Otherwise the name just waits for LoadAllTextures. A name whose load fails here
  // stays registered.
  if (app->device && app->thisDriver.doesTextures && list.loaded == list.count - 1) {
    if (!LoadTexture(list.count - 1)) return 0;
    ++list.loaded;
  }
  return 1;
}

// Moves each loaded slot down by one and the first to the end: A, B, C becomes B, C, A. Names
// travel with their surfaces, because ReloadLostTextures finds the file by slot.
int D3DAppRotateTextures() {
  D3DAppInfo* app = D3DAppInformation();
  D3DAppTextureList& list = app->textures;
  if (app->bTexturesDisabled || list.loaded == 0)
    return D3DAppSetError(DD_OK, "%s", "Cannot swap textures which are disable or not loaded.\n");
  const int n = list.loaded;
  char firstName[D3DAPP_TEXTURENAMELENGTH];
  std::memcpy(firstName, list.names[0], sizeof firstName);
  IReradoDrawSurface* firstSurface = list.surfaces[0];
  IRerado3DTexture2* firstTexture = list.textures[0];
  const D3DTEXTUREHANDLE firstHandle = list.handles[0], firstSaved = list.savedHandles[0];
  for (int i = 0; i + 1 < n; ++i) {
    std::memcpy(list.names[i], list.names[i + 1], D3DAPP_TEXTURENAMELENGTH);
    list.surfaces[i] = list.surfaces[i + 1];
    list.textures[i] = list.textures[i + 1];
    list.handles[i] = list.handles[i + 1];
    list.savedHandles[i] = list.savedHandles[i + 1];
  }
  std::memcpy(list.names[n - 1], firstName, sizeof firstName);
  list.surfaces[n - 1] = firstSurface;
  list.textures[n - 1] = firstTexture;
  list.handles[n - 1] = firstHandle;
  list.savedHandles[n - 1] = firstSaved;
  return 1;
}

int D3DAppSelectTextureFormat(int index) {
  D3DAppInfo* app = D3DAppInformation();
  if (index < 0 || index >= app->textureFormatCount) return D3DAppSetError(DDERR_INVALIDPARAMS, "%s", "No such texture format.\n");
  // The index is checked first, so a bad one leaves the present textures untouched. If loading
  // fails, the new format stays selected with no textures loaded.
  ReleaseAllTextures();
  app->currentTextureFormat = index;
  app->thisTextureFormat = app->textureFormats[index];
  if (!LoadAllTextures()) {
    ReleaseAllTextures();
    return 0;
  }
  return 1;
}

// Only the visible handles change; surfaces and saved handles stay, so resuming needs no file
// access.
int D3DAppSuspendTextures(int suspend) {
  D3DAppInfo* app = D3DAppInformation();
  D3DAppTextureList& list = app->textures;
  app->bTexturesDisabled = suspend ? 1 : 0;
  for (int i = 0; i < D3DAPP_MAXTEXTURES; ++i) list.handles[i] = suspend ? 0 : list.savedHandles[i];
  return 1;
}

// Clearing the flag as well makes the next file lookup build the path afresh.
void FreeTextureSearchPath() {
  searchPath.clear();
  searchPathBuilt = false;
}
