/*
 * Turns game messages into bytes and back through one buffer with a single cursor, low byte first.
 * A sender resets the buffer, lets a message write its two-byte header and its fields, and sends
 * what was counted. A receiver loads the bytes, takes the header off with ReadMessageHeader, then
 * picks the message whose Read parses the rest, so Read expects the cursor just past the header.
 * Each Write and Read pair must keep the same field order and widths, since nothing in the bytes
 * describes them. A Read that returns false may already have changed some fields.
 */
#include "game/net/game_message.h"

#include <algorithm>
#include <cstring>

#include "inc/kinds/kind_names.h"

// Passing false rewinds to the start but keeps the length, so that bytes just written can be read
// back. Passing true empties the buffer, which writing needs because the length counts up from its
// old value.
void MessageBuffer::Reset(bool clearLength) {
  cursor_ = 0;
  overflow_ = false;
  if (clearLength) length_ = 0;
}

bool MessageBuffer::Load(const uint8_t* data, size_t length) {
  // Resetting before the size check leaves an empty buffer, not the previous message, when the
  // data is too long.
  Reset(true);
  if (length > kCapacity) return false;
  // An empty message may come with a null pointer, which memcpy must not be given even for zero
  // bytes.
  if (length) std::memcpy(bytes_, data, length);
  length_ = static_cast<uint16_t>(length);
  return true;
}

// Keeps the low eight bits of the value. A byte past the capacity is dropped and only the overflow
// flag records it, so a sender has to look at the flag after the last write; the message Write
// methods do not report it.
void MessageBuffer::WriteU8(uint32_t v) {
  if (cursor_ + 1 > kCapacity) {
    overflow_ = true;
    return;
  }
  bytes_[cursor_++] = static_cast<uint8_t>(v);
  ++length_;
}

// Low byte first: 0x1234 goes out as 34 12. Higher bits are cut off, so a negative value keeps its
// low 16 bits and S16 restores its sign.
void MessageBuffer::WriteU16(uint32_t v) {
  WriteU8(v & 0xFF);
  WriteU8((v >> 8) & 0xFF);
}

void MessageBuffer::WriteU32(uint32_t v) {
  WriteU16(v & 0xFFFF);
  WriteU16(v >> 16);
}

// With a positive fixed, exactly that many bytes go out, cut or padded with zeros; otherwise the
// text is followed by one zero. For a field of 4, "ab" becomes 61 62 00 00, while "abcd" fills the
// field without a zero and ReadString refuses it, so a fixed text must be shorter than its field.
void MessageBuffer::WriteString(const std::string& text, int fixed) {
  if (fixed > 0) {
    for (int i = 0; i < fixed; ++i) WriteU8(i < static_cast<int>(text.size()) ? uint8_t(text[i]) : 0);
    return;
  }
  for (char c : text) WriteU8(static_cast<uint8_t>(c));
  WriteU8(0);
}

// With a positive count, exactly that many values go out, padded with zeros and without an end
// mark. Otherwise a zero value ends the list, so a zero among the values ends it early for
// ReadList.
void MessageBuffer::WriteList(const std::vector<int32_t>& values, int count) {
  if (count > 0) {
    for (int i = 0; i < count; ++i) WriteU32(i < static_cast<int>(values.size()) ? uint32_t(values[i]) : 0);
    return;
  }
  for (int32_t v : values) WriteU32(static_cast<uint32_t>(v));
  WriteU32(0);
}

// The overflow flag sticks: after one read past the end every later read fails too, until a reset.
// The output is left untouched on failure, which is why callers start from a zeroed local.
bool MessageBuffer::ReadU8(uint32_t* v) {
  if (overflow_ || cursor_ + 1 > length_) {
    overflow_ = true;
    return false;
  }
  *v = bytes_[cursor_++];
  return true;
}

bool MessageBuffer::ReadU16(uint32_t* v) {
  uint32_t lo = 0, hi = 0;
  if (!ReadU8(&lo) || !ReadU8(&hi)) return false;
  *v = lo | hi << 8;
  return true;
}

bool MessageBuffer::ReadU32(uint32_t* v) {
  uint32_t lo = 0, hi = 0;
  if (!ReadU16(&lo) || !ReadU16(&hi)) return false;
  *v = lo | hi << 16;
  return true;
}

