// One mission script machine: the compiled script's word memory and evaluation stack, the
// event context, the handler table, groups, paths, globals and the narration queue, and the
// interpreter that runs the code. Everything the script asks of the game goes through the
// four pure virtual host operations; the mission's script object derives from this class
// and implements them against the game.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

struct ScriptPoint {
  int32_t x = 0, y = 0, z = 0;
};
using ScriptPath = std::vector<ScriptPoint>;

class VKLScript {
 public:
  // The four reserved memory slots whose indices the file gives.
  enum ReservedSlot { LastObjectSlot = 0, TickSlot = 1, PodGroupSlot = 2, TankGroupSlot = 3 };

  static constexpr uint32_t kMagic = 0x564B3258;  // "X2KV" read as a little-endian u32
  static constexpr uint32_t kVersion = 288;
  static constexpr uint32_t kStopBit = 0x40000000;
  static constexpr uint32_t kEventBitsMask = 0x000FFFFF;
  // Sizes beyond these are refused as an invalid file rather than allocated.
  static constexpr uint32_t kMaxStackWords = 1u << 20;
  static constexpr uint32_t kMaxMemoryWords = 1u << 22;
  // Opcodes one ScriptRun may execute before the script is stopped, so that a script that
  // never reaches its end cannot hang the game.
  static constexpr int32_t kInstructionBudget = 1000000;
  static constexpr size_t kTextBufferSize = 128;
  static constexpr size_t kErrorTextSize = 1024;

  VKLScript();
  virtual ~VKLScript();
  VKLScript(const VKLScript&) = delete;
  VKLScript& operator=(const VKLScript&) = delete;

  // --- host operations, implemented by the game side ---
  // Creates an object; returns its id or -1. name may be null.
  virtual int32_t CreateObject(int32_t kind, int32_t unused, int32_t x, int32_t y, int32_t z,
                               const char* name, int32_t team) = 0;
  virtual int32_t DestroyObject(int32_t id) = 0;
  // One request of the request table (script::ScriptRequest); unused arguments are -1.
  virtual int32_t Query(int32_t request, intptr_t a1 = -1, intptr_t a2 = -1, intptr_t a3 = -1,
                        intptr_t a4 = -1, intptr_t a5 = -1, intptr_t a6 = -1) = 0;
  virtual void GameOver(const char* text, int32_t code) = 0;

  // --- loading ---
  // Loads "<name>.vkx" from the game's archives.
  bool ScriptLoad(const char* name);
  // Loads a compiled script held in memory; fileName is used in error texts.
  bool ScriptLoadImage(const char* fileName, const uint8_t* data, size_t size);

  // --- running ---
  // Runs code from a memory word until the end opcode, an error or the instruction budget.
  void ScriptRun(int32_t start);
  // Delivers one event (script::ScriptEvent); dropped while another is being delivered.
  void Event(int32_t code, int32_t a = -1, int32_t b = -1);
  // Instruction pointer to word 0, empty stack, event state 0 (clears the stop bit).
  void Reset();

  // --- objects the game registers with the script ---
  // Stores the id in the next free memory word, adds that word to the pod or hovertank group
  // and places the object on the spawn path. False when no memory word is left.
  bool RegisterObject(int32_t id, int32_t kind);
  // Notes the script's own object: LastObjectSlot := id, then spawn placement.
  void NoteOwnObject(int32_t id);

  // --- results ---
  int32_t GetPrimaryResult() const { return m_endCode; }
  uint32_t GetSecondaryResult() const { return m_secondaryBits; }
  void SetEndCode(int32_t code);

  // --- state ---
  int32_t GetSlot(ReservedSlot slot) const;
  void SetSlot(ReservedSlot slot, int32_t value);
  bool IsStopped() const { return (m_eventState & kStopBit) != 0; }
  // The last run-time or load error while the script is stopped, else null.
  const char* GetError() const { return IsStopped() ? m_errorText : nullptr; }
  // Formats a message into the error text and sets the stop bit.
  void ScriptError(const char* format, ...) __attribute__((format(printf, 2, 3)));

