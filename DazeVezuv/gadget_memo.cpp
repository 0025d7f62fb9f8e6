/*
 * Gives each memo kind its run-time class name and the single test that tells kinds apart. Each
 * kind's virtual GetClassName returns its own static string and the shared IsA asks for it, so no
 * kind here needs an IsA of its own.
 */
#include "DazeVezuv/gadget_memo.h"

#include <cstring>

bool GadgetMemo::IsA(const char* className) const {
  const char* own = GetClassName();
  // Equal pointers settle the usual case without reading text. A null className matches nothing,
  // and testing it first keeps it away from strcmp.
  return className == own || (className && std::strcmp(className, own) == 0);
}

// Each kind's one class-name string: IsA and the handlers compare these pointers first.
const char* GadgetMemo::ClassName() { return "GadgetMemo"; }
const char* ClickMemo::ClassName() { return "ClickMemo"; }
const char* DblClickMemo::ClassName() { return "DblClickMemo"; }
const char* MouseDownMemo::ClassName() { return "MouseDownMemo"; }
const char* MouseUpMemo::ClassName() { return "MouseUpMemo"; }
const char* MouseMoveMemo::ClassName() { return "MouseMoveMemo"; }
const char* MouseEnterMemo::ClassName() { return "MouseEnterMemo"; }
const char* MouseLeaveMemo::ClassName() { return "MouseLeaveMemo"; }
const char* DescribeMemo::ClassName() { return "DescribeMemo"; }
const char* UpdateMemo::ClassName() { return "UpdateMemo"; }
const char* ListItemSelectMemo::ClassName() { return "ListItemSelectMemo"; }
const char* ListItemUnSelectMemo::ClassName() { return "ListItemUnSelectMemo"; }
const char* ComboSelectMemo::ClassName() { return "ComboSelectMemo"; }
const char* TabSelectMemo::ClassName() { return "TabSelectMemo"; }
const char* ScrollMemo::ClassName() { return "ScrollMemo"; }
const char* PopDownMemo::ClassName() { return "PopDownMemo"; }