// A fixed field ignores maxLength, and the text ends at its first zero; the bytes behind that are
// skipped. Without a positive fixed, the text runs to a zero byte and may hold at most maxLength
// characters.
bool MessageBuffer::ReadString(std::string* text, int fixed, size_t maxLength) {
  text->clear();
  if (fixed > 0) {
    if (overflow_ || cursor_ + static_cast<size_t>(fixed) > length_) {
      overflow_ = true;
      return false;
    }
    const uint8_t* field = bytes_ + cursor_;
    const void* zero = std::memchr(field, 0, static_cast<size_t>(fixed));
    // The cursor passes the whole field whatever the text's length, so the next field starts at
    // the right place.
    cursor_ += static_cast<size_t>(fixed);
    if (!zero) return false;
    text->assign(reinterpret_cast<const char*>(field), static_cast<const uint8_t*>(zero) - field);
    return true;
  }
  for (;;) {
    uint32_t c = 0;
    if (!ReadU8(&c)) return false;
    if (c == 0) return true;
    // Tested after the end mark, so a text of exactly maxLength characters followed by its zero is
    // still accepted.
    if (text->size() >= maxLength) return false;
    text->push_back(static_cast<char>(c));
  }
}

// Reads the zero-ended form only, not the padded one that WriteList makes for a positive count.
// The limit bounds how far a received list can grow; exactly maxCount values are accepted.
bool MessageBuffer::ReadList(std::vector<int32_t>* values, size_t maxCount) {
  values->clear();
  for (;;) {
    uint32_t v = 0;
    if (!ReadU32(&v)) return false;
    if (v == 0) return true;
    if (values->size() >= maxCount) return false;
    values->push_back(static_cast<int32_t>(v));
  }
}

// The mark comes before the type, in the order Header writes them. Neither value is checked here.
bool ReadMessageHeader(MessageBuffer& buffer, uint8_t* mark, uint8_t* type) {
  uint32_t a = 0, b = 0;
  if (!buffer.ReadU8(&a) || !buffer.ReadU8(&b)) return false;
  *mark = static_cast<uint8_t>(a);
  *type = static_cast<uint8_t>(b);
  return true;
}

namespace {

void Header(MessageBuffer& b, uint8_t type, uint8_t mark = 0) {
  b.WriteU8(mark);
  b.WriteU8(type);
}

// The helpers from here on widen each wire size to int32_t, the type of the message fields, and
// leave the field alone when the read fails.
bool S32(MessageBuffer& b, int32_t* v) {
  uint32_t u = 0;
  if (!b.ReadU32(&u)) return false;
  *v = static_cast<int32_t>(u);
  return true;
}
// The step through int16_t extends the sign: the bytes FF FF give -1 here but 65535 in U16.
bool S16(MessageBuffer& b, int32_t* v) {
  uint32_t u = 0;
  if (!b.ReadU16(&u)) return false;
  *v = static_cast<int16_t>(static_cast<uint16_t>(u));
  return true;
}
bool U16(MessageBuffer& b, int32_t* v) {
  uint32_t u = 0;
  if (!b.ReadU16(&u)) return false;
  *v = static_cast<int32_t>(u);
  return true;
}
bool U8(MessageBuffer& b, int32_t* v) {
  uint32_t u = 0;
  if (!b.ReadU8(&u)) return false;
  *v = static_cast<int32_t>(u);
  return true;
}
// The fold over && reads from left to right and stops at the first failure, so the argument order
// is the wire order.
template <typename... T>
bool All32(MessageBuffer& b, T*... v) { return (S32(b, v) && ...); }
// Coordinates of a position, each held within the world's range as it is read.
template <typename... T>
bool Position(MessageBuffer& b, T*... v) {
  // The comma expression yields true after clamping, so a coordinate out of range is pulled to the
  // limit and does not reject the message.
  return ((S32(b, v) && (*v = std::clamp(*v, -kNetPositionLimit, kNetPositionLimit), true)) && ...);
}

// Both checks refuse negative numbers as well as those past the end.
bool ValidKind(int32_t kind) { return kind >= 0 && kind < kKindCount; }
bool ValidBay(int32_t bay) { return bay >= 0 && bay < kMessageBayCount; }

}  // namespace

void HelloMessage::Write(MessageBuffer& b) const {
  Header(b, GM_HELLO);
  b.WriteString(key, kKeyField);
  b.WriteU32(static_cast<uint32_t>(version));
}
bool HelloMessage::Read(MessageBuffer& b) { return b.ReadString(&key, kKeyField, 0) && S32(b, &version); }

