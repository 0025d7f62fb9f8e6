#include "pexal/smacker.h"

#include <algorithm>

#include "DazeVezuv/debug_printf.h"
#include "DazeVezuv/game_app.h"
#include "GFX/blit.h"
#include "GFX/gm_state.h"
#include "GFX/palette.h"
#include "GFX/state.h"
#include "common/audio.h"
#include "pexal/quarn_app.h"

namespace {
const char kSmackerClass[] = "Smacker";

// The front end's sound switch.
bool SoundIsOn() { return QUARN_APP::QuarnApp()->IsSoundOn(); }
}

Smacker::Smacker(const char* name) : Gadget(name) {}
Smacker::Smacker(const char* name, const char* fileName) : Gadget(name), m_fileName(fileName ? fileName : "") {}
Smacker::Smacker(const char* name, const std::string& fileName) : Gadget(name), m_fileName(fileName) {}

Smacker::~Smacker() {
  CloseMovie();
  if (SoundIsOn()) AudioStartup(true, false, true);
}

const char* Smacker::ClassName() { return kSmackerClass; }

bool Smacker::IsA(const char* className) const { return className == kSmackerClass || Gadget::IsA(className); }

void Smacker::CloseMovie() {
  if (m_buffer) SmackBufferClose(m_buffer);
  m_buffer = nullptr;
  if (m_movie) SmackClose(m_movie);
  m_movie = nullptr;
  if (m_frameDC) GFX_destroyDC(m_frameDC);
  m_frameDC = nullptr;
}

bool Smacker::OpenFile(const std::string& fileName) {
  m_fileName = fileName;
  CloseMovie();
  return Open();
}

bool Smacker::OpenFile(const char* fileName) { return OpenFile(std::string(fileName ? fileName : "")); }

bool Smacker::Open() {
  CloseMovie();  // opened again: the old movie and buffer would be lost
  TakeKeyFocus();
  // The movie's own sound track needs the sound device; the destructor starts the module again.
  if (SoundIsOn()) AudioShutdown();
  m_done = false;
  GameApp* app = GameApp::App();
  m_window = app ? app->GetMainWindow() : nullptr;
  m_movie = SmackOpen(m_fileName.c_str(), SMACKTRACKS, -1);
  if (!m_movie) {
    DebugPrintf("Error opening Smacker file: %s\n", m_fileName.c_str());
    m_done = true;  // nothing to play: whoever waits for the movie goes on
    return false;
  }
  m_buffer = SmackBufferOpen(m_window, 0, m_movie->width, m_movie->height, 0, 0);
  if (m_buffer) {
    SmackToBuffer(m_movie, (m_buffer->width - m_movie->width) / 2, (m_buffer->height - m_movie->height) / 2,
                  m_buffer->pitch, m_buffer->height, m_buffer->memory, m_buffer->reversed);
  } else {
    m_done = true;  // a movie that can never be shown would never end
  }
  return true;
}

void Smacker::ScreenOrigin(int* x, int* y) const {
  GameApp* app = GameApp::App();
  const int w = app ? app->GetWidth() : 0, h = app ? app->GetHeight() : 0;
  *x = w / 2 - (m_movie ? int(m_movie->width) / 2 : 0);
  *y = h / 2 - (m_movie ? int(m_movie->height) / 2 : 0);
}

GFX_DC* Smacker::FrameDC() {
  if (!m_buffer || !gm.dc) return nullptr;
  if (!m_frameDC) {
    GFX_pixelFormat format;
    GFX_getPixelFormat(gm.dc, &format);
    m_frameDC = GFX_createMemoryDC(int(m_buffer->width), int(m_buffer->height), int(GFX_getBitsPerPixel(gm.dc)),
                                   &format);
  }
  return m_frameDC;
}

void Smacker::Tick(uint32_t) {
  if (m_movie && !m_done && SmackWait(m_movie) == 0) ShowFrame();
}

