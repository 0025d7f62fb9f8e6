// The game messages between the mission program and the game server: the shared message
// buffer with its little-endian writers and readers, and one record per message type that
// writes and reads itself. A read checks every field; a bad message reads as false.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class MessageBuffer {
 public:
  static constexpr size_t kCapacity = 1024;

  // Cursor to the start; the length to 0 when asked.
  void Reset(bool clearLength = true);
  // Takes a received message's bytes (false when they do not fit).
  bool Load(const uint8_t* data, size_t length);

  void WriteU8(uint32_t v);
  void WriteU16(uint32_t v);
  void WriteU32(uint32_t v);
  // fixed > 0: exactly that many bytes (zero-filled); otherwise the text and its zero.
  void WriteString(const std::string& text, int fixed);
  // count > 0: exactly that many values; otherwise the values and a closing 0.
  void WriteList(const std::vector<int32_t>& values, int count);

  // Each read fails (and keeps failing) past the message's end.
  bool ReadU8(uint32_t* v);
  bool ReadU16(uint32_t* v);
  bool ReadU32(uint32_t* v);
  // A fixed field must hold its zero; a free string must end within maxLength + 1 bytes.
  bool ReadString(std::string* text, int fixed, size_t maxLength);
  // Values up to the closing 0 (not kept), at most maxCount of them.
  bool ReadList(std::vector<int32_t>* values, size_t maxCount);

  const uint8_t* data() const { return bytes_; }
  uint16_t length() const { return length_; }
  size_t cursor() const { return cursor_; }
  bool overflow() const { return overflow_; }
  bool AtEnd() const { return cursor_ == length_; }

 private:
  uint8_t bytes_[kCapacity] = {};
  size_t cursor_ = 0;
  uint16_t length_ = 0;
  bool overflow_ = false;
};

// Message types (the second header byte; the destroy acknowledgement has the first byte 1).
enum GameMessageType : uint8_t {
  GM_HELLO = 0, GM_ENTITY_STATE = 1, GM_NEW_BOT = 2, GM_DROP_IN = 3, GM_ACTION = 4,
  GM_DESTROY = 5, GM_DAMAGE = 6, GM_OBJECT_CREATE = 7, GM_UPDATE = 8, GM_ASSIGN = 9,
  GM_POWER_STATUS = 10, GM_SET_BAY = 12, GM_USE_MODULE = 13, GM_EXPLOSION = 14,
  GM_DESTINATION = 15, GM_PLAYER_LEFT = 16, GM_CHAT = 17, GM_CLOCK = 18, GM_TURRET_HINT = 20,
  GM_CONFIG_VALUE = 21, GM_MODULES_AVAILABLE = 22, GM_POWER_MAP = 23, GM_SCORES = 24,
  GM_SCORE_VALUES = 25, GM_SCORE = 26,
};
constexpr uint8_t kDestroyAckMark = 1;

// The two header bytes of a loaded message; false when there are fewer than two.
bool ReadMessageHeader(MessageBuffer& buffer, uint8_t* mark, uint8_t* type);

// Each record: Write resets nothing (the caller resets the buffer) and writes the header and
// the fields; Read reads the fields after the header and checks them.
#define GAME_MESSAGE_METHODS      \
  void Write(MessageBuffer& b) const; \
  bool Read(MessageBuffer& b);

