// Buttons that keep an on/off state: the two-state picture button (it stays down while on), the
// check box (a drawn square with a cross and a caption) and the radio box (a drawn circle with a
// dot and a caption, one selected in each named group). They keep the push button's mouse
// handling, sounds, pictures, caption font, colours and memos; only the state, the click and
// the drawing are theirs.
#pragma once
#include <string>

#include "DazeVezuv/button_gadget.h"

class TwoStateButton : public ButtonGadget {
 public:
  TwoStateButton(const char* name, const char* caption, const char* upBitmap = nullptr,
                 const char* downBitmap = nullptr, const char* hoverBitmap = nullptr,
                 const char* disabledBitmap = nullptr);

  bool IsA(const char* className) const override;
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName();
  // On: the down picture, and the up picture while the mouse is held on it; no hover look.
  void Draw(const GadRect& clip) override;
  // Toggles, then reports the click.
  void Click(int value) override;

  bool GetState() const { return m_state != 0; }
  // Also gives the button the same pressed look.
  void SetState(bool on);

 private:
  uint8_t m_state = 0;
};

class CheckBox : public TwoStateButton {
 public:
  CheckBox(const char* name, const char* caption, const char* upBitmap = nullptr, const char* downBitmap = nullptr,
           const char* hoverBitmap = nullptr, const char* disabledBitmap = nullptr);

  bool IsA(const char* className) const override;
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName();
  // The state shows in the mark; the fill tells pressed and disabled apart.
  void Draw(const GadRect& clip) override;
  // The caption's width plus the box, as high as the box.
  void SizeToContent() override;
  void DrawUp(const GadRect& clip) override;
  void DrawDown(const GadRect& clip) override;
  void DrawDisabled(const GadRect& clip) override;

 protected:
  // The face and text colours averaged per component.
  GadColor MixedColor() const;
  int BoxSize() const { return GetFontType().Height(); }
  virtual void DrawMark(const GadColor& fill);
  void DrawBoxCaption();
};

class RadioBox : public CheckBox {
 public:
  // Joins the named group.
  RadioBox(const char* name, const char* groupName, const char* caption, const char* upBitmap = nullptr,
           const char* downBitmap = nullptr, const char* hoverBitmap = nullptr, const char* disabledBitmap = nullptr);
  // A copy has the source's name, caption, pictures and group name but does not join the group.
  RadioBox(const RadioBox& other);
  RadioBox& operator=(const RadioBox&) = delete;
  // Leaves the group, when the box is one of its members.
  ~RadioBox() override;

  bool IsA(const char* className) const override;
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName();
  // Selects the box (it stays on when it was selected), then reports the click.
  void Click(int value) override;

  // Makes this box the group's selected one and turns the one before off.
  void Select();
  const std::string& GetGroupName() const { return m_groupName; }

 protected:
  void DrawMark(const GadColor& fill) override;

 private:
  std::string m_groupName;
};
