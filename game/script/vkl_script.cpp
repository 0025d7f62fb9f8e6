/*
 * Loads a compiled mission script, keeps its memory, stack, globals and object groups, and turns
 * game events into runs of the script's handlers. Loading must succeed before events are
 * delivered, because the stack, memory and reserved slots get their places there; ET_START then
 * resets the machine and runs the code from address 0. Event stores what an event carries in
 * members, and RunHandlers evaluates the matching conditions before it runs any action. Errors go
 * through ScriptError, which sets a stop bit in m_eventState. Queued sounds span events: a
 * completion sets a flag, and the next tick starts the following sound.
 */
#include "game/script/vkl_script.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/script/script_codes.h"
#include "game/script/script_file.h"
#include "platform/win32/debug_output.h"

using namespace script;

namespace {

// Reads little-endian words and counted strings, each checked against the bytes left.
class VkxReader {
 public:
  // Borrows the buffer without copying, so the data must outlive the reader.
  VkxReader(const uint8_t* data, size_t size) : m_data(data), m_left(size) {}

  bool U32(uint32_t& v) {
    if (m_left < 4) return false;
    v = uint32_t(m_data[0]) | uint32_t(m_data[1]) << 8 | uint32_t(m_data[2]) << 16 |
        uint32_t(m_data[3]) << 24;
    m_data += 4;
    m_left -= 4;
    return true;
  }
  // The length word does not count a terminator, and it is checked before any byte is copied, so a
  // huge length fails without an allocation.
  bool Text(std::string& text) {
    uint32_t length;
    if (!U32(length) || length > m_left) return false;
    text.assign(reinterpret_cast<const char*>(m_data), length);
    m_data += length;
    m_left -= length;
    return true;
  }

 private:
  const uint8_t* m_data;
  size_t m_left;
};

}  // namespace

VKLScript::VKLScript() = default;
VKLScript::~VKLScript() = default;

// Text that is too long is cut to fit m_errorText, and a later error replaces an earlier one.
// Reset clears the stop bit.
void VKLScript::ScriptError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(m_errorText, sizeof m_errorText, format, args);
  va_end(args);
  m_eventState |= kStopBit;
}

bool VKLScript::ScriptLoad(const char* name) {
  const std::string fileName = std::string(name) + ".vkx";
  std::vector<uint8_t> bytes;
  // Cleared so that an old error is not reported; if the read fails without setting errno, ENOENT
  // supplies the text.
  errno = 0;
  if (!ReadScriptFile(fileName.c_str(), bytes)) {
    ScriptError("%s: %s", fileName.c_str(), std::strerror(errno ? errno : ENOENT));
    return false;
  }
  return ScriptLoadImage(fileName.c_str(), bytes.data(), bytes.size());
}

bool VKLScript::ScriptLoadImage(const char* fileName, const uint8_t* data, size_t size) {
  VkxReader in(data, size);
  uint32_t magic = 0, version = 0, stackWords = 0, memoryWords = 0, initialWords = 0;
  std::string name, description, third;
  uint32_t values[3] = {}, slots[4] = {};
  // The calls stand in file order and && stops at the first failure, so they must not be
  // reordered. initialWords <= memoryWords keeps the copy loop below inside m_memory.
  bool ok = in.U32(magic) && magic == kMagic && in.U32(version) && version == kVersion &&
            in.U32(stackWords) && in.U32(memoryWords) && in.U32(initialWords) &&
            initialWords <= memoryWords && in.Text(name) && in.Text(description) &&
            in.Text(third);
  for (uint32_t& v : values) ok = ok && in.U32(v);
  for (uint32_t& s : slots) ok = ok && in.U32(s);
  // Sizes the machine could not hold, and reserved slots outside the memory, would make a
  // later access leave the memory: such a file is as unusable as a truncated one.
  ok = ok && stackWords <= kMaxStackWords && memoryWords <= kMaxMemoryWords;
  // Four slots are always checked, so a file with no memory words is rejected too.
  for (uint32_t s : slots) ok = ok && s < memoryWords;
  if (!ok) {
    ScriptError("%s: Invalid File", fileName);
    return false;
  }

  m_name = std::move(name);
  m_description = std::move(description);
  for (int i = 0; i < 3; ++i) m_headerValues[i] = int32_t(values[i]);
  m_stackWords = stackWords;
  m_memoryWords = memoryWords;
  m_initialWords = initialWords;
  m_stack.assign(stackWords, 0);
  // The stack grows downwards: m_sp == m_stackWords means empty.
  m_sp = stackWords;
  m_memory.assign(memoryWords, 0);
  m_ip = 0;
  for (int i = 0; i < 4; ++i) m_slotIndex[i] = int32_t(slots[i]);

  for (uint32_t i = 0; i < initialWords; ++i) {
    uint32_t word;
    if (!in.U32(word)) {
      ScriptError("%s: Invalid File", fileName);
      return false;
    }
    m_memory[i] = int32_t(word);
  }

  // These writes follow the image copy, which could otherwise overwrite the slots.
  m_nextFreeWord = initialWords;
  SetSlot(LastObjectSlot, -1);
  PlaceOnSpawnPath(-1);
  m_groups.emplace_back();
  // A group's handle is -index - 2: index 0 gives -2 and index 1 gives -3, so no handle equals -1,
  // the value LastObjectSlot starts with.
  SetSlot(PodGroupSlot, -int32_t(m_groups.size()) - 1);
  m_groups.emplace_back();
  SetSlot(TankGroupSlot, -int32_t(m_groups.size()) - 1);
  return true;
}

