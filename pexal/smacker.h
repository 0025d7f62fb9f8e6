// The movie gadget: plays a movie file centred on the screen at the movie's own size, one frame
// whenever the player says the next is due and the window has the focus. Space or a mouse click
// skips it; IsDone tells the owner when to move on. A movie that cannot be opened, or gets no
// blit buffer, counts as done at once, so start-up goes on without it.
#pragma once
#include <string>

#include "DazeVezuv/gadget.h"
#include "GFX/dc.h"
#include "platform/video/smack.h"
#include "platform/win32/types.h"

class Smacker : public Gadget {
 public:
  explicit Smacker(const char* name);
  Smacker(const char* name, const char* fileName);
  Smacker(const char* name, const std::string& fileName);
  ~Smacker() override;

  bool IsA(const char* className) const override;
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName();

  // Starts playback of the file name; false when the file cannot be opened.
  bool Open();
  // Closes the current movie, takes the new name and opens it.
  bool OpenFile(const std::string& fileName);
  bool OpenFile(const char* fileName);
  bool IsDone() const { return m_done; }

  void Draw(const GadRect& clip) override;
  void Tick(uint32_t ms) override;
  void KeyUp(const KeyEvent& key) override;
  void MouseUp(int x, int y, int button) override;

  // The movie's top left on the screen: centred, each half rounded toward zero.
  void ScreenOrigin(int* x, int* y) const;

 private:
  void ShowFrame();
  void CloseMovie();
  // The movie's frame in the screen's pixel format, which the buffer is blitted into and the
  // screen is drawn from; null when there is no buffer or no memory.
  GFX_DC* FrameDC();

  HWND m_window = nullptr;
  Smack* m_movie = nullptr;
  SmackBuf* m_buffer = nullptr;
  std::string m_fileName;
  bool m_done = true;
  GFX_DC* m_frameDC = nullptr;
};