void EntityStateMessage::Write(MessageBuffer& b) const {
  Header(b, GM_ENTITY_STATE);
  b.WriteU8(static_cast<uint32_t>(sender));
  for (int32_t v : a) b.WriteU32(static_cast<uint32_t>(v));
  for (int32_t v : w) b.WriteU16(static_cast<uint32_t>(v));
  b.WriteU32(static_cast<uint32_t>(a13));
  b.WriteU8(static_cast<uint32_t>(flags));
}
bool EntityStateMessage::Read(MessageBuffer& b) {
  if (!U8(b, &sender) || !Position(b, &a[0], &a[1], &a[2])) return false;
  for (int32_t& v : w) {
    if (!S16(b, &v)) return false;
  }
  return S32(b, &a13) && U8(b, &flags);
}

void NewBotMessage::Write(MessageBuffer& b) const {
  Header(b, GM_NEW_BOT);
  b.WriteU32(static_cast<uint32_t>(id));
  b.WriteU8(static_cast<uint32_t>(team));
  b.WriteString(name, 0);
}
bool NewBotMessage::Read(MessageBuffer& b) {
  // The team needs no lower bound, as U8 gives only 0 to 255. It is checked before the name is
  // read.
  return S32(b, &id) && U8(b, &team) && team < kMessageTeamCount && b.ReadString(&name, 0, kMaxNameLength);
}

void DropInMessage::Write(MessageBuffer& b) const {
  Header(b, GM_DROP_IN);
  // The parameter hides the field of the same name, hence this->b; Read calls its parameter buf
  // instead.
  for (int32_t v : {id, a, this->b, c}) b.WriteU32(static_cast<uint32_t>(v));
}
bool DropInMessage::Read(MessageBuffer& buf) { return S32(buf, &id) && Position(buf, &a, &b, &c); }

void ActionMessage::Write(MessageBuffer& b) const {
  Header(b, GM_ACTION);
  for (int32_t v : {id, action, value}) b.WriteU32(static_cast<uint32_t>(v));
  if (withLocation) {
    for (int32_t v : {x, y, z}) b.WriteU32(static_cast<uint32_t>(v));
  }
}
bool ActionMessage::Read(MessageBuffer& b) {
  if (!All32(b, &id, &action, &value)) return false;
  // No flag travels for the location: any bytes left after the three values mean that one follows.
  // Twelve bytes after the header give none, 24 give one, and 16 fail in All32. Without a
  // location, x, y and z keep their old values.
  withLocation = !b.AtEnd();
  return !withLocation || All32(b, &x, &y, &z);
}

void DestroyMessage::Write(MessageBuffer& b) const {
  Header(b, GM_DESTROY);
  b.WriteU32(static_cast<uint32_t>(id));
  b.WriteU32(static_cast<uint32_t>(value));
  b.WriteU8(static_cast<uint32_t>(ack));
}
bool DestroyMessage::Read(MessageBuffer& b) { return All32(b, &id, &value) && U8(b, &ack); }

void DamageMessage::Write(MessageBuffer& b) const {
  Header(b, GM_DAMAGE);
  for (int32_t v : {amount, target, kind}) b.WriteU32(static_cast<uint32_t>(v));
}
bool DamageMessage::Read(MessageBuffer& b) { return All32(b, &amount, &target, &kind); }

void ObjectCreateMessage::Write(MessageBuffer& b) const {
  Header(b, GM_OBJECT_CREATE);
  for (int32_t v : {id, owner, kind, subkind, x, y, z}) b.WriteU32(static_cast<uint32_t>(v));
  for (int32_t v : {velocity, heading, pitch}) b.WriteU16(static_cast<uint32_t>(v));
  b.WriteU32(static_cast<uint32_t>(flags));
}
bool ObjectCreateMessage::Read(MessageBuffer& b) {
  // The kinds are checked last, after all fields are read, so a refused message has already filled
  // the object.
  return All32(b, &id, &owner, &kind, &subkind) && Position(b, &x, &y, &z) && S16(b, &velocity) && S16(b, &heading) &&
         S16(b, &pitch) && S32(b, &flags) && ValidKind(kind) && ValidKind(subkind);
}

void UpdateMessage::Write(MessageBuffer& b) const {
  Header(b, GM_UPDATE);
  for (int32_t n : {id, x, y, z}) b.WriteU32(static_cast<uint32_t>(n));
  for (int32_t n : {velocity, heading, pitch}) b.WriteU16(static_cast<uint32_t>(n));
  b.WriteU32(static_cast<uint32_t>(v));
}
bool UpdateMessage::Read(MessageBuffer& b) {
  return S32(b, &id) && Position(b, &x, &y, &z) && S16(b, &velocity) && S16(b, &heading) && S16(b, &pitch) &&
         S32(b, &v);
}

