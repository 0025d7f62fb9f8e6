// The game messages' byte layouts: golden bytes and a round trip for every type, and the checks
// that make a reader refuse a bad message.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/net/game_message.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The header bytes come from the message's own Write, since nothing is added here. The overflow
// check is an EXPECT because a fatal ASSERT can't be used in a function that returns a value, so
// after a failure the bytes are still returned and compared.
template <typename M>
Bytes Encode(const M& m) {
  MessageBuffer b;
  b.Reset(true);
  m.Write(b);
  EXPECT_FALSE(b.overflow());
  return Bytes(b.data(), b.data() + b.length());
}

// Reads a message back after its header; false when the reader refused it.
template <typename M>
bool Decode(const Bytes& bytes, M* out, uint8_t* mark = nullptr, uint8_t* type = nullptr) {
  MessageBuffer b;
  // Load refuses more than kCapacity bytes, so an oversized message ends here, before its header
  // is looked at.
  if (!b.Load(bytes.data(), bytes.size())) return false;
  uint8_t m = 0, t = 0;
  if (!ReadMessageHeader(b, &m, &t)) return false;
  // Mark and type are handed out only on request and are not compared with M: bytes of another
  // type would go to M's reader all the same. The type byte is therefore checked by the golden
  // bytes, not by the round trip.
  if (mark) *mark = m;
  if (type) *type = t;
  return out->Read(b);
}

