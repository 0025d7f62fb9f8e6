// A framed panel that floats above everything while shown: the root's front-most child and the
// application's modal gadget, handing every memo of its children to an owner, and hiding itself
// (telling the owner with a PopDownMemo) when a mouse button is released outside it.
#pragma once
#include "DazeVezuv/frame.h"

class PopUp : public Frame {
 public:
  // Not linked into the tree until it is shown; the owner is not owned.
  PopUp(const char* name, Gadget* owner);

  // Leaves the modal stack without telling the owner.
  void Destroy() override;
  bool IsA(const char* className) const override;
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName();
  void Show(bool on) override;
  intptr_t HandleMemo(GadgetMemo* memo) override;
  void MouseUp(int x, int y, int button) override;

  Gadget* GetOwner() const { return m_owner; }

 private:
  Gadget* m_owner;
};