void AssignMessage::Write(MessageBuffer& b) const {
  Header(b, GM_ASSIGN);
  for (int32_t v : {playerId, nextId, companion}) b.WriteU32(static_cast<uint32_t>(v));
  for (int32_t v : rest) b.WriteU32(static_cast<uint32_t>(v));
  b.WriteU8(static_cast<uint32_t>(last));
}
bool AssignMessage::Read(MessageBuffer& b) {
  if (!All32(b, &playerId, &nextId, &companion)) return false;
  for (int32_t& v : rest) {
    if (!S32(b, &v)) return false;
  }
  // A negative player id refuses the message even when all of its bytes were there.
  return U8(b, &last) && playerId >= 0;
}

void PowerStatusMessage::Write(MessageBuffer& buf) const {
  Header(buf, GM_POWER_STATUS);
  buf.WriteU16(static_cast<uint32_t>(unused));
  for (int32_t v : b) buf.WriteU8(static_cast<uint32_t>(v));
  buf.WriteU16(static_cast<uint32_t>(e));
}
bool PowerStatusMessage::Read(MessageBuffer& buf) {
  if (!U16(buf, &unused)) return false;
  for (int32_t& v : b) {
    if (!U8(buf, &v)) return false;
  }
  return U16(buf, &e);
}

void SetBayMessage::Write(MessageBuffer& b) const {
  Header(b, GM_SET_BAY);
  b.WriteU8(static_cast<uint32_t>(bay));
  b.WriteU32(static_cast<uint32_t>(kind));
  b.WriteU32(static_cast<uint32_t>(count));
}
bool SetBayMessage::Read(MessageBuffer& b) {
  // The bay arrives as an unsigned byte, so the check matters for its upper end; the kind is a
  // signed 32-bit value and needs both.
  return U8(b, &bay) && All32(b, &kind, &count) && ValidBay(bay) && ValidKind(kind);
}

void UseModuleMessage::Write(MessageBuffer& b) const {
  Header(b, GM_USE_MODULE);
  b.WriteU8(static_cast<uint32_t>(bay));
}
bool UseModuleMessage::Read(MessageBuffer& b) { return U8(b, &bay) && ValidBay(bay); }

void ExplosionMessage::Write(MessageBuffer& b) const {
  Header(b, GM_EXPLOSION);
  for (int32_t v : {id, x, y, z}) b.WriteU32(static_cast<uint32_t>(v));
}
bool ExplosionMessage::Read(MessageBuffer& b) { return S32(b, &id) && Position(b, &x, &y, &z); }

void DestinationMessage::Write(MessageBuffer& buf) const {
  Header(buf, GM_DESTINATION);
  for (int32_t v : {id, a, b, c}) buf.WriteU32(static_cast<uint32_t>(v));
  buf.WriteU8(static_cast<uint32_t>(d));
}
bool DestinationMessage::Read(MessageBuffer& buf) { return S32(buf, &id) && Position(buf, &a, &b, &c) && U8(buf, &d); }

void PlayerLeftMessage::Write(MessageBuffer& b) const {
  Header(b, GM_PLAYER_LEFT);
  b.WriteU8(static_cast<uint32_t>(player));
  b.WriteU8(static_cast<uint32_t>(ack));
}
bool PlayerLeftMessage::Read(MessageBuffer& b) { return U8(b, &player) && U8(b, &ack); }

void ChatMessage::Write(MessageBuffer& b) const {
  Header(b, GM_CHAT);
  b.WriteU32(static_cast<uint32_t>(target));
  b.WriteU8(static_cast<uint32_t>(kind));
  b.WriteString(text, 0);
}
bool ChatMessage::Read(MessageBuffer& b) {
  return S32(b, &target) && U8(b, &kind) && b.ReadString(&text, 0, kMaxChatLength);
}

void ClockMessage::Write(MessageBuffer& b) const {
  Header(b, GM_CLOCK);
  b.WriteU16(static_cast<uint32_t>(minutes));
  b.WriteU16(static_cast<uint32_t>(unused));
}
bool ClockMessage::Read(MessageBuffer& b) { return U16(b, &minutes) && U16(b, &unused); }

void TurretHintMessage::Write(MessageBuffer& buf) const {
  Header(buf, GM_TURRET_HINT);
  buf.WriteU32(static_cast<uint32_t>(id));
  buf.WriteU16(static_cast<uint32_t>(a));
  buf.WriteU16(static_cast<uint32_t>(b));
}
bool TurretHintMessage::Read(MessageBuffer& buf) { return S32(buf, &id) && S16(buf, &a) && S16(buf, &b); }

