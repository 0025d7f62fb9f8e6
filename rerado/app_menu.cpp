/*
 * Keeps the menu's labels, commands and Alt keys in one table, which the key lookup scans from the
 * top for a match.
 */
#include "rerado/app_menu.h"

const AppMenuItem kAppMenuItems[kAppMenuItemCount] = {
    {"&File", "&About..\tF1", 1, VK_F1},
    {"&Modes", "&Fullscreen\tAlt+Enter", 7, VK_RETURN},
    {"&Modes", "&Previous Mode\tAlt+PgUp", 9, VK_PRIOR},
    {"&Modes", "&Next Mode\tAlt+PgDown", 8, VK_NEXT},
};

int AppMenuCommandForKey(WPARAM key) {
  for (const AppMenuItem& item : kAppMenuItems)
    if (item.altKey == key) return item.command;
  return 0;
}