void VKLScript::Reset() {
  m_ip = 0;
  m_sp = m_stackWords;
  m_eventState = 0;
}

int32_t VKLScript::GetSlot(ReservedSlot slot) const { return Memory(uint32_t(m_slotIndex[slot])); }

void VKLScript::SetSlot(ReservedSlot slot, int32_t value) {
  SetMemory(uint32_t(m_slotIndex[slot]), value);
}

void VKLScript::SetMemory(uint32_t index, int32_t value) {
  if (index < m_memoryWords) m_memory[index] = value;
}

// Lists the live words from the oldest to the top: with 8 stack words and m_sp 5, indexes 7, 6, 5.
std::vector<int32_t> VKLScript::StackContents() const {
  return std::vector<int32_t>(m_stack.rbegin(), m_stack.rend() - m_sp);
}

// The first code set is kept; -1 means none yet.
void VKLScript::SetEndCode(int32_t code) {
  if (m_endCode == -1) m_endCode = code;
}

// Uses find rather than operator[], so reading an unset name adds no entry for WriteGlobals to
// save.
int32_t VKLScript::GetGlobal(const std::string& name) const {
  auto it = m_globals.find(name);
  return it == m_globals.end() ? 0 : it->second;
}

bool VKLScript::ScriptConfigLine(const char* line) {
  auto skipBlanks = [&] {
    while (*line == ' ' || *line == '\t') ++line;
  };
  auto word = [&](const char* w) {
    const size_t n = std::strlen(w);
    // Requires a blank after the word, so "scripted" is not taken for "script".
    if (std::strncmp(line, w, n) != 0 || (line[n] != ' ' && line[n] != '\t')) return false;
    line += n;
    return true;
  };
  skipBlanks();
  if (!word("script")) return false;
  skipBlanks();
  if (!word("global")) return false;
  skipBlanks();
  const char* nameStart = line;
  while (*line && *line != ' ' && *line != '\t') ++line;
  const std::string name(nameStart, line);
  skipBlanks();
  if (name.empty() || !*line) return false;
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(line, &end, 0);
  if (end == line || errno == ERANGE) return false;
  // Keeps the low 32 bits, so 0xFFFFFFFF is stored as -1.
  m_globals[name] = int32_t(uint32_t(uint64_t(value)));
  return true;
}

// Writes the form that ScriptConfigLine reads back.
bool VKLScript::WriteGlobals(FILE* file) const {
  for (const auto& [name, value] : m_globals)
    if (std::fprintf(file, "script global %s %ld\n", name.c_str(), long(value)) < 0) return false;
  return true;
}

// ---- events ----

void VKLScript::Event(int32_t code, int32_t a, int32_t b) {
  // An event raised while another is being handled is dropped, not queued; it would overwrite the
  // event members in use.
  if (m_inEvent) return;
  m_inEvent = true;
  switch (code) {
    case ET_START:
      Reset();
      ScriptRun(0);
      RunHandlers(EB_START);
      break;
    case ET_TICK:
      SetSlot(TickSlot, a);
      RunHandlers(EB_TICK);
      // Comes last because it may call RunHandlers, which replaces the tick bit in m_eventState.
      SoundTick();
      break;
    case ET_DESTROY:
    case ET_DAMAGE:
      m_eventObject = a;
      m_eventValue = b;
      RunHandlers(code == ET_DESTROY ? EB_DESTROY : EB_DAMAGE);
      break;
    case ET_ACTIVATEMOD:
    case ET_PICKUPMOD:
    case ET_DROPMOD:
      m_eventObject = a;
      m_eventValue2 = b;
      RunHandlers(code == ET_ACTIVATEMOD ? EB_ACTIVATEMOD
                  : code == ET_PICKUPMOD ? EB_PICKUPMOD
                                         : EB_DROPMOD);
      break;
    case ET_PATHPOINT:
      m_eventObject = a;
      // Points are passed on counted from 1, so point 0 becomes 1; ET_PATHEND shares EB_PATH and
      // is told apart by -1.
      m_eventPathPoint = int32_t(uint32_t(b) + 1);
      RunHandlers(EB_PATH);
      break;
    case ET_PATHEND:
      m_eventObject = a;
      m_eventPathPoint = -1;
      RunHandlers(EB_PATH);
      break;
    case ET_SOUNDCOMPLETE:
      m_soundState = SoundState::Finished;
      RunHandlers(EB_SOUND);
      if (!m_soundQueue.empty()) m_soundStartPending = true;
      // Cleared only after the handlers ran, so they can still see which sound finished.
      m_soundKey = -1;
      break;
    case ET_TIMEDEVENT:
    case ET_MENUITEM:
      m_eventObject = a;
      RunHandlers(code == ET_TIMEDEVENT ? EB_TIMEDEVENT : EB_MENUITEM);
      break;
    case ET_DEBUGKEY:
      RunHandlers(EB_DEBUGKEY);
      break;
    default:
    {
      char text[64];
      std::snprintf(text, sizeof text, "VKLScript: Unknown event %d\n", int(code));
      OutputDebugStringA(text);
      break;
    }
  }
  m_inEvent = false;
}

