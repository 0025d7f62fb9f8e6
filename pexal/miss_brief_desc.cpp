/*
 * Couples a paging text gadget with one sound name per page slot. Each of the four page turns runs
 * the same three steps: StopPageSound saves the position heard in mBriefPos, the base class
 * changes the current page, and PlayPageSound starts that page's sound at the saved position. The
 * sound names are resized together with the base class's page slots.
 */
#include "pexal/miss_brief_desc.h"

#include <cstring>

#include "DazeVezuv/debug_printf.h"
#include "DazeVezuv/dv_assert.h"
#include "pexal/quarn_app.h"

namespace {

bool SoundOn() {
  ::QuarnApp* app = QUARN_APP::QuarnApp();
  return app && app->IsSoundOn();
}

// The checks of the constructor, made before the paging text is built.
const char* CheckedName(const char* gadgetname) {
  DV_ASSERT(gadgetname && strlen( gadgetname ) > 0);
  return gadgetname;
}

int CheckedPages(int numpages) {
  DV_ASSERT(numpages > 0);
  return numpages;
}

}  // namespace

MISS_BRIEF_DESC::MISS_BRIEF_DESC(const char* gadgetname, int numpages)
    : PagingTextGadget(CheckedName(gadgetname), CheckedPages(numpages)) {
  m_Sounds.resize(size_t(numpages));
  m_SoundLengths.resize(size_t(numpages), 0);
}

const char* MISS_BRIEF_DESC::ClassName() { return "MISS_BRIEF_DESC"; }

bool MISS_BRIEF_DESC::IsA(const char* className) const {
  return className == ClassName() || PagingTextGadget::IsA(className);
}

bool MISS_BRIEF_DESC::AddPage(const char* text) { return PagingTextGadget::AddPage(text); }

bool MISS_BRIEF_DESC::AddPage(const char* text, const char* sound) {
  // The index is taken before the base class adds the page, as the old page count is the new
  // page's slot.
  const size_t page = size_t(GetNumPages());
  if (page < m_Sounds.size()) {
    m_Sounds[page] = sound ? sound : "";
    m_SoundLengths[page] = m_Sounds[page].size();
  }
  return PagingTextGadget::AddPage(text);
}

void MISS_BRIEF_DESC::AddPageSlots(int n) {
  PagingTextGadget::AddPageSlots(n);
  // Sized from the capacity after the base class has grown, so old entries stay and new slots
  // start without a sound.
  m_Sounds.resize(size_t(GetCapacity()));
  m_SoundLengths.resize(size_t(GetCapacity()), 0);
}

const char* MISS_BRIEF_DESC::GetPageSound(int i) const {
  if (i < 0 || size_t(i) >= m_Sounds.size() || m_Sounds[size_t(i)].empty()) return nullptr;
  return m_Sounds[size_t(i)].c_str();
}

void MISS_BRIEF_DESC::StopPageSound() {
  if (!SoundOn() || !m_handle || !IsSoundPlaying(m_handle)) return;
  mBriefPos = StopSound(m_handle);
  DebugPrintf("StopSound: mBriefPos = %ld\n", mBriefPos);
}

void MISS_BRIEF_DESC::PlayPageSound() {
  const char* sound = GetPageSound(GetCurrentPage());
  if (!SoundOn() || !m_playSounds || !sound) return;
  const SoundHandle handle = PlaySound(sound, 127, 64, 1, 0);
  if (!handle) return;
  // A position saved at or past the end leaves nothing to play: with 9000 saved, a sound of 8000
  // is stopped at once, while one of 12000 starts at 9000.
  if (mBriefPos >= GetSoundLength(handle)) {
    StopSound(handle);
    return;
  }
  SetSoundPosition(handle, int(mBriefPos));
  m_handle = handle;
}

void MISS_BRIEF_DESC::FirstPage() {
  StopPageSound();
  PagingTextGadget::FirstPage();
  PlayPageSound();
}

void MISS_BRIEF_DESC::LastPage() {
  StopPageSound();
  PagingTextGadget::LastPage();
  PlayPageSound();
}

void MISS_BRIEF_DESC::NextPage() {
  StopPageSound();
  PagingTextGadget::NextPage();
  PlayPageSound();
}

void MISS_BRIEF_DESC::PrevPage() {
  StopPageSound();
  PagingTextGadget::PrevPage();
  PlayPageSound();
}