void Smacker::ShowFrame() {
  if (!SmackBufferFocused(m_buffer)) return;  // the movie waits while the window is in the background
  GFX_DC* frame = FrameDC();
  if (!frame) return;
  if (m_movie->newPalette) {
    SmackBufferNewPalette(m_buffer, m_movie->palette, m_movie->paletteType);
    SmackColorRemapWithTrans(m_movie, m_buffer->palette, m_buffer->paletteColors, m_buffer->paletteType, 1000);
    if (GFX_isPaletteDC(gm.dc)) {
      // An indexed screen shows the buffer's indexes through the buffer's palette.
      uint32_t colours[256];
      for (int i = 0; i < 256; ++i) {
        const uint8_t* p = m_buffer->palette + 3 * i;
        colours[i] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
      }
      // The frame's own palette too: a blit between palette DCs matches colours, not indexes.
      GFX_setPalette(frame, colours, 256, 0);
      GFX_setPalette(gm.dc, colours, 256, 0);
      GFX_realizePalette(gm.dc, 256, 0, 0);
      Invalidate();
    }
  }
  SmackDoFrame(m_movie);
  SmackBufferStartMultipleBlits(m_buffer);
  // The device context is the frame in the screen's format; each changed rectangle is copied
  // into it and its place on the screen redrawn (Draw copies it to the screen).
  const GFX_DC* rec = GFX_recordOf(frame);
  SmackDC dc;
  dc.pixels = rec->surface;
  dc.width = rec->maxX + 1;
  dc.height = rec->maxY + 1;
  dc.pitch = rec->bytesPerLine;
  dc.bitsPerPixel = int(rec->bitsPerPixel);
  const GFX_pixelFormat& f = rec->pixelFormat;
  dc.redMask = f.redMask << (f.redPos & 31);
  dc.greenMask = f.greenMask << (f.greenPos & 31);
  dc.blueMask = f.blueMask << (f.bluePos & 31);
  int x = 0, y = 0;
  ScreenOrigin(&x, &y);
  // One redraw of the rectangles' bounding box, so the screen shows the whole frame at once.
  GadRect changed(0, 0, 0, 0);
  while (SmackToBufferRect(m_movie, m_buffer->surfaceType)) {
    const int l = int(m_movie->lastRectX), t = int(m_movie->lastRectY);
    const int w = int(m_movie->lastRectW), h = int(m_movie->lastRectH);
    if (SmackBufferBlit(m_buffer, &dc, 0, 0, l, t, w, h) != 0) break;
    if (changed.right <= changed.left) {
      changed = GadRect(l, t, l + w, t + h);
    } else {
      changed = GadRect(std::min(changed.left, l), std::min(changed.top, t), std::max(changed.right, l + w),
                        std::max(changed.bottom, t + h));
    }
  }
  SmackBufferEndMultipleBlits(m_buffer);
  if (changed.right > changed.left)
    InvalidateRect(GadRect(x + changed.left - Left(), y + changed.top - Top(), x + changed.right - Left(),
                           y + changed.bottom - Top()));
  if (m_movie->frameNum + 1 >= m_movie->frames)
    m_done = true;
  else
    SmackNextFrame(m_movie);
}

void Smacker::Draw(const GadRect&) {
  if (!m_buffer || !m_frameDC) return;
  int x = 0, y = 0;
  ScreenOrigin(&x, &y);
  // Viewport coordinates are the gadget's; the current clip limits the copy.
  GFX_bitBlt(GFX_getCurrentDC(), m_frameDC, 0, 0, int(m_buffer->width), int(m_buffer->height), x - Left(), y - Top(),
             0);
}

void Smacker::KeyUp(const KeyEvent& key) {
  Gadget::KeyUp(key);
  if (key.GetChar() == ' ') m_done = true;
}

void Smacker::MouseUp(int x, int y, int button) {
  Gadget::MouseUp(x, y, button);
  m_done = true;
}