  const std::string& Name() const { return m_name; }
  const std::string& Description() const { return m_description; }
  int32_t HeaderValue(int i) const { return m_headerValues[i]; }
  uint32_t StackWords() const { return m_stackWords; }
  uint32_t MemoryWords() const { return m_memoryWords; }
  uint32_t InitialWords() const { return m_initialWords; }
  int32_t ReservedIndex(ReservedSlot slot) const { return m_slotIndex[slot]; }
  int32_t Memory(uint32_t index) const { return index < m_memoryWords ? m_memory[index] : 0; }
  void SetMemory(uint32_t index, int32_t value);
  // The stacked words, bottom first (the top is the last element).
  std::vector<int32_t> StackContents() const;
  uint32_t EventState() const { return m_eventState; }
  const char* TextBuffer() const { return m_textBuffer; }
  size_t GroupCount() const { return m_groups.size(); }
  const std::vector<int32_t>& GroupMembers(size_t group) const { return m_groups[group]; }
  size_t PathCount() const { return m_paths.size(); }
  const ScriptPath& Path(size_t slot) const { return m_paths[slot]; }
  int32_t GetGlobal(const std::string& name) const;
  // A configuration line "script global <name> <value>" (blanks or tabs between, the value a
  // C-notation number) sets that global; false for any other line.
  bool ScriptConfigLine(const char* line);
  // Every global as one "script global %s %ld" line; false when writing failed.
  bool WriteGlobals(FILE* file) const;
  bool IsHandlerActive(int32_t id) const { return m_activeHandlers.count(id) != 0; }
  int32_t CurrentSoundKey() const { return m_soundKey; }
  size_t QueuedSounds() const { return m_soundQueue.size(); }

 private:
  struct Handler {
    int32_t mask = 0;  // low 20 bits select events; bit 31 set = fires every time
    int32_t condition = 0;
    int32_t action = 0;
  };
  struct QueuedSound {
    int32_t key;
    std::string name;
  };
  enum class SoundState { Finished, Started };

  // interpreter helpers (script_interpreter.cpp)
  bool Execute(uint8_t op);
  bool ReadOperand(int32_t& value, uint32_t& address);
  bool JumpTo(uint32_t operandAddress, int32_t offset);
  int32_t Pop() { return m_stack[m_sp++]; }
  void Push(int32_t v) { m_stack[--m_sp] = v; }
  int32_t& Top(uint32_t depth = 0) { return m_stack[m_sp + depth]; }
  bool CheckAddress(int64_t index);
  bool ReadString(int64_t address, std::string& text);
  bool GroupIndex(int32_t handle, size_t& group);
  bool PathIndex(int32_t k, size_t& slot);
  bool ForEachObject(int32_t o, int depth, const auto& visit);
  bool AnyObject(int32_t o, const auto& test, bool& result);
  bool Matches(int32_t o, int32_t id, bool& result);
  void AppendText(const char* text);
  void DeclareHandler(int32_t mask, int32_t condition, int32_t action);

  // event helpers (vkl_script.cpp)
  void RunHandlers(uint32_t bits);
  void SoundTick();
  void PlaceOnSpawnPath(int32_t id);

  std::string m_name;
  std::string m_description;
  int32_t m_headerValues[3] = {0, 0, 0};

  std::vector<int32_t> m_stack;
  uint32_t m_sp = 0;  // index of the top word; m_stackWords when empty
  std::vector<int32_t> m_memory;
  uint32_t m_ip = 0;
  uint32_t m_stackWords = 0, m_memoryWords = 0, m_initialWords = 0;
  int32_t m_slotIndex[4] = {0, 0, 0, 0};
  int32_t m_budget = 0;

  uint32_t m_eventState = 0;
  int32_t m_eventObject = -1, m_eventValue = -1, m_eventValue2 = -1, m_eventPathPoint = -1;
  int32_t m_spawnPath = -1, m_spawnCounter = 0;
  uint32_t m_nextFreeWord = 0;

  char m_textBuffer[kTextBufferSize] = {};
  char m_errorText[kErrorTextSize] = {};
  bool m_inEvent = false;
  uint32_t m_secondaryBits = 0;
  int32_t m_endCode = -1;

  std::map<int32_t, Handler> m_handlers;  // by id (its condition address)
  std::set<int32_t> m_activeHandlers;     // ascending condition address

  std::vector<std::vector<int32_t>> m_groups;  // memory word indices
  std::vector<ScriptPath> m_paths;
  std::map<std::string, int32_t> m_globals;

  std::deque<QueuedSound> m_soundQueue;
  int32_t m_soundKey = -1;
  SoundState m_soundState = SoundState::Finished;
  bool m_soundStartPending = false;
};
