/*
 * Builds a panel with a title; its IsA compares the name's address, not its text, so callers pass
 * ClassName().
 */
#include "pexal/screens/sound_options.h"

#include "DazeVezuv/static_text_gadget.h"

SoundOptions::SoundOptions(const char* name) : Frame(name) {
  m_title = new StaticTextGadget("title", "Sound Options");
  m_title->SetLocalRect(GadRect(5, 45, 205, 65));
  m_title->Show(true);
  AddLastChild(m_title);
}

bool SoundOptions::IsA(const char* className) const { return className == ClassName() || Frame::IsA(className); }
