// The interpreter of VKLScript: fetches packed opcode bytes from the word memory and runs them.
// Every stack access, jump, memory index, string and table index is checked; a violation
// stops the script with an error text instead of touching anything outside its memory.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "game/script/script_codes.h"
#include "game/script/script_opcodes.h"
#include "game/script/vkl_script.h"

using namespace script;

namespace {

// Limits on what a script may build up, so that a runaway script cannot exhaust memory.
constexpr size_t kMaxGroups = 65536;
constexpr size_t kMaxGroupMembers = 65536;
constexpr size_t kMaxPaths = 65536;
constexpr int32_t kMaxPathPoints = 65536;
// Groups may hold groups; deeper nesting than this (or a group holding itself) is an error.
constexpr int kMaxGroupDepth = 16;

intptr_t Ptr(const void* p) { return reinterpret_cast<intptr_t>(p); }
int32_t Wrap(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

}  // namespace

void VKLScript::ScriptRun(int32_t start) {
  // Host requests made while the code runs must not start another run on this machine.
  const bool wasInEvent = m_inEvent;
  m_inEvent = true;
  m_ip = uint32_t(start);
  m_budget = kInstructionBudget;
  uint32_t code = 0;  // the opcode bytes of the current code word not yet run
  for (;;) {
    if (m_eventState & kStopBit) break;
    if (--m_budget < 0) {
      ScriptError("Instruction Limit Exceeded");
      break;
    }
    if (code == 0) {
      if (m_ip >= m_memoryWords) {
        ScriptError("Illegal Address");
        break;
      }
      code = uint32_t(m_memory[m_ip++]);
    }
    const uint8_t op = uint8_t(code);
    code >>= 8;
    const OpcodeInfo& info = Opcode(op);
    if (m_stackWords - m_sp < info.pops) {
      ScriptError("Stack Underflow");
      break;
    }
    if (info.pushes > info.pops && m_sp < uint32_t(info.pushes - info.pops)) {
      ScriptError("Stack Overflow");
      break;
    }
    if (op == 1) break;
    Execute(op);
  }
  m_inEvent = wasInEvent;
}

bool VKLScript::ReadOperand(int32_t& value, uint32_t& address) {
  if (m_ip >= m_memoryWords) {
    ScriptError("Illegal Address");
    return false;
  }
  address = m_ip;
  value = m_memory[m_ip++];
  return true;
}

bool VKLScript::JumpTo(uint32_t operandAddress, int32_t offset) {
  const int64_t target = int64_t(operandAddress) + offset;
  if (target < 0 || target >= int64_t(m_memoryWords)) {
    ScriptError("Illegal Jump");
    return false;
  }
  m_ip = uint32_t(target);
  return true;
}

bool VKLScript::CheckAddress(int64_t index) {
  if (index < 0 || index >= int64_t(m_memoryWords)) {
    ScriptError("Illegal Address");
    return false;
  }
  return true;
}

bool VKLScript::ReadString(int64_t address, std::string& text) {
  if (!CheckAddress(address)) return false;
  text.clear();
  for (uint32_t w = uint32_t(address); w < m_memoryWords; ++w) {
    const uint32_t word = uint32_t(m_memory[w]);
    for (int b = 0; b < 4; ++b) {
      const char c = char((word >> (8 * b)) & 0xFF);
      if (c == 0) return true;
      text.push_back(c);
    }
  }
  ScriptError("Illegal Address");  // the string runs past the end of the memory
  return false;
}

bool VKLScript::GroupIndex(int32_t handle, size_t& group) {
  const int64_t g = -int64_t(handle) - 2;
  if (g < 0 || g >= int64_t(m_groups.size())) {
    ScriptError("invalid group index");
    return false;
  }
  group = size_t(g);
  return true;
}

bool VKLScript::PathIndex(int32_t k, size_t& slot) {
  if (k < 0 || size_t(k) >= m_paths.size()) {
    ScriptError("Invalid Path Index");
    return false;
  }
  slot = size_t(k);
  return true;
}

// Calls visit for an object id, or for every member of a group in member order (members
// holding group handles are expanded the same way); nothing for -1. visit returns true to
// stop the walk. Returns true when the walk stopped early or hit an error.
bool VKLScript::ForEachObject(int32_t o, int depth, const auto& visit) {
  if (o == -1) return false;
  if (o >= 0) return visit(o);
  size_t group;
  if (!GroupIndex(o, group)) return true;
  if (depth >= kMaxGroupDepth) {
    ScriptError("Group Nesting Too Deep");
    return true;
  }
  for (size_t i = 0; i < m_groups[group].size(); ++i) {
    if (--m_budget < 0) {
      ScriptError("Instruction Limit Exceeded");
      return true;
    }
    const int32_t word = m_groups[group][i];
    if (!CheckAddress(word)) return true;
    if (ForEachObject(m_memory[size_t(word)], depth + 1, visit)) return true;
  }
  return false;
}

// result := test is true for the object or any member; false when an error stopped the walk.
bool VKLScript::AnyObject(int32_t o, const auto& test, bool& result) {
  result = false;
  ForEachObject(o, 0, [&](int32_t id) { return result = test(id); });
  return !IsStopped();
}

bool VKLScript::Matches(int32_t o, int32_t id, bool& result) {
  return AnyObject(o, [id](int32_t member) { return member == id; }, result);
}

void VKLScript::AppendText(const char* text) {
  const size_t used = std::strlen(m_textBuffer);
  const size_t room = kTextBufferSize - 1 - used;
  const size_t n = std::min(room, std::strlen(text));
  std::memcpy(m_textBuffer + used, text, n);
  m_textBuffer[used + n] = 0;
}

void VKLScript::DeclareHandler(int32_t mask, int32_t condition, int32_t action) {
  m_handlers.try_emplace(condition, Handler{mask, condition, action});
  m_activeHandlers.insert(condition);
}

// Runs one opcode; false when it stopped the script.
bool VKLScript::Execute(uint8_t op) {
  int32_t operand = 0;
  uint32_t at = 0;
  std::string text;
  bool b = false;
  const uint32_t events = m_eventState;
  // A request sent once per member of o (nothing for -1).
  auto each = [&](int32_t o, const auto& request) {
    ForEachObject(o, 0, [&](int32_t id) {
      request(id);
      return IsStopped();
    });
  };
  // Pops z, y, x into a position.
  auto popPosition = [&](int32_t pos[3]) {
    pos[2] = Pop();
    pos[1] = Pop();
    pos[0] = Pop();
  };

  switch (op) {
    case 0:  // no operation
      break;
    case 2:  // jump
      return ReadOperand(operand, at) && JumpTo(at, operand);
    case 3: {  // jump if false
      const int32_t c = Pop();
      if (!ReadOperand(operand, at)) return false;
      if (c == 0) return JumpTo(at, operand);
      break;
    }
    case 4: {  // loop start: memory[v] := cur
      const int32_t cur = Top(1), v = Top(2);
      if (!CheckAddress(v)) return false;
      m_memory[size_t(v)] = cur;
      break;
    }
    case 5: {  // loop step
      if (!ReadOperand(operand, at)) return false;
      const int32_t lim = Top(0), cur = Top(1), v = Top(2);
      if (cur == lim) {
        m_sp += 3;
        break;
      }
      if (!CheckAddress(v)) return false;
      const int32_t next = cur < lim ? cur + 1 : cur - 1;
      m_memory[size_t(v)] = next;
      Top(1) = next;
      return JumpTo(at, operand);
    }
    case 6: {  // declare handler
      int32_t skip, act, mask;
      uint32_t skipAt, actAt, maskAt;
      if (!ReadOperand(skip, skipAt) || !ReadOperand(act, actAt) || !ReadOperand(mask, maskAt))
        return false;
      const int64_t condition = m_ip, action = int64_t(actAt) + act;
      if (condition >= int64_t(m_memoryWords) || action < 0 || action >= int64_t(m_memoryWords)) {
        ScriptError("Illegal Handler Address");
        return false;
      }
      DeclareHandler(mask, int32_t(condition), int32_t(action));
      return JumpTo(skipAt, skip);
    }
    case 7:
    case 8:
    case 104: {  // defeat, victory, death
      if (m_endCode != -1) break;
      m_endCode = op == 7 ? 0 : op == 8 ? 1 : 2;
      GameOver(op == 7 ? "Defeat" : op == 8 ? "Victory" : "Death", 0);
      break;
    }
    case 9:
      Pop();
      break;
    case 10:
      Push(Top());
      break;
    case 11:
      if (!ReadOperand(operand, at)) return false;
      Push(operand);
      break;
    case 12: {  // push string: length word, then the bytes and a zero
      if (!ReadOperand(operand, at)) return false;
      const int64_t words = (int64_t(operand) + 4) / 4;
      if (operand < 0 || int64_t(at) + 1 + words > int64_t(m_memoryWords)) {
        ScriptError("Illegal Address");
        return false;
      }
      Push(int32_t(at + 1));
      m_ip = uint32_t(at + 1 + words);
      break;
    }
    case 13: {
      const int32_t i = Top();
      if (!CheckAddress(i)) return false;
      Top() = m_memory[size_t(i)];
      break;
    }
    case 14: {
      const int32_t i = Pop(), x = Pop();
      if (!CheckAddress(i)) return false;
      m_memory[size_t(i)] = x;
      break;
    }
    case 15: {
      const int32_t i = Pop();
      if (!CheckAddress(i) || !CheckAddress(int64_t(i) + 2)) return false;
      for (int k = 0; k < 3; ++k) Push(m_memory[size_t(i) + k]);
      break;
    }
    case 16: {
      const int32_t i = Pop();
      int32_t xyz[3];
      popPosition(xyz);
      if (!CheckAddress(i) || !CheckAddress(int64_t(i) + 2)) return false;
      for (int k = 0; k < 3; ++k) m_memory[size_t(i) + k] = xyz[k];
      break;
    }
    case 17: case 18: case 19: case 20: case 21: case 22: {  // comparisons
      const int32_t r = Pop(), l = Top();
      const bool t = op == 17 ? l == r : op == 18 ? l > r : op == 19 ? l < r
                   : op == 20 ? l >= r : op == 21 ? l <= r : l != r;
      Top() = t ? 1 : 0;
      break;
    }
    case 23: {
      const int32_t r = Pop();
      Top() = Wrap(int64_t(Top()) + r);
      break;
    }
    case 24: {
      const int32_t r = Pop();
      Top() = Wrap(int64_t(Top()) - r);
      break;
    }
    case 25: {
      const int32_t r = Pop();
      Top() = int32_t(uint32_t(Top()) * uint32_t(r));
      break;
    }
    case 26: {  // divide; the stack stays as it was on an error
      const int32_t r = Top(0), l = Top(1);
      if (r == 0) {
        ScriptError("Division by Zero");
        return false;
      }
      if (l == INT32_MIN && r == -1) {
        ScriptError("Division Overflow");
        return false;
      }
      Pop();
      Top() = l / r;
      break;
    }
    case 27:
      Top() = Wrap(-int64_t(Top()));
      break;
    case 28:
      Top() = Top() == 0 ? 1 : 0;
      break;
    case 29:    // and-jump: a false value stays and is jumped over with
    case 30: {  // or-jump: a true value stays and is jumped over with
      if (!ReadOperand(operand, at)) return false;
      const bool jump = op == 29 ? Top() == 0 : Top() != 0;
      if (jump) return JumpTo(at, operand);
      Pop();
      break;
    }
    case 31: {  // create pod: x y z u t s -> id
      const int32_t s = Pop(), t = Pop(), u = Pop();
      int32_t p[3];
      popPosition(p);
      if (!ReadString(s, text)) return false;
      Push(CreateObject(kKindQuarnPod, u, p[0], p[1], p[2], text.c_str(), t));
      break;
    }
    case 32: {  // create object: x y z u t k -> id
      const int32_t k = Pop(), t = Pop(), u = Pop();
      int32_t p[3];
      popPosition(p);
      if (k < 0 || k > kLastCreatableKind) {
        ScriptError("Invalid Object Creation Type %ld", long(k));
        return false;
      }
      Push(CreateObject(k, u, p[0], p[1], p[2], nullptr, t));
      break;
    }
    case 33: {  // mesh object command: a b k c m -> r
      const int32_t m = Pop(), c = Pop(), k = Pop(), bb = Pop(), a = Pop();
      if (k < 0 || k > kLastCreatableKind) {
        ScriptError("Invalid Object Creation Type %ld", long(k));
        return false;
      }
      Push(Query(ET_MESH_OBJECT, c, k, bb, m, a));
      break;
    }
    case 34: {  // add module: o m n -> o
      const int32_t n = Pop(), m = Pop();
      each(Top(), [&](int32_t id) { Query(ET_ADDMOD, id, m, n); });
      break;
    }
    case 35: {  // set path: o k -> o
      const int32_t k = Pop();
      size_t slot;
      if (!PathIndex(k, slot)) return false;
      each(Top(), [&](int32_t id) { Query(ET_SETPATH, id, Ptr(&m_paths[slot])); });
      break;
    }
    case 36: {
      const int32_t v = Pop();
      each(Top(), [&](int32_t id) { Query(ET_BEHAVE, id, v); });
      break;
    }
    case 37: {  // set behaviour with a target object
      const int32_t t = Pop(), v = Pop();
      each(Top(), [&](int32_t id) {
        if (t <= -2)
          ScriptError("Cannot set behavior to group");
        else
          Query(ET_BEHAVE, id, v, t);
      });
      break;
    }
    case 38: {
      const int32_t v = std::clamp(Pop(), 0, 10000), t = Pop();
      each(Top(), [&](int32_t id) { Query(ET_PERS, id, t, v); });
      break;
    }
    case 39: case 40: case 41: case 42: case 43: case 44: case 45: {  // o v -> o
      static constexpr int32_t kRequest[] = {ET_SETAWARE, ET_SETFCONTROL, ET_SETHEADING,
                                             ET_SET_HULL, ET_SET_SHIELD, ET_SET_POWER, ET_IGNORED};
      int32_t v = Pop();
      if (op == 41) v = int32_t(uint32_t(v) * 4096u) / 360;  // degrees to 4096ths of a turn
      each(Top(), [&](int32_t id) { Query(kRequest[op - 39], id, v); });
      break;
    }
    case 46: case 47: case 48: {  // hull, shield, power: o -> r (a group: the last member's)
      static constexpr int32_t kRequest[] = {QT_GET_HULL, QT_GET_SHIELD, QT_GET_POWER};
      int32_t r = 0;
      each(Top(), [&](int32_t id) { r = Query(kRequest[op - 46], id); });
      Top() = r;
      break;
    }
    case 49:
      m_spawnPath = Pop();
      break;
    case 50: {  // exists: asked for -1 too
      const int32_t o = Top();
      if (o == -1) {
        b = Query(QT_EXISTS, -1) != 0;
      } else if (!AnyObject(o, [&](int32_t id) { return Query(QT_EXISTS, id) != 0; }, b)) {
        return false;
      }
      Top() = b;
      break;
    }
    case 51:
    case 52: {
      const int32_t request = op == 51 ? ET_EXPLODE_OBJ : ET_REMOVE_OBJ;
      each(Pop(), [&](int32_t id) { Query(request, id); });
      break;
    }
    case 53: {  // lay request: x y z o a b ->
      const int32_t bb = Pop(), a = Pop(), o = Pop();
      int32_t p[3];
      popPosition(p);
      each(o, [&](int32_t id) { Query(ET_LAY_REQUEST, id, a, bb, Ptr(p)); });
      break;
    }
    case 54: {  // new path: n -> k 0; operand -1 appends a slot and is replaced by its index
      if (!ReadOperand(operand, at)) return false;
      const int32_t n = Top();
      if (n < 0 || n > kMaxPathPoints) {
        ScriptError("Invalid Path Size %ld", long(n));
        return false;
      }
      size_t slot;
      if (operand == -1) {
        if (m_paths.size() >= kMaxPaths) {
          ScriptError("Script Table Full");
          return false;
        }
        m_paths.emplace_back();
        slot = m_paths.size() - 1;
        m_memory[at] = int32_t(slot);
      } else if (!PathIndex(operand, slot)) {
        return false;
      }
      m_paths[slot].assign(size_t(n), ScriptPoint{});
      Top() = int32_t(slot);
      Push(0);
      break;
    }
    case 55: {  // path point: k i x y z -> k i+1
      int32_t p[3];
      popPosition(p);
      const int32_t i = Top(0), k = Top(1);
      size_t slot;
      if (!PathIndex(k, slot)) return false;
      ScriptPath& path = m_paths[slot];
      if (i < 0 || size_t(i) >= path.size()) {
        ScriptError("Invalid Path Point %d (%d path points)", i, int(path.size()));
        return false;
      }
      path[size_t(i)] = ScriptPoint{p[0], p[1], p[2]};
      Top(0) = i + 1;
      break;
    }
    case 56: {  // get path point: k n -> x y z, n counted from 1
      const int32_t n = Pop(), k = Pop();
      size_t slot;
      if (!PathIndex(k, slot)) return false;
      const ScriptPath& path = m_paths[slot];
      if (n < 1 || size_t(n) > path.size()) {
        ScriptError("Invalid Path Index %d (%d path points)", n, int(path.size()));
        return false;
      }
      const ScriptPoint& p = path[size_t(n) - 1];
      Push(p.x);
      Push(p.y);
      Push(p.z);
      break;
    }
    case 57:  // new group -> g
      if (m_groups.size() >= kMaxGroups) {
        ScriptError("Script Table Full");
        return false;
      }
      m_groups.emplace_back();
      Push(-int32_t(m_groups.size()) - 1);
      break;
    case 58: {  // add to group: g v -> g
      const int32_t v = Pop();
      size_t g;
      if (!GroupIndex(Top(), g)) return false;
      if (m_groups[g].size() >= kMaxGroupMembers) {
        ScriptError("Script Table Full");
        return false;
      }
      m_groups[g].push_back(v);
      break;
    }
    case 59: {  // group member: g n -> x, n counted from 1, -1 outside the group
      const int32_t n = Pop();
      size_t g;
      if (!GroupIndex(Top(), g)) return false;
      if (n < 1 || size_t(n) > m_groups[g].size()) {
        Top() = -1;
        break;
      }
      const int32_t word = m_groups[g][size_t(n) - 1];
      if (!CheckAddress(word)) return false;
      Top() = m_memory[size_t(word)];
      break;
    }
    case 60: {
      size_t g;
      if (!GroupIndex(Top(), g)) return false;
      Top() = int32_t(m_groups[g].size());
      break;
    }
    case 61: {  // notify when: v o ->
      const int32_t o = Pop(), v = Pop();
      each(o, [&](int32_t id) { Query(ET_NOTIFYWHEN, id, v); });
      break;
    }
    case 62:
      Push((events & EB_START) ? 1 : 0);
      break;
    case 63:
      Push((events & EB_TICK) ? 1 : 0);
      break;
    case 64:
    case 65: {  // destroyed?, damaged?: o a -> b
      const int32_t a = Pop(), o = Top();
      bool object = false, value = true;
      if (!Matches(o, m_eventObject, object)) return false;
      if (a != INT32_MIN && !Matches(a, m_eventValue, value)) return false;
      Top() = (events & (op == 64 ? EB_DESTROY : EB_DAMAGE)) && object && value;
      break;
    }
    case 66: case 67: case 68: {  // module activated?, picked up?, dropped?: o v -> b
      static constexpr uint32_t kBit[] = {EB_ACTIVATEMOD, EB_PICKUPMOD, EB_DROPMOD};
      const int32_t v = Pop(), o = Top();
      if (!Matches(o, m_eventObject, b)) return false;
      Top() = (events & kBit[op - 66]) && (v == -1 || v == m_eventValue2) && b;
      break;
    }
    case 69: {  // path ended?: o -> b
      if (!Matches(Top(), m_eventObject, b)) return false;
      Top() = (events & EB_PATH) && m_eventPathPoint == -1 && b;
      break;
    }
    case 70: {  // path point reached?: o n -> b
      const int32_t n = Pop();
      if (!Matches(Top(), m_eventObject, b)) return false;
      Top() = (events & EB_PATH) && m_eventPathPoint != -1 &&
              (n == -1 || n == m_eventPathPoint) && b;
      break;
    }
    case 71:
      Push((events & EB_DEBUGKEY) ? 1 : 0);
      break;
    case 72: case 73: case 74: {  // a c -> b; both may be groups
      const int32_t request = op == 72 ? QT_LOS : op == 73 ? QT_QUERY43 : QT_QUERY44;
      const int32_t c = Pop();
      if (!AnyObject(Top(), [&](int32_t a) {
            bool any = false;
            AnyObject(c, [&](int32_t other) { return Query(request, a, other) != 0; }, any);
            return any || IsStopped();
          }, b))
        return false;
      Top() = b;
      break;
    }
    case 75: {  // near position: o r x y z -> b
      int32_t p[3];
      popPosition(p);
      const int32_t r = Pop();
      if (!AnyObject(Top(), [&](int32_t id) { return Query(QT_NEARPOS, id, Ptr(p), r) != 0; }, b))
        return false;
      Top() = b;
      break;
    }
    case 76: {  // near object: a r c -> b
      const int32_t c = Pop(), r = Pop();
      if (!AnyObject(Top(), [&](int32_t a) {
            bool any = false;
            AnyObject(c, [&](int32_t other) { return Query(QT_RANGEOBJ, a, other, r) != 0; }, any);
            return any || IsStopped();
          }, b))
        return false;
      Top() = b;
      break;
    }
    case 77: {  // objects near position: t k v r x y z -> b
      int32_t p[3];
      popPosition(p);
      const int32_t r = Pop(), v = Pop(), k = Pop(), t = Top();
      Top() = Query(QT_FINDNEARPOS, t, k, v, Ptr(p), r) != 0;
      break;
    }
    case 78: {  // objects near object: t k v r o -> b
      const int32_t o = Pop(), r = Pop(), v = Pop(), k = Pop(), t = Top();
      if (!AnyObject(o, [&](int32_t id) { return Query(QT_FINDNEAROBJ, t, k, v, r, id) != 0; }, b))
        return false;
      Top() = b;
      break;
    }
    case 79:
    case 82: {  // timer done?, menu item chosen?: i -> b
      const int32_t i = Top();
      if (!CheckAddress(i)) return false;
      const int32_t value = m_memory[size_t(i)];
      const uint32_t bit = op == 79 ? EB_TIMEDEVENT : EB_MENUITEM;
      if (value == -1)
        Top() = op == 79 ? 1 : 0;
      else
        Top() = (events & bit) && m_eventObject == value;
      break;
    }
    case 80:
    case 81: {  // queued sound started?, finished?: k -> b
      const int32_t k = Top();
      const SoundState state = op == 80 ? SoundState::Started : SoundState::Finished;
      Top() = (events & EB_SOUND) && m_soundState == state && (k == -1 || k == m_soundKey);
      break;
    }
    case 83: {
      const int32_t h = Pop();
      Query(ET_CLOCK, h % 24);
      break;
    }
    case 84:
      if (!ReadString(Pop(), text)) return false;
      AppendText(text.c_str());
      break;
    case 85: {
      char number[24];
      std::snprintf(number, sizeof number, "%ld", long(Pop()));
      AppendText(number);
      break;
    }
    case 86:
      Query(ET_MESSAGE, 0, Ptr(m_textBuffer));
      m_textBuffer[0] = 0;
      break;
    case 87: {
      const int32_t o = Pop();
      if (o >= 0) Query(ET_RADIOMSG, o, Ptr(m_textBuffer));
      m_textBuffer[0] = 0;
      break;
    }
    case 88: {  // queue sound: k s ->
      const int32_t s = Pop(), k = Pop();
      if (!ReadString(s, text)) return false;
      if (m_soundQueue.empty()) m_soundStartPending = true;
      m_soundQueue.push_back(QueuedSound{k, std::move(text)});
      break;
    }
    case 89: {
      const int32_t k = Pop();
      for (auto it = m_soundQueue.begin(); it != m_soundQueue.end(); ++it) {
        if (it->key == k) {
          m_soundQueue.erase(it);
          break;
        }
      }
      break;
    }
    case 90: {  // play sound: k s ->
      const int32_t s = Pop(), k = Pop();
      if (!ReadString(s, text)) return false;
      Query(ET_SOUND, Ptr(text.c_str()));
      m_soundKey = k;
      break;
    }
    case 91: {
      const int32_t o = Pop();
      if (o >= 0) Query(ET_FOCUS, o);
      break;
    }
    case 92:
      if (!ReadString(Pop(), text)) return false;
      Query(ET_CONFIG, Ptr(text.c_str()));
      break;
    case 93: {  // enable handler; an id not declared (yet) has nothing to enable
      const int32_t h = Pop();
      if (m_handlers.count(h)) m_activeHandlers.insert(h);
      break;
    }
    case 94:
      m_activeHandlers.erase(Pop());
      break;
    case 95: {  // start timer: t i ->
      const int32_t i = Pop(), t = Pop();
      if (!CheckAddress(i)) return false;
      if (m_memory[size_t(i)] != -1) Query(ET_TIMERSTOP, m_memory[size_t(i)]);
      int32_t id = -1;
      Query(ET_TIMERSTART, t, Ptr(&id));
      SetMemory(uint32_t(i), id);
      break;
    }
    case 96:
    case 102: {  // stop timer, remove menu item: i ->
      const int32_t i = Pop();
      if (!CheckAddress(i)) return false;
      const int32_t value = m_memory[size_t(i)];
      if (value != -1) {
        Query(op == 96 ? ET_TIMERSTOP : ET_REMOVEMENUITEM, value);
        SetMemory(uint32_t(i), -1);
      }
      break;
    }
    case 97: {  // get global: s -> v, the name at word s + 1
      if (!ReadString(int64_t(Top()) + 1, text)) return false;
      Top() = GetGlobal(text);
      break;
    }
    case 98: {  // set global: v s ->
      const int32_t s = Pop(), v = Pop();
      if (!ReadString(int64_t(s) + 1, text)) return false;
      m_globals[text] = v;
      break;
    }
    case 99: {  // add inventory: a b c d -> a
      const int32_t d = Pop(), c = Pop(), bb = Pop();
      Query(ET_ADDINVENTORY, Top(), bb, c, d);
      break;
    }
    case 100: {  // o v -> b
      const int32_t v = Pop();
      if (!AnyObject(Top(), [&](int32_t id) { return Query(ET_REQUEST51, id, v) != 0; }, b))
        return false;
      Top() = b;
      break;
    }
    case 101:
    case 103: {  // add menu item: s i ->, with value: w s i ->
      const int32_t i = Pop(), s = Pop(), w = op == 103 ? Pop() : -1;
      if (!CheckAddress(i) || !ReadString(s, text)) return false;
      if (m_memory[size_t(i)] != -1) Query(ET_REMOVEMENUITEM, m_memory[size_t(i)]);
      SetMemory(uint32_t(i), Query(ET_ADDMENUITEM, Ptr(text.c_str()), w));
      break;
    }
    case 105: {  // secondary condition: f n ->
      const int32_t n = Pop(), f = Pop();
      if (n < 1 || n > 32) {
        ScriptError("Invalid Secondary Condition Index");
        return false;
      }
      const uint32_t bit = 1u << (n - 1);
      m_secondaryBits = f != 0 ? (m_secondaryBits | bit) : (m_secondaryBits & ~bit);
      break;
    }
    default:
      ScriptError("Invalid Opcode %02Xh", unsigned(op));
      return false;
  }
  return !IsStopped();
}