// Lowest byte first, whatever the byte order of the machine. Shifting the unsigned copy keeps
// negative values well defined: -5 becomes FB FF FF FF. The casts are needed because a braced list
// allows no narrowing.
Bytes Le32(int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  return {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
}
// Keeps the low 16 bits only, so negative values come out in two's complement: -1024 is 0xFC00 and
// gives 00 FC.
Bytes Le16(int32_t v) { return {uint8_t(v), uint8_t(v >> 8)}; }
// Each part may be written as a bare braced list, which becomes the bytes themselves: {9} is one
// byte of value 9, not nine bytes. For a run of equal bytes use parentheses, as in Bytes(24, 0).
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// With field 0 the text gets one closing zero: "Robo" takes 5 bytes. Otherwise it is filled with
// zeros to the field's width: "secret" in 32 bytes is 6 letters and 26 zeros. A text as long as
// the field or longer would be cut to it and have no closing zero, so keep it shorter.
Bytes Text(const std::string& s, size_t field = 0) {
  Bytes out(s.begin(), s.end());
  out.resize(field ? field : s.size() + 1, 0);
  return out;
}

// Hides the message type behind std::function, so that cases of different message types can stand
// in one vector and go through one loop.
struct GoldenCase {
  const char* name;
  std::function<Bytes()> encode;
  Bytes expected;
  std::function<bool(const Bytes&)> roundTrip;  // decodes and compares with the original
};

// M has to be named at the call, because it can't be deduced from a lambda passed as a
// std::function.
template <typename M>
GoldenCase Golden(const char* name, M message, Bytes expected, std::function<bool(const M&, const M&)> same) {
  // Both lambdas hold the message by value, as they run long after this call has returned. In the
  // comparison the first argument is the original and the second the one read back; it is not
  // reached when the reader refuses the bytes.
  return GoldenCase{name, [message] { return Encode(message); }, std::move(expected), [message, same](const Bytes& bytes) {
                      M back;
                      return Decode(bytes, &back) && same(message, back);
                    }};
}

TEST(GameMessageTest, GoldenBytesAndRoundTripOfEveryType) {
  HelloMessage hello{"secret", 105};
  EntityStateMessage state;
  state.sender = 7;
  state.a[0] = 100000;
  state.a[1] = -5;
  state.a[2] = 3;
  // Gives 1, -2, 3, -4 up to 9: every value differs and the signs alternate, so two swapped fields
  // or a lost sign change the bytes.
  for (int i = 0; i < 9; ++i) state.w[i] = (i % 2) ? -(i + 1) : i + 1;
  // Four different bytes, expected as 04 03 02 01, so a wrong byte order shows.
  state.a13 = 0x01020304;
  state.flags = 0;
  NewBotMessage bot{42, 2, "Robo"};
  DropInMessage drop{5, 1, -2, 3};
  ActionMessage action{9, 4, 77};
  // The location has no flag of its own in the bytes: the same type 4 is followed by 12 more
  // bytes, 26 in all against 14. The reader has to tell the two forms apart by length, which is
  // why four of those 12 bytes alone must be refused below.
  ActionMessage actionLoc{9, 4, 77, true, 10, 20, -30};
  DestroyMessage destroy{300, 12, 6};
  DamageMessage damage{250, 301, 3};
  // On the wire this is 40 bytes: the 2 header bytes, seven 32-bit fields, three 16-bit ones and
  // the 32-bit flags.
  ObjectCreateMessage create{400, 2, 105, 120, 1000, 2000, -3000, 50, -1024, 12, 0x40000000};
  UpdateMessage update{401, 1, 2, 3, 0, 2048, -10, 0x55};
  AssignMessage assign{3, 5000, 6000, {1, 2, 3, 4, 5, 6}, 9};
  PowerStatusMessage power{0, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 1234};
  SetBayMessage bay{4, 40, 2};
  UseModuleMessage use{3};
  ExplosionMessage explosion{77, -1, -2, -3};
  DestinationMessage destination{88, 1, 2, 3, 4};
  PlayerLeftMessage left{2, 9};
  ChatMessage chat{-1, 1, "hi all"};
  ClockMessage clock{90, 0};
  TurretHintMessage turret{66, -100, 200};
  ConfigValueMessage config{"speed", "12"};
  // The list has no count and ends at a zero byte, so 0 can't be a module. 68 is the highest one
  // accepted; 69 is among the refused cases.
  ModulesAvailableMessage modules{{1, 2, 68}};
  // Pairs of cell and value, ended by a zero where the next cell would stand, so cells count from
  // 1. 81 is the last valid cell.
  PowerMapMessage map{false, {{10, 5}, {81, 1}}};
  // Having no map is sent as the single byte 255 in place of the first cell, with no closing zero
  // after it.
  PowerMapMessage noMap{true, {}};
  // All the ids come first and then all the scores, each list followed by a 32-bit zero; an id and
  // its score are matched by position.
  ScoresMessage scores{{3, 5}, {11, 2}};
  ScoreValuesMessage values{500, 6, 7, -8};
  ScoreMessage score{1000, 15, "Stuff"};
  // The one message here whose first header byte is 1. Its second byte is 0, the same as the
  // hello's, so only the first byte tells these two apart.
  DestroyAckMessage ack{9, 0};

  // The expected bytes are put together by hand and not by Write, so a mistake made alike in Write
  // and Read still fails, though the round trip would pass.
  const std::vector<GoldenCase> cases = {
      Golden<HelloMessage>("hello", hello, Cat({{0, 0}, Text("secret", 32), Le32(105)}),
                           [](auto& a, auto& b) { return a.key == b.key && a.version == b.version; }),
      Golden<EntityStateMessage>(
          "entity state", state,
          Cat({{0, 1, 7}, Le32(100000), Le32(-5), Le32(3), Le16(1), Le16(-2), Le16(3), Le16(-4), Le16(5), Le16(-6),
               Le16(7), Le16(-8), Le16(9), Le32(0x01020304), {0}}),
          [](auto& a, auto& b) {
            return a.sender == b.sender && std::equal(a.a, a.a + 3, b.a) && std::equal(a.w, a.w + 9, b.w) &&
                   a.a13 == b.a13 && a.flags == b.flags;
          }),
      Golden<NewBotMessage>("new bot", bot, Cat({{0, 2}, Le32(42), {2}, Text("Robo")}),
                            [](auto& a, auto& b) { return a.id == b.id && a.team == b.team && a.name == b.name; }),
      Golden<DropInMessage>("drop-in", drop, Cat({{0, 3}, Le32(5), Le32(1), Le32(-2), Le32(3)}),
                            [](auto& a, auto& b) { return a.id == b.id && a.a == b.a && a.b == b.b && a.c == b.c; }),
      Golden<ActionMessage>("action", action, Cat({{0, 4}, Le32(9), Le32(4), Le32(77)}),
                            [](auto& a, auto& b) { return a.id == b.id && a.action == b.action && a.value == b.value && !b.withLocation; }),
      Golden<ActionMessage>("action at location", actionLoc,
                            Cat({{0, 4}, Le32(9), Le32(4), Le32(77), Le32(10), Le32(20), Le32(-30)}),
                            [](auto& a, auto& b) { return a.value == b.value && b.withLocation && a.z == b.z; }),
      Golden<DestroyMessage>("destroy", destroy, Cat({{0, 5}, Le32(300), Le32(12), {6}}),
                             [](auto& a, auto& b) { return a.id == b.id && a.value == b.value && a.ack == b.ack; }),
      Golden<DamageMessage>("damage", damage, Cat({{0, 6}, Le32(250), Le32(301), Le32(3)}),
                            [](auto& a, auto& b) { return a.amount == b.amount && a.target == b.target && a.kind == b.kind; }),
      Golden<ObjectCreateMessage>(
          "object create", create,
          Cat({{0, 7}, Le32(400), Le32(2), Le32(105), Le32(120), Le32(1000), Le32(2000), Le32(-3000), Le16(50),
               Le16(-1024), Le16(12), Le32(0x40000000)}),
          [](auto& a, auto& b) {
            // x and y are not compared here; the test of the position range reads them back.
            return a.id == b.id && a.owner == b.owner && a.kind == b.kind && a.subkind == b.subkind && a.z == b.z &&
                   a.velocity == b.velocity && a.heading == b.heading && a.pitch == b.pitch && a.flags == b.flags;
          }),
      Golden<UpdateMessage>("update", update,
                            Cat({{0, 8}, Le32(401), Le32(1), Le32(2), Le32(3), Le16(0), Le16(2048), Le16(-10), Le32(0x55)}),
                            [](auto& a, auto& b) { return a.id == b.id && a.heading == b.heading && a.pitch == b.pitch && a.v == b.v; }),
      Golden<AssignMessage>("assign", assign,
                            Cat({{0, 9}, Le32(3), Le32(5000), Le32(6000), Le32(1), Le32(2), Le32(3), Le32(4), Le32(5), Le32(6), {9}}),
                            [](auto& a, auto& b) {
                              return a.playerId == b.playerId && a.nextId == b.nextId && a.companion == b.companion &&
                                     std::equal(a.rest, a.rest + 6, b.rest) && a.last == b.last;
                            }),
      Golden<PowerStatusMessage>("power status", power, Cat({{0, 10}, Le16(0), {1, 2, 3, 4, 5, 6, 7, 8, 9}, Le16(1234)}),
                                 [](auto& a, auto& b) { return std::equal(a.b, a.b + 9, b.b) && a.e == b.e; }),
      Golden<SetBayMessage>("set bay", bay, Cat({{0, 12, 4}, Le32(40), Le32(2)}),
                            [](auto& a, auto& b) { return a.bay == b.bay && a.kind == b.kind && a.count == b.count; }),
      Golden<UseModuleMessage>("use module bay", use, {0, 13, 3}, [](auto& a, auto& b) { return a.bay == b.bay; }),
      Golden<ExplosionMessage>("explosion", explosion, Cat({{0, 14}, Le32(77), Le32(-1), Le32(-2), Le32(-3)}),
                               [](auto& a, auto& b) { return a.id == b.id && a.x == b.x && a.z == b.z; }),
      Golden<DestinationMessage>("destination", destination, Cat({{0, 15}, Le32(88), Le32(1), Le32(2), Le32(3), {4}}),
                                 [](auto& a, auto& b) { return a.id == b.id && a.c == b.c && a.d == b.d; }),
      Golden<PlayerLeftMessage>("player left", left, {0, 16, 2, 9},
                                [](auto& a, auto& b) { return a.player == b.player && a.ack == b.ack; }),
      Golden<ChatMessage>("chat", chat, Cat({{0, 17}, Le32(-1), {1}, Text("hi all")}),
                          [](auto& a, auto& b) { return a.target == b.target && a.kind == b.kind && a.text == b.text; }),
      Golden<ClockMessage>("clock", clock, Cat({{0, 18}, Le16(90), Le16(0)}),
                           [](auto& a, auto& b) { return a.minutes == b.minutes; }),
      Golden<TurretHintMessage>("turret hint", turret, Cat({{0, 20}, Le32(66), Le16(-100), Le16(200)}),
                                [](auto& a, auto& b) { return a.id == b.id && a.a == b.a && a.b == b.b; }),
      Golden<ConfigValueMessage>("config value", config, Cat({{0, 21}, Text("speed", 32), Text("12", 32)}),
                                 [](auto& a, auto& b) { return a.key == b.key && a.value == b.value; }),
      Golden<ModulesAvailableMessage>("modules available", modules, {0, 22, 1, 2, 68, 0},
                                      [](auto& a, auto& b) { return a.modules == b.modules; }),
      Golden<PowerMapMessage>("power map", map, {0, 23, 10, 5, 81, 1, 0},
                              [](auto& a, auto& b) { return a.pairs == b.pairs && !b.noMap; }),
      Golden<PowerMapMessage>("power map, none", noMap, {0, 23, 255},
                              [](auto&, auto& b) { return b.noMap && b.pairs.empty(); }),
      Golden<ScoresMessage>("scores", scores, Cat({{0, 24}, Le32(3), Le32(5), Le32(0), Le32(11), Le32(2), Le32(0)}),
                            [](auto& a, auto& b) { return a.ids == b.ids && a.scores == b.scores; }),
      Golden<ScoreValuesMessage>("score values", values, Cat({{0, 25}, Le16(500), {6, 7}, Le32(-8)}),
                                 [](auto& a, auto& b) { return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d; }),
      Golden<ScoreMessage>("score", score, Cat({{0, 26}, Le32(1000), {15}, Text("Stuff")}),
                           [](auto& a, auto& b) { return a.score == b.score && a.tenths == b.tenths && a.text == b.text; }),
      Golden<DestroyAckMessage>("destroy acknowledgement", ack, Cat({{1, 0, 9}, Le32(0)}),
                                [](auto& a, auto& b) { return a.id == b.id && a.value == b.value; }),
  };
  // The round trip runs on the bytes just encoded, not on the expected ones, so the two checks
  // fail independently. Both are EXPECTs, so one bad layout doesn't hide the cases after it.
  for (const GoldenCase& c : cases) {
    const Bytes bytes = c.encode();
    EXPECT_EQ(bytes, c.expected) << c.name;
    EXPECT_TRUE(c.roundTrip(bytes)) << c.name;
  }
}

struct BadCase {
  const char* what;
  Bytes bytes;
  // True when the message was accepted, which for these cases is the failure.
  std::function<bool(const Bytes&)> read;
};

// Makes a fresh message for each call, so nothing from an earlier read can carry over.
template <typename M>
std::function<bool(const Bytes&)> Reader() {
  return [](const Bytes& bytes) {
    M m;
    return Decode(bytes, &m);
  };
}

// Each case starts with the same two header bytes as the golden case of its type, so the refusal
// comes from the message's own reader. Apart from the one fault named, keep a new case well
// formed: the negative player's message has its full 39 bytes, and the overlong bot name and chat
// text do have their closing zero. Otherwise it may be refused for another reason and prove
// nothing.
TEST(GameMessageTest, ReadersRefuseBadMessages) {
  // Fills a whole 32-byte field and leaves no room for the closing zero. With braces instead of
  // parentheses it would be just two bytes.
  const Bytes noZero32(32, 'k');
  const std::vector<BadCase> cases = {
      {"hello key without its zero", Cat({{0, 0}, noZero32, Le32(1)}), Reader<HelloMessage>()},
      {"hello cut short", Cat({{0, 0}, Text("k", 32)}), Reader<HelloMessage>()},
      {"entity state cut short", Cat({{0, 1, 7}, Le32(1)}), Reader<EntityStateMessage>()},
      {"bot name without its end", Cat({{0, 2}, Le32(1), {1}, {'a', 'b'}}), Reader<NewBotMessage>()},
      {"bot name too long", Cat({{0, 2}, Le32(1), {1}, Text(std::string(64, 'n'))}), Reader<NewBotMessage>()},
      {"bot team out of range", Cat({{0, 2}, Le32(1), {5}, Text("x")}), Reader<NewBotMessage>()},
      {"action at location cut short", Cat({{0, 4}, Le32(1), Le32(2), Le32(3), Le32(4)}), Reader<ActionMessage>()},
      {"object create of no kind", Cat({{0, 7}, Le32(1), Le32(2), Le32(9999), Le32(0), Le32(0), Le32(0), Le32(0),
                                        Le16(0), Le16(0), Le16(0), Le32(0)}), Reader<ObjectCreateMessage>()},
      {"object create of a negative subkind", Cat({{0, 7}, Le32(1), Le32(2), Le32(105), Le32(-1), Le32(0), Le32(0),
                                                   Le32(0), Le16(0), Le16(0), Le16(0), Le32(0)}), Reader<ObjectCreateMessage>()},
      {"assign of a negative player", Cat({{0, 9}, Le32(-1), Le32(0), Le32(0), Bytes(24, 0), {0}}), Reader<AssignMessage>()},
      {"bay 10", Cat({{0, 12, 10}, Le32(40), Le32(1)}), Reader<SetBayMessage>()},
      {"bay of no kind", Cat({{0, 12, 1}, Le32(-3), Le32(1)}), Reader<SetBayMessage>()},
      {"use of bay 200", {0, 13, 200}, Reader<UseModuleMessage>()},
      {"chat text over 256", Cat({{0, 17}, Le32(1), {0}, Text(std::string(257, 'c'))}), Reader<ChatMessage>()},
      {"chat text without its end", Cat({{0, 17}, Le32(1), {0}, {'a'}}), Reader<ChatMessage>()},
      {"config value without its zero", Cat({{0, 21}, Text("k", 32), noZero32}), Reader<ConfigValueMessage>()},
      {"module beyond the module kinds", {0, 22, 1, 69, 0}, Reader<ModulesAvailableMessage>()},
      {"modules without their end", {0, 22, 1, 2}, Reader<ModulesAvailableMessage>()},
      {"power map cell 82", {0, 23, 82, 1, 0}, Reader<PowerMapMessage>()},
      {"power map value 0", {0, 23, 5, 0, 0}, Reader<PowerMapMessage>()},
      {"power map without its end", {0, 23, 5, 1}, Reader<PowerMapMessage>()},
      {"33 score ids", [] {
         Bytes b = {0, 24};
         // Starts at 1 because an id of 0 would end the list early. The zeros added after the loop
         // close the lists, so the 33 ids are not refused for a missing end.
         for (int i = 1; i <= 33; ++i) b = Cat({b, Le32(i)});
         return Cat({b, Le32(0), Le32(0)});
       }(), Reader<ScoresMessage>()},
      {"scores without their end", Cat({{0, 24}, Le32(3)}), Reader<ScoresMessage>()},
      {"destroy acknowledgement cut short", {1, 0, 9, 0}, Reader<DestroyAckMessage>()},
  };
  for (const BadCase& c : cases) EXPECT_FALSE(c.read(c.bytes)) << c.what;
}

TEST(GameMessageTest, BufferNeverReadsPastTheMessage) {
  MessageBuffer b;
  const uint8_t one[] = {1, 2, 3};
  ASSERT_TRUE(b.Load(one, sizeof one));
  uint32_t v = 0;
  // Four bytes are asked for and only three are loaded.
  EXPECT_FALSE(b.ReadU32(&v));
  EXPECT_TRUE(b.overflow());
  // Three bytes are still unread, so this would succeed if the overflow didn't stick. Because it
  // does, a reader can make several reads in a row and still notice an early failure.
  EXPECT_FALSE(b.ReadU8(&v)) << "a failed read keeps failing";
  // One byte more than the buffer can hold.
  std::vector<uint8_t> big(MessageBuffer::kCapacity + 1);
  EXPECT_FALSE(b.Load(big.data(), big.size()));
}

// Positions from the network are held within the world's range as they are read, so that the
// arithmetic on them cannot overflow; the other fields are read as sent.
TEST(GameMessageTest, PositionsAreHeldWithinTheWorldsRange) {
  // Static, so that the lambdas below can use the constants without capturing them, even where
  // EXPECT_EQ binds one to a reference.
  static constexpr int32_t kMax = INT32_MAX, kMin = INT32_MIN, kLimit = kNetPositionLimit;
  // Each message's position fields in order, as read back from the ends of the range and from
  // just inside the limit.
  struct Case {
    const char* what;
    // Sends one position through Encode and Decode and returns what arrived. The other fields are
    // given extreme values where they are checked, so a limit applied to the wrong field shows up.
    std::function<std::vector<int32_t>(int32_t x, int32_t y, int32_t z)> readBack;
  };
  const Case cases[] = {
      {"entity state", [](int32_t x, int32_t y, int32_t z) {
         EntityStateMessage m;
         m.sender = 3, m.a[0] = x, m.a[1] = y, m.a[2] = z, m.a13 = kMax;
         EntityStateMessage back;
         EXPECT_TRUE(Decode(Encode(m), &back));
         EXPECT_EQ(back.a13, kMax);
         return std::vector<int32_t>{back.a[0], back.a[1], back.a[2]};
       }},
      {"drop-in", [](int32_t x, int32_t y, int32_t z) {
         DropInMessage back;
         EXPECT_TRUE(Decode(Encode(DropInMessage{kMax, x, y, z}), &back));
         EXPECT_EQ(back.id, kMax);
         return std::vector<int32_t>{back.a, back.b, back.c};
       }},
      {"object create", [](int32_t x, int32_t y, int32_t z) {
         ObjectCreateMessage back;
         // Kind 1 and subkind 0 have to be ones the reader accepts, or the message would be
         // refused before its position could be looked at.
         EXPECT_TRUE(Decode(Encode(ObjectCreateMessage{kMin, 5, 1, 0, x, y, z, 0, 0, 0, kMax}), &back));
         EXPECT_EQ(back.id, kMin);
         EXPECT_EQ(back.flags, kMax);
         return std::vector<int32_t>{back.x, back.y, back.z};
       }},
      {"update", [](int32_t x, int32_t y, int32_t z) {
         UpdateMessage back;
         EXPECT_TRUE(Decode(Encode(UpdateMessage{kMax, x, y, z, 0, 0, 0, kMin}), &back));
         EXPECT_EQ(back.v, kMin);
         return std::vector<int32_t>{back.x, back.y, back.z};
       }},
      {"explosion", [](int32_t x, int32_t y, int32_t z) {
         ExplosionMessage back;
         EXPECT_TRUE(Decode(Encode(ExplosionMessage{kMax, x, y, z}), &back));
         return std::vector<int32_t>{back.x, back.y, back.z};
       }},
      {"destination", [](int32_t x, int32_t y, int32_t z) {
         DestinationMessage back;
         EXPECT_TRUE(Decode(Encode(DestinationMessage{kMax, x, y, z, 1}), &back));
         EXPECT_EQ(back.d, 1);
         return std::vector<int32_t>{back.a, back.b, back.c};
       }},
  };
  for (const Case& c : cases) {
    // The range is the same on both sides of zero: INT32_MIN becomes -kLimit. The extra
    // parentheses keep the commas of the braced list from splitting the macro's arguments.
    EXPECT_EQ(c.readBack(kMax, kMin, kMax), (std::vector<int32_t>{kLimit, -kLimit, kLimit})) << c.what;
    // One step inside the limit on either side, and zero, must come back unchanged, which catches
    // a limit that cuts in too early.
    EXPECT_EQ(c.readBack(kLimit - 1, 1 - kLimit, 0), (std::vector<int32_t>{kLimit - 1, 1 - kLimit, 0})) << c.what;
  }
}

}  // namespace
