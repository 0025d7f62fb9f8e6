/*
 * Edits the chat line one key at a time and sends it or runs it as a command. HandleKey is a
 * two-state machine: while inactive it takes only the two opening keys, and while active it edits
 * the text until Enter or Esc closes the line. Everything it asks of the game goes through
 * ChatCalls, whose default methods forward to the global functions.
 */
#include "game/hud/chat_input.h"

#include <cstring>

#include "game/console/console.h"
#include "game/hud/hud_interface.h"
#include "game/messages/game_messages.h"
#include "game/net/net_play.h"
#include "game/pods/pod_manager.h"
#include "game/sound/sound_effects.h"
#include "inc/startup/mission_state.h"

namespace {

constexpr int kCharacterMask = 0xFFFF;  // a key code without its modifier bits
constexpr int kApostrophe = 39;
constexpr int kGraveAccent = 96;
constexpr int kBackspace = 8;
constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kDelete = 127;
constexpr int kTypingSound = 38;
constexpr int kTypingVolume = 127;

// Character codes the line takes (key-down codes are 256 and above).
bool Printable(int c) { return c >= ' ' && c <= 0xFF && c != kDelete; }

}  // namespace

// The leading :: reaches the global of the same name; without it the forwarders below would name
// their own methods.
bool ChatCalls::Multiplayer() { return ::Multiplayer != 0; }
int32_t ChatCalls::PlayerId() { return LocalPlayerId; }
bool ChatCalls::ShowTypedLine(const char* text) { return DisplayTypedLine(text); }
void ChatCalls::ShowMessage(const char* text) { DisplayMessage(text); }
void ChatCalls::SendChat(int32_t target, int32_t kind, const char* text) { ::SendChat(target, kind, text); }
void ChatCalls::ConsoleCommand(const char* line) { ::ConsoleCommand(line); }
void ChatCalls::PlaySound(int number, int volume) { PlaySoundById(number, volume); }

ChatCalls& GameChatCalls() {
  static ChatCalls calls;
  return calls;
}

// The buffer is two longer than the text limit for this: at length 70 the cursor goes to index 70
// and the end to 71.
void ChatInput::PlaceCursor() {
  text[length] = '_';
  text[length + 1] = '\0';
}

int ChatInput::HandleKey(int key) {
  const int c = key & kCharacterMask;
  if (!active) {
    // The opening key is used up and does not become part of the text; any other key goes back
    // with its modifier bits intact.
    if (c != kApostrophe && c != kGraveAccent) return key;
    active = true;
    teamOnly = c == kGraveAccent;
    length = 0;
    PlaceCursor();
    calls_.ShowTypedLine(teamOnly ? "Begin typing team chat message:" : "Begin typing chat message:");
    return 0;
  }
  switch (c) {
    case kBackspace:
      if (length > 0) {
        --length;
        PlaceCursor();
        calls_.ShowTypedLine(text);
      }
      return 0;
    case kEnter:
      active = false;
      calls_.ShowTypedLine(nullptr);
      // An empty line just closes. In network play a line starting with '/' is both sent as chat
      // and run as a command.
      if (length > 0) {
        text[length] = '\0';  // the cursor off
        // The team flag rides in the message's kind; the target is the sender, as the server
        // relays it.
        if (calls_.Multiplayer()) calls_.SendChat(calls_.PlayerId(), teamOnly ? 1 : 0, text);
        if (text[0] == '/') calls_.ConsoleCommand(text + 1);
      }
      return 0;
    case kEscape:
      active = false;
      calls_.ShowTypedLine(nullptr);
      calls_.ShowMessage("Chat message cancelled.");
      calls_.PlaySound(kTypingSound, kTypingVolume);
      return 0;
    default:
      break;
  }
  if (!Printable(c)) return key;
  // A full line still swallows the key, so that typing does not set off game keys.
  if (length >= kChatMaxLength) return 0;
  text[length++] = static_cast<char>(c);
  PlaceCursor();
  if (calls_.ShowTypedLine(text)) {
    // Wider than the message panel: the character is taken back.
    --length;
    // Writing the cursor again overwrites the rejected character.
    PlaceCursor();
    calls_.ShowTypedLine(text);
  }
  calls_.PlaySound(kTypingSound, kTypingVolume);
  return 0;
}

ChatInput& TheChatInput() {
  static ChatInput chat;
  return chat;
}

int ChatInputHandleKey(int key) { return TheChatInput().HandleKey(key); }
bool ChatTypingActive() { return TheChatInput().active; }
