// The top of the gadget tree: covers the whole display and tells the application when a
// gadget below it goes away.
#pragma once
#include "DazeVezuv/gadget.h"

class RootGadget : public Gadget {
 public:
  RootGadget();
  void ReleaseKeyFocus(Gadget* gadget) override;
  bool IsA(const char* className) const override;
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName();
};
