/*
 * Draws a filled box with an optional outline, and each setter marks the frame for repainting so
 * that the next Draw uses the new value.
 */
#include "DazeVezuv/frame.h"

Frame::Frame(const char* name) : Gadget(name) {}

const char* Frame::ClassName() { return "Frame"; }

// Compares addresses, so a caller passes the pointer from ClassName().
bool Frame::IsA(const char* className) const { return className == ClassName() || Gadget::IsA(className); }

void Frame::Draw(const GadRect& clip) {
  SetColor(m_backColour);
  FillRect(clip.left, clip.top, clip.right, clip.bottom);
  if (m_border) {
    SetColor(m_borderColour);
    DrawRect(0, 0, Width(), Height());
  }
}

void Frame::SetBackColor(const GadColor& colour) {
  m_backColour = colour;
  Invalidate();
}

void Frame::SetBorderColor(const GadColor& colour) {
  m_borderColour = colour;
  Invalidate();
}

void Frame::SetBorder(bool on) {
  m_border = on ? 1 : 0;
  Invalidate();
}
