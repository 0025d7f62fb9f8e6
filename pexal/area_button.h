// The menus of the main screen and the hub are drawn in their pictures: each choice is an
// invisible button over its area, with the help text its tag shows.
#pragma once

class ButtonGadget;
class Gadget;

// Adds the button as parent's last child, placed, sized and shown; null when it cannot be made.
ButtonGadget* AddAreaButton(Gadget* parent, const char* name, int x, int y, int w, int h, const char* help);
