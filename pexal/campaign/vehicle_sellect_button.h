// The animated selection button of the arming and shop screens: a two-state button that, while
// on, draws four blue arrowheads pointing inward from the middles of its edges. Over each second
// they move inward by a tenth of the width and fade from full blue to half, then start again.
#pragma once
#include <cstdint>

#include "DazeVezuv/two_state_button.h"

class VehicleSellectButton : public TwoStateButton {
 public:
  using TwoStateButton::TwoStateButton;

  bool IsA(const char* className) const override;
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName();
  void Tick(uint32_t ms) override;
  void Draw(const GadRect& clip) override;

  int32_t GetTimer() const { return m_timer; }

 private:
  int32_t m_timer = 0;
  int32_t m_lastRedraw = 0;
};
