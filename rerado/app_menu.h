// The Rerado3D window's resources by the names the program loads them with, and its menu: a
// "&File" pop-up with About and a "&Modes" pop-up with the full-screen switch and the mode
// steps, each item sending a window command. The window system here draws no menu bar, so each
// item is reached by the key its label names, with Alt held (About by Alt+F1: the plain F1 is
// the module panel's key).
#pragma once
#include "platform/win32/message.h"

inline constexpr const char* APPICON = "AppIcon";
inline constexpr const char* APPMENU = "AppMenu";
inline constexpr const char* APPABOUT = "AppAbout";

struct AppMenuItem {
  const char* popup;
  const char* text;  // its shortcut label after a tab
  int command;
  WPARAM altKey;  // the virtual key that sends the command with Alt held
};

constexpr int kAppMenuItemCount = 4;
extern const AppMenuItem kAppMenuItems[kAppMenuItemCount];

// The command the key sends with Alt held; 0 for a key of no item.
int AppMenuCommandForKey(WPARAM key);
