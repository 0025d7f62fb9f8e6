// fuzz-libs: game
// The game message readers on any bytes: the header picks the reader; a message that reads
// is written again and must read back to the same bytes.
#include <cstdlib>
#include <cstring>

#include "game/net/game_message.h"

namespace {

// Expects the header already taken from the buffer, so that Read starts at the message body. The
// first write is compared with a second one, not with the input, so input bytes that read but are
// written differently still pass.
template <typename M>
void Check(MessageBuffer& in) {
  M message;
  // Refusing malformed input is a valid result, so it ends the check without an abort.
  if (!message.Read(in)) return;
  MessageBuffer once;
  message.Write(once);
  M again;
  MessageBuffer reread;
  reread.Load(once.data(), once.length());
  uint8_t mark = 0, type = 0;
  // Write puts the header in front of the body, so it has to be read off before Read. The mark and
  // type are not compared here.
  if (!ReadMessageHeader(reread, &mark, &type) || !again.Read(reread)) std::abort();
  MessageBuffer twice;
  again.Write(twice);
  // Lengths are compared first, which keeps memcmp inside both buffers.
  if (once.length() != twice.length() || std::memcmp(once.data(), twice.data(), once.length()) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MessageBuffer in;
  if (!in.Load(data, size)) return 0;
  uint8_t mark = 0, type = 0;
  if (!ReadMessageHeader(in, &mark, &type)) return 0;
  // This message is known by its mark alone, so it is tested before the type is looked at.
  if (mark == kDestroyAckMark) {
    Check<DestroyAckMessage>(in);
    return 0;
  }
  switch (type) {
    case GM_HELLO: Check<HelloMessage>(in); break;
    case GM_ENTITY_STATE: Check<EntityStateMessage>(in); break;
    case GM_NEW_BOT: Check<NewBotMessage>(in); break;
    case GM_DROP_IN: Check<DropInMessage>(in); break;
    case GM_ACTION: Check<ActionMessage>(in); break;
    case GM_DESTROY: Check<DestroyMessage>(in); break;
    case GM_DAMAGE: Check<DamageMessage>(in); break;
    case GM_OBJECT_CREATE: Check<ObjectCreateMessage>(in); break;
    case GM_UPDATE: Check<UpdateMessage>(in); break;
    case GM_ASSIGN: Check<AssignMessage>(in); break;
    case GM_POWER_STATUS: Check<PowerStatusMessage>(in); break;
    case GM_SET_BAY: Check<SetBayMessage>(in); break;
    case GM_USE_MODULE: Check<UseModuleMessage>(in); break;
    case GM_EXPLOSION: Check<ExplosionMessage>(in); break;
    case GM_DESTINATION: Check<DestinationMessage>(in); break;
    case GM_PLAYER_LEFT: Check<PlayerLeftMessage>(in); break;
    case GM_CHAT: Check<ChatMessage>(in); break;
    case GM_CLOCK: Check<ClockMessage>(in); break;
    case GM_TURRET_HINT: Check<TurretHintMessage>(in); break;
    case GM_CONFIG_VALUE: Check<ConfigValueMessage>(in); break;
    case GM_MODULES_AVAILABLE: Check<ModulesAvailableMessage>(in); break;
    case GM_POWER_MAP: Check<PowerMapMessage>(in); break;
    case GM_SCORES: Check<ScoresMessage>(in); break;
    case GM_SCORE_VALUES: Check<ScoreValuesMessage>(in); break;
    case GM_SCORE: Check<ScoreMessage>(in); break;
    // A type without a case here is ignored and does not count as a failure.
    default: break;
  }
  return 0;
}
