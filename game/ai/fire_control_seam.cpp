#include "game/ai/fire_control_seam.h"

#include "game/ai/search_flags.h"
#include "game/object/message_codes.h"

FireControl::FireControl(int32_t weaponKind, uint32_t allowedTargets, void* weaponData,
                         Awareness* awareness, AiObject* owner, void* scriptData, Engage* engage,
                         bool secondary)
    : weaponKind_(weaponKind),
      allowedTargets_(allowedTargets),
      weaponData_(weaponData),
      awareness_(awareness),
      owner_(owner),
      scriptData_(scriptData),
      engage_(engage),
      secondary_(secondary) {}

void FireControl::SetActive(bool on) {
  active_ = on;
  if (on) targetInFocus_ = false;  // switching on drops the target
}

void FireControl::SetAllowedTargets(uint32_t flags) {
  if (flags & kKindSearchBits) {
    allowedTargets_ = (allowedTargets_ & kTeamSearchBits) | (flags & kKindSearchBits);
  }
  if (flags & kTeamSearchBits) {
    allowedTargets_ = (allowedTargets_ & kKindSearchBits) | (flags & kTeamSearchBits);
  }
}

intptr_t FireControl::HandleMessage(const ObjectMessage& message) {
  if (message.code == MSG_OBJECTGONE) ++objectGone_;
  return 0;
}