void VKLScript::RunHandlers(uint32_t bits) {
  m_eventState = bits | (m_eventState & ~kEventBitsMask);
  // Ids are copied first because the loop below erases from m_activeHandlers.
  std::vector<int32_t> collected;
  for (int32_t id : m_activeHandlers)
    if (uint32_t(m_handlers[id].mask) & bits & kEventBitsMask) collected.push_back(id);

  std::vector<int32_t> fired;
  for (int32_t id : collected) {
    const Handler handler = m_handlers[id];
    ScriptRun(handler.condition);
    if (IsStopped()) return;
    if (m_sp >= m_stackWords) {
      ScriptError("Stack Underflow");
      return;
    }
    if (Pop() != 0) {
      fired.push_back(id);
      // Bit 31 of the mask keeps a handler active; without it the handler fires once.
      if (!(uint32_t(handler.mask) & 0x80000000u)) m_activeHandlers.erase(id);
    }
  }
  // Actions wait until every condition is evaluated, so no action can change what a later
  // condition sees.
  for (int32_t id : fired) ScriptRun(m_handlers[id].action);
}

void VKLScript::SoundTick() {
  if (m_soundStartPending && !m_soundQueue.empty()) {
    // Moved into a local so the name stays valid during Query after the queue entry is gone.
    QueuedSound front = std::move(m_soundQueue.front());
    m_soundQueue.pop_front();
    m_soundKey = front.key;
    Query(ET_SOUND, reinterpret_cast<intptr_t>(front.name.c_str()));
    m_soundState = SoundState::Started;
    RunHandlers(EB_SOUND);
  }
  m_soundStartPending = false;
}

// ---- registered objects ----

bool VKLScript::RegisterObject(int32_t id, int32_t kind) {
  // The words after the image are handed out one per object; when they run out the
  // object is not kept (the script can still be told about it through events).
  if (m_nextFreeWord >= m_memoryWords) return false;
  const uint32_t word = m_nextFreeWord++;
  m_memory[word] = id;
  // Other kinds get their word but join no group.
  if (kind == kKindHoverTank || kind == kKindQuarnPod) {
    // Reverses the handle: -3 gives index 1. The 64-bit type keeps the negation from overflowing
    // for any slot value.
    const int64_t group = -int64_t(GetSlot(kind == kKindHoverTank ? TankGroupSlot : PodGroupSlot)) - 2;
    // The group holds the word's index in memory, not the object id.
    if (group >= 0 && group < int64_t(m_groups.size())) m_groups[size_t(group)].push_back(int32_t(word));
  }
  PlaceOnSpawnPath(id);
  return true;
}

// Unlike RegisterObject, takes no memory word and joins no group.
void VKLScript::NoteOwnObject(int32_t id) {
  SetSlot(LastObjectSlot, id);
  PlaceOnSpawnPath(id);
}

// Each placed object takes the next point of the chosen path; after a path of 3 points is used up,
// a fourth object is not moved.
void VKLScript::PlaceOnSpawnPath(int32_t id) {
  if (id == -1 || m_spawnPath < 0 || size_t(m_spawnPath) >= m_paths.size()) return;
  const ScriptPath& path = m_paths[size_t(m_spawnPath)];
  if (m_spawnCounter < 0 || size_t(m_spawnCounter) >= path.size()) return;
  const ScriptPoint p = path[size_t(m_spawnCounter)];
  Query(ET_SETPOS, id, p.x, p.y, p.z);
  ++m_spawnCounter;
}
