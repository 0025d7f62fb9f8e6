/*
 * Animates through one timer: Tick advances it and requests redraws, and Draw derives both the
 * position and the shade of the arrowheads from it. Draw changes neither counter, so extra
 * repaints do not disturb the motion.
 */
#include "pexal/campaign/vehicle_sellect_button.h"

namespace {

const char kVehicleSellectButtonClass[] = "VehicleSellectButton";

constexpr int32_t kCycleMs = 1000;   // one sweep of the arrowheads
constexpr int32_t kRedrawMs = 100;   // the arrowheads move this often
constexpr int kArrowLines = 10;      // lines per arrowhead, the widest at the edge

}  // namespace

const char* VehicleSellectButton::ClassName() { return kVehicleSellectButtonClass; }

bool VehicleSellectButton::IsA(const char* className) const {
  return className == ClassName() || TwoStateButton::IsA(className);
}

void VehicleSellectButton::Tick(uint32_t ms) {
  TwoStateButton::Tick(ms);
  m_timer += static_cast<int32_t>(ms);
  // Both counters restart together; a stale m_lastRedraw would hold back redraws until the timer
  // passed it again.
  if (m_timer > kCycleMs) {
    m_timer = 0;
    m_lastRedraw = 0;
    Invalidate();
  }
  // With ticks of 40 ms the redraw comes at 120 ms, the first value above 100.
  if (m_timer - m_lastRedraw > kRedrawMs) {
    m_lastRedraw = m_timer;
    Invalidate();
  }
}

void VehicleSellectButton::Draw(const GadRect& clip) {
  TwoStateButton::Draw(clip);
  if (!GetState()) return;
  const double t = m_timer / 1000.0;
  const int offset = static_cast<int>((Width() / 10) * t);
  // Blue is 255 at t = 0 and 127 at t = 1.
  SetColorRGB(0, 0, static_cast<int>((2 - t) / 2 * 255));
  const int w = Width(), h = Height(), midX = w / 2, midY = h / 2;
  for (int i = 0; i < kArrowLines; ++i) {
    // Half the line length shrinks from 5 at i = 0 to 0 at i = 9, which forms the point.
    const int half = (kArrowLines - i) / 2, in = i + offset;
    DrawLine(midX - half, in, midX + half, in);                  // top
    DrawLine(midX - half, h - 1 - in, midX + half, h - 1 - in);  // bottom
    DrawLine(in, midY - half, in, midY + half);                  // left
    DrawLine(w - 1 - in, midY - half, w - 1 - in, midY + half);  // right
  }
}
