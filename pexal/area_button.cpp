/*
 * Creates a button without pictures and attaches it to the parent before placing it; a failed
 * allocation leaves the parent unchanged.
 */
#include "pexal/area_button.h"

#include <new>

#include "DazeVezuv/button_gadget.h"

ButtonGadget* AddAreaButton(Gadget* parent, const char* name, int x, int y, int w, int h, const char* help) {
  auto* button = new (std::nothrow) ButtonGadget(name, nullptr);
  if (!button) return nullptr;
  parent->AddLastChild(button);
  button->SetPosition(x, y);
  button->SetSize(w, h);
  button->Show(true);
  button->SetHelpText(help);
  return button;
}