void ConfigValueMessage::Write(MessageBuffer& b) const {
  Header(b, GM_CONFIG_VALUE);
  b.WriteString(key, kKeyField);
  b.WriteString(value, kKeyField);
}
bool ConfigValueMessage::Read(MessageBuffer& b) {
  return b.ReadString(&key, kKeyField, 0) && b.ReadString(&value, kKeyField, 0);
}

void ModulesAvailableMessage::Write(MessageBuffer& b) const {
  Header(b, GM_MODULES_AVAILABLE);
  for (uint8_t m : modules) b.WriteU8(m);
  b.WriteU8(0);
}
// Each byte counts from M_NONE, and zero ends the list, so a stored module is never zero. The sum
// is compared with M_LASTMODULE to refuse numbers past the last module.
bool ModulesAvailableMessage::Read(MessageBuffer& b) {
  modules.clear();
  for (;;) {
    int32_t m = 0;
    if (!U8(b, &m)) return false;
    if (m == 0) return true;
    if (m + M_NONE > M_LASTMODULE) return false;
    modules.push_back(static_cast<uint8_t>(m));
  }
}

// Cells count from 1, because a zero cell ends the list: the single pair (3, 7) goes out as 03 07
// 00, and an empty map as a lone 00. A first byte of 255 stands for no map at all, which differs
// from an empty one.
void PowerMapMessage::Write(MessageBuffer& b) const {
  Header(b, GM_POWER_MAP);
  if (noMap) {
    b.WriteU8(255);
    return;
  }
  for (const auto& [cell, value] : pairs) {
    b.WriteU8(cell);
    b.WriteU8(value);
  }
  b.WriteU8(0);
}
bool PowerMapMessage::Read(MessageBuffer& b) {
  pairs.clear();
  int32_t cell = 0, value = 0;
  if (!U8(b, &cell)) return false;
  // Only the first byte can mean no map; a later 255 is handled as a cell number and must pass the
  // range check.
  noMap = cell == 255;
  if (noMap) return true;
  while (cell != 0) {
    // A zero value is refused, as is a cell beyond the square of the side. Repeated cells are kept
    // as separate pairs in the order received.
    if (cell > kPowerMapSide * kPowerMapSide || !U8(b, &value) || value == 0) return false;
    pairs.emplace_back(static_cast<uint8_t>(cell), static_cast<uint8_t>(value));
    if (!U8(b, &cell)) return false;
  }
  return true;
}

void ScoresMessage::Write(MessageBuffer& b) const {
  Header(b, GM_SCORES);
  b.WriteList(ids, 0);
  b.WriteList(scores, 0);
}
// The lists are read one after the other, each to its own zero, and their counts are not compared,
// so they may differ.
bool ScoresMessage::Read(MessageBuffer& b) {
  return b.ReadList(&ids, kMaxScoreIds) && b.ReadList(&scores, kMaxScoreIds);
}

void ScoreValuesMessage::Write(MessageBuffer& buf) const {
  Header(buf, GM_SCORE_VALUES);
  buf.WriteU16(static_cast<uint32_t>(a));
  buf.WriteU8(static_cast<uint32_t>(b));
  buf.WriteU8(static_cast<uint32_t>(c));
  buf.WriteU32(static_cast<uint32_t>(d));
}
bool ScoreValuesMessage::Read(MessageBuffer& buf) { return U16(buf, &a) && U8(buf, &b) && U8(buf, &c) && S32(buf, &d); }

void ScoreMessage::Write(MessageBuffer& b) const {
  Header(b, GM_SCORE);
  b.WriteU32(static_cast<uint32_t>(score));
  b.WriteU8(static_cast<uint32_t>(tenths));
  b.WriteString(text, 0);
}
bool ScoreMessage::Read(MessageBuffer& b) {
  return S32(b, &score) && U8(b, &tenths) && b.ReadString(&text, 0, kMaxChatLength);
}

// Here the mark identifies the message and the type is zero, so a receiver has to look at the mark
// before choosing by type. The id travels as one byte and reads back as 0 to 255.
void DestroyAckMessage::Write(MessageBuffer& b) const {
  Header(b, 0, kDestroyAckMark);
  b.WriteU8(static_cast<uint32_t>(id));
  b.WriteU32(static_cast<uint32_t>(value));
}
bool DestroyAckMessage::Read(MessageBuffer& b) { return U8(b, &id) && S32(b, &value); }
