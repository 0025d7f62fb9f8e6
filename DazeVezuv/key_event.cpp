/*
 * Splits a GFX key event's message word: 0x1E61 gives scan code 0x1E and character 0x61.
 */
#include "DazeVezuv/key_event.h"

#include "GFX/events.h"
#include "platform/win32/message.h"

KeyEvent::KeyEvent(const GFX_event& event)
    : m_key(int(MapVirtualKeyA((event.message >> 8) & 0xFF, 1))),
      m_char(int(event.message & 0xFF)),
      m_modifiers(event.modifiers) {}
