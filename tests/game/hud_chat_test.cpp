// The chat line: key sequences typed into it, what the message panel shows of the line, what is
// sent, what runs as a console command and when the typing sound plays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/hud/chat_input.h"
#include "game/hud/hud_interface.h"
#include "game/hud/message_hud.h"
#include "game/input/key_queue.h"
#include "tests/game/block_font.h"

namespace {

constexpr int kPanelFont = 9;  // the message panel's font

// The game's calls, with the sends, console lines, messages and sounds recorded; the typed line
// goes to the mission's message panel as in the game.
class RecordingChat : public ChatCalls {
 public:
  bool multiplayer = true;
  std::vector<std::string> sent, console, messages;
  int sounds = 0;

  bool Multiplayer() override { return multiplayer; }
  int32_t PlayerId() override { return 5; }
  void ShowMessage(const char* text) override { messages.push_back(text); }
  void SendChat(int32_t target, int32_t kind, const char* text) override {
    sent.push_back(std::to_string(target) + " " + std::to_string(kind) + " " + text);
  }
  void ConsoleCommand(const char* line) override { console.push_back(line); }
  void PlaySound(int number, int volume) override {
    EXPECT_EQ(number, 38);
    EXPECT_EQ(volume, 127);
    ++sounds;
  }
};

class ChatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SetHudFontImage(kPanelFont, hudtest::BlockFont(1)));  // 70 characters fit
    TheMessageHud().SetTypedLine(nullptr);
  }
  void TearDown() override { TheMessageHud().SetTypedLine(nullptr); }
  // Each key's answer, joined.
  std::string Type(const std::vector<int>& keys) {
    std::string answers;
    for (int key : keys) answers += std::to_string(chat.HandleKey(key)) + " ";
    return answers;
  }
  static std::vector<int> Keys(const std::string& s) { return std::vector<int>(s.begin(), s.end()); }
  static std::string Zeros(size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += "0 ";
    return out;
  }
  // What the message panel shows as the typed line, "(hidden)" when none.
  static std::string Shown() {
    const MessageHud& panel = TheMessageHud();
    return panel.typedShown ? panel.typedLine : "(hidden)";
  }

  RecordingChat calls;
  ChatInput chat{calls};
};

TEST_F(ChatTest, KeySequences) {
  struct Case {
    std::string keys;
    bool multiplayer;
    std::string shown;
    std::vector<std::string> sent, console, messages;
    int sounds;
  } cases[] = {
      {"'", true, "Begin typing chat message:", {}, {}, {}, 0},
      {"`", true, "Begin typing team chat message:", {}, {}, {}, 0},
      {"'hi", true, "hi_", {}, {}, {}, 2},
      {"'hi\r", true, "(hidden)", {"5 0 hi"}, {}, {}, 2},
      {"`hi\r", true, "(hidden)", {"5 1 hi"}, {}, {}, 2},
      {"'hi\r", false, "(hidden)", {}, {}, {}, 2},
      {"'\r", true, "(hidden)", {}, {}, {}, 0},
      {"'\b\b", true, "Begin typing chat message:", {}, {}, {}, 0},
      {"'ab\bc", true, "ac_", {}, {}, {}, 3},
      {"'ab\b\b\b", true, "_", {}, {}, {}, 2},
      {"'ab\x1b", true, "(hidden)", {}, {}, {"Chat message cancelled."}, 3},
      {"'/god 1\r", true, "(hidden)", {"5 0 /god 1"}, {"god 1"}, {}, 6},
      {"'/god 1\r", false, "(hidden)", {}, {"god 1"}, {}, 6},
      {"'/pwd secret", true, "/pwd s******", {}, {}, {}, 11},
      {"'/pwd secret\r", true, "(hidden)", {"5 0 /pwd secret"}, {"pwd secret"}, {}, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    calls = RecordingChat{};
    calls.multiplayer = c.multiplayer;
    chat.active = false;
    TheMessageHud().SetTypedLine(nullptr);
    EXPECT_EQ(Type(Keys(c.keys)), Zeros(c.keys.size()));
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(calls.sent, c.sent);
    EXPECT_EQ(calls.console, c.console);
    EXPECT_EQ(calls.messages, c.messages);
    EXPECT_EQ(calls.sounds, c.sounds);
    EXPECT_EQ(chat.active, c.shown != "(hidden)");
  }
}

TEST_F(ChatTest, KeysItDoesNotTakeComeBack) {
  // Not typing: only the apostrophe and the grave accent start a line.
  for (int key : {int('a'), int('T'), 13, 27, 8, 0x2500, 0x1B00}) EXPECT_EQ(chat.HandleKey(key), key) << key;
  EXPECT_FALSE(chat.active);
  // Typing: key-down codes (256 and above) and DEL pass on; characters keep their modifier
  // bits out of the line.
  ASSERT_EQ(chat.HandleKey('\''), 0);
  EXPECT_EQ(chat.HandleKey(0x2500), 0x2500);
  EXPECT_EQ(chat.HandleKey(0x0D00 | kKeyShift), 0x0D00 | kKeyShift);
  EXPECT_EQ(chat.HandleKey(127), 127);
  EXPECT_EQ(chat.HandleKey('A' | kKeyShift), 0);
  EXPECT_EQ(Shown(), "A_");
}

TEST_F(ChatTest, TheSeventyFirstCharacterIsIgnored) {
  chat.HandleKey('\'');
  for (int i = 0; i < 75; ++i) EXPECT_EQ(chat.HandleKey('a' + i % 26), 0);
  EXPECT_EQ(chat.length, 70);
  EXPECT_EQ(calls.sounds, 70);
  std::string expected;
  for (int i = 0; i < 70; ++i) expected += char('a' + i % 26);
  EXPECT_EQ(Shown(), expected + "_");
  chat.HandleKey('\r');
  ASSERT_EQ(calls.sent.size(), 1u);
  EXPECT_EQ(calls.sent[0], "5 0 " + expected);
}

// A line wider than the message panel's 256 pixels takes the character back: with glyphs 5
// wide, 42 fit (251 pixels), so 41 characters and the cursor.
TEST_F(ChatTest, ALineTooWideForThePanelTakesTheCharacterBack) {
  ASSERT_TRUE(SetHudFontImage(kPanelFont, hudtest::BlockFont(5)));
  chat.HandleKey('`');
  for (int i = 0; i < 45; ++i) EXPECT_EQ(chat.HandleKey('x'), 0);
  EXPECT_EQ(chat.length, 41);
  EXPECT_EQ(Shown(), std::string(41, 'x') + "_");
  chat.HandleKey('\r');
  ASSERT_EQ(calls.sent.size(), 1u);
  EXPECT_EQ(calls.sent[0], "5 1 " + std::string(41, 'x'));
}

// The mission's chat line answers the frame's key calls.
TEST_F(ChatTest, TheGameCallsReachTheMissionChatLine) {
  ChatInput& mission = TheChatInput();
  mission.active = false;
  EXPECT_FALSE(ChatTypingActive());
  EXPECT_EQ(ChatInputHandleKey('q'), 'q');
  EXPECT_EQ(ChatInputHandleKey('\''), 0);
  EXPECT_TRUE(ChatTypingActive());
  EXPECT_EQ(Shown(), "Begin typing chat message:");
  EXPECT_EQ(ChatInputHandleKey(27), 0);
  EXPECT_FALSE(ChatTypingActive());
  EXPECT_EQ(Shown(), "(hidden)");
}

}  // namespace
