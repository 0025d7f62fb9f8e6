// The chat entry line: the apostrophe starts a chat line, the grave accent a team chat line;
// the typed line shows in the message panel; Enter sends it as a chat message in network play
// and runs a line that starts with '/' as a console command; Esc cancels it.
#pragma once
#include <cstdint>

constexpr int kChatMaxLength = 70;

// What the chat line asks of the game: the game's own calls in the program; a test overrides
// the ones it records.
class ChatCalls {
 public:
  virtual ~ChatCalls() = default;
  virtual bool Multiplayer();
  virtual int32_t PlayerId();
  // The message panel's typed line (null hides it); true when the shown line had to be cut.
  virtual bool ShowTypedLine(const char* text);
  virtual void ShowMessage(const char* text);
  virtual void SendChat(int32_t target, int32_t kind, const char* text);
  virtual void ConsoleCommand(const char* line);
  virtual void PlaySound(int number, int volume);
};

// The game's own calls.
ChatCalls& GameChatCalls();

class ChatInput {
 public:
  explicit ChatInput(ChatCalls& calls = GameChatCalls()) : calls_(calls) {}

  // 0 when the key was used, else the key.
  int HandleKey(int key);

  bool active = false;
  bool teamOnly = false;
  int length = 0;
  char text[kChatMaxLength + 2] = {};  // the characters, the cursor '_' and the end

 private:
  // The typed characters with the cursor after them.
  void PlaceCursor();

  ChatCalls& calls_;
};

// The mission's chat line.
ChatInput& TheChatInput();
