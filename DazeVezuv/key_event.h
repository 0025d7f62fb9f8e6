// The keyboard event gadgets receive, made from a GFX key event.
#pragma once
#include <cstdint>

struct GFX_event;

class KeyEvent {
 public:
  KeyEvent(int key, int character, uint32_t modifiers) : m_key(key), m_char(character), m_modifiers(modifiers) {}
  explicit KeyEvent(const GFX_event& event);
  int GetChar() const { return m_char; }
  int GetKey() const { return m_key; }
  uint32_t GetModifiers() const { return m_modifiers; }
  bool ShiftDown() const { return (m_modifiers & 0x18) != 0; }
  bool CtrlDown() const { return (m_modifiers & 0xA0) != 0; }
  bool AltDown() const { return (m_modifiers & 0x140) != 0; }

 private:
  int m_key;         // virtual-key code of the event's scan code
  int m_char;        // character, the low byte of the event's message word
  uint32_t m_modifiers;
};
