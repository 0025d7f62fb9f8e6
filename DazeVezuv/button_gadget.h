// The push button: up to four state pictures (up, down, hover, disabled) or, without pictures, a
// bevelled face with a caption. It plays a press sound and a click sound, repeats its click
// while held when asked to, shows a help tag while the mouse rests on it, and reports every
// mouse event and each click to its parent as memos; the click memo comes before the mouse-up
// memo, and only a release inside the button clicks.
#pragma once
#include <string>

#include "DazeVezuv/gadget.h"

class HelpTag;

class ButtonGadget : public Gadget {
 public:
  // Every picture name given must be in the archives; down, hover and disabled are used only
  // with an up picture.
  ButtonGadget(const char* name, const char* caption, const char* upBitmap = nullptr,
               const char* downBitmap = nullptr, const char* hoverBitmap = nullptr,
               const char* disabledBitmap = nullptr);
  ~ButtonGadget() override;

  bool IsA(const char* className) const override;
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName();
  void Enable(bool on) override;
  void SetTransparent(bool on) override { m_bitmapsTransparent = on ? 1 : 0; }
  void Draw(const GadRect& clip) override;
  void Tick(uint32_t ms) override;
  void MouseDown(int x, int y, int button) override;
  void MouseUp(int x, int y, int button) override;
  void MouseMove(int x, int y) override;
  void MouseEnter() override;
  void MouseLeave() override;

  // Posts a click memo with the value; the repeat count starts again.
  virtual void Click(int value);
  virtual void SizeToContent();
  virtual void SetHelpText(const std::string& text) { m_helpText = text; }
  virtual void SetHelpText(const char* text) { m_helpText = text ? text : ""; }
  virtual const char* GetHelpText() const { return m_helpText.c_str(); }
  virtual bool HasHelpText() const { return !m_helpText.empty(); }
  virtual void DrawUp(const GadRect& clip);
  virtual void DrawDown(const GadRect& clip);
  virtual void DrawHover(const GadRect& clip);
  virtual void DrawDisabled(const GadRect& clip);

  void SetUpBitmap(const char* name) { SetStateBitmap(&m_up, name); }
  void SetDownBitmap(const char* name) { SetStateBitmap(&m_down, name); }
  void SetHoverBitmap(const char* name) { SetStateBitmap(&m_hover, name); }
  void SetDisabledBitmap(const char* name) { SetStateBitmap(&m_disabled, name); }
  const char* GetUpBitmapName() const { return NameOf(m_up); }
  const char* GetDownBitmapName() const { return NameOf(m_down); }
  const char* GetHoverBitmapName() const { return NameOf(m_hover); }
  const char* GetDisabledBitmapName() const { return NameOf(m_disabled); }

  void SetCaption(const char* text);
  const char* GetCaption() const { return m_hasCaption ? m_caption.c_str() : nullptr; }
  void SetFont(const char* fontName);
  void SetFontType(const FontType& font);
  const FontType& GetFontType() const { return m_font; }
  void SetFaceColor(const GadColor& colour);
  void SetTextColor(const GadColor& colour);
  const GadColor& GetFaceColor() const { return m_face; }
  const GadColor& GetTextColor() const { return m_text; }
  void SetBevelWidth(int n);
  int GetBevelWidth() const { return m_bevelWidth; }
  void SetTextAlignment(int code);
  int GetTextAlignment() const { return m_captionPlacement; }
  void SetPressed(bool on);
  bool IsPressed() const { return m_pressedLook != 0; }
  void SetRepeatInterval(int ms) { m_repeatInterval = ms; }
  int GetRepeatTime() const { return m_repeatTime; }
  bool IsHeld() const { return m_held != 0; }
  bool IsInside() const { return m_inside != 0; }

  void SetClickSound(const char* name) { m_clickSound = name ? name : ""; }
  void SetPressSound(const char* name) { m_pressSound = name ? name : ""; }
  void SetSounds(const char* click, const char* press) {
    SetClickSound(click);
    SetPressSound(press);
  }
  // The sounds copied into buttons made from now on.
  static void SetDefaultSounds(const char* click, const char* press);
  // The look of every help tag.
  static void SetHelpFont(const char* fontName);
  static void SetHelpFillColor(const GadColor& colour);
  static void SetHelpBorderColor(const GadColor& colour);
  // The help tag shown now, or null; a tag being deleted calls ForgetHelpTag.
  static HelpTag* ShownHelpTag();
  static void ForgetHelpTag(HelpTag* tag);

 protected:
  // The face in its light and dark bevel colours; the face colour at 0.75 when disabled.
  void DrawFace(const GadRect& clip, const GadColor& light, const GadColor& dark);
  void DrawCaption();
  // A state drawer: its picture (or the up picture), else the face and caption.
  void DrawState(const GadRect& clip, GadBitmap* bitmap, double lightFactor, double darkFactor);

 private:
  void SetStateBitmap(GadBitmap** slot, const char* name);
  static const char* NameOf(const GadBitmap* bitmap);
  static void DestroyShownTag();

  GadBitmap* m_up = nullptr;
  GadBitmap* m_down = nullptr;
  GadBitmap* m_hover = nullptr;
  GadBitmap* m_disabled = nullptr;
  GadColor m_spare{};  // kept black, not drawn
  GadColor m_face{};
  GadColor m_text{};
  int m_bevelWidth = 2;
  std::string m_caption;
  bool m_hasCaption = false;
  int m_captionPlacement = 1;
  std::string m_clickSound;  // empty: none
  std::string m_pressSound;
  uint8_t m_bitmapsTransparent = 0;
  uint8_t m_held = 0;
  uint8_t m_inside = 0;
  FontType m_font;
  uint8_t m_pressedLook = 0;
  int m_repeatInterval = 0;
  int m_repeatTime = 0;
  std::string m_helpText;
};

// A colour scaled per channel, cut to 255, fractions dropped.
GadColor ScaleColor(const GadColor& colour, double factor);