struct HelloMessage { std::string key; int32_t version = 0; GAME_MESSAGE_METHODS };
struct EntityStateMessage {
  int32_t sender = 0;  // u8
  int32_t a[3] = {};
  int32_t w[9] = {};   // signed 16-bit
  int32_t a13 = 0;
  int32_t flags = 0;   // u8
  GAME_MESSAGE_METHODS
};
struct NewBotMessage { int32_t id = 0; int32_t team = 0; std::string name; GAME_MESSAGE_METHODS };
struct DropInMessage { int32_t id = 0, a = 0, b = 0, c = 0; GAME_MESSAGE_METHODS };
struct ActionMessage {
  int32_t id = 0, action = 0, value = 0;
  bool withLocation = false;
  int32_t x = 0, y = 0, z = 0;
  GAME_MESSAGE_METHODS
};
struct DestroyMessage { int32_t id = 0, value = 0, ack = 0; GAME_MESSAGE_METHODS };
struct DamageMessage { int32_t amount = 0, target = 0, kind = 0; GAME_MESSAGE_METHODS };
struct ObjectCreateMessage {
  int32_t id = 0, owner = 0, kind = 0, subkind = 0, x = 0, y = 0, z = 0;
  int32_t velocity = 0, heading = 0, pitch = 0;  // signed 16-bit
  int32_t flags = 0;
  GAME_MESSAGE_METHODS
};
struct UpdateMessage {
  int32_t id = 0, x = 0, y = 0, z = 0;
  int32_t velocity = 0, heading = 0, pitch = 0;  // signed 16-bit
  int32_t v = 0;
  GAME_MESSAGE_METHODS
};
struct AssignMessage {
  int32_t playerId = 0, nextId = 0, companion = 0;
  int32_t rest[6] = {};
  int32_t last = 0;  // u8
  GAME_MESSAGE_METHODS
};
struct PowerStatusMessage { int32_t unused = 0; int32_t b[9] = {}; int32_t e = 0; GAME_MESSAGE_METHODS };
struct SetBayMessage { int32_t bay = 0, kind = 0, count = 0; GAME_MESSAGE_METHODS };
struct UseModuleMessage { int32_t bay = 0; GAME_MESSAGE_METHODS };
struct ExplosionMessage { int32_t id = 0, x = 0, y = 0, z = 0; GAME_MESSAGE_METHODS };
struct DestinationMessage { int32_t id = 0, a = 0, b = 0, c = 0, d = 0; GAME_MESSAGE_METHODS };
struct PlayerLeftMessage { int32_t player = 0, ack = 0; GAME_MESSAGE_METHODS };
struct ChatMessage { int32_t target = 0; int32_t kind = 0; std::string text; GAME_MESSAGE_METHODS };
struct ClockMessage { int32_t minutes = 0, unused = 0; GAME_MESSAGE_METHODS };
struct TurretHintMessage { int32_t id = 0, a = 0, b = 0; GAME_MESSAGE_METHODS };
struct ConfigValueMessage { std::string key, value; GAME_MESSAGE_METHODS };
struct ModulesAvailableMessage { std::vector<uint8_t> modules; GAME_MESSAGE_METHODS };
// pairs empty and noMap set: the "nothing" form (a first byte of 255).
struct PowerMapMessage {
  bool noMap = false;
  std::vector<std::pair<uint8_t, uint8_t>> pairs;
  GAME_MESSAGE_METHODS
};
struct ScoresMessage { std::vector<int32_t> ids, scores; GAME_MESSAGE_METHODS };
struct ScoreValuesMessage { int32_t a = 0, b = 0, c = 0, d = 0; GAME_MESSAGE_METHODS };
struct ScoreMessage { int32_t score = 0; int32_t tenths = 0; std::string text; GAME_MESSAGE_METHODS };
struct DestroyAckMessage { int32_t id = 0; int32_t value = 0; GAME_MESSAGE_METHODS };

#undef GAME_MESSAGE_METHODS

// Limits of the checked fields.
constexpr size_t kKeyField = 32;
constexpr size_t kMaxNameLength = 63;
constexpr size_t kMaxChatLength = 256;
constexpr size_t kMaxScoreIds = 32;
constexpr int32_t kMessageBayCount = 10;
constexpr int32_t kPowerMapSide = 9;
constexpr int32_t kMessageTeamCount = 5;
// Each coordinate of a position read from the network is held within this distance of the
// origin: far past any world (the collision grid spans 131072 either way), yet far enough from
// the ends of int32 that sums and differences of positions and offsets cannot overflow.
constexpr int32_t kNetPositionLimit = 1 << 24;
