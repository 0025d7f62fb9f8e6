// The briefing's description pages: a paging text with a narration sound per page. Turning a
// page stops the page's sound (remembering how far it was heard) and plays the new page's
// sound from there.
#pragma once
#include <string>
#include <vector>

#include "DazeVezuv/paging_text_gadget.h"
#include "common/audio.h"

class MISS_BRIEF_DESC : public PagingTextGadget {
 public:
  MISS_BRIEF_DESC(const char* gadgetname, int numpages);

  bool IsA(const char* className) const override;
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName();

  bool AddPage(const char* text) override;
  // Adds the page with its sound.
  bool AddPage(const char* text, const char* sound);
  void AddPageSlots(int n) override;
  void FirstPage() override;
  void LastPage() override;
  void NextPage() override;
  void PrevPage() override;

  void SetPlaySounds(bool on) { m_playSounds = on; }
  bool GetPlaySounds() const { return m_playSounds; }
  // The sound of page i (null without one).
  const char* GetPageSound(int i) const;
  long GetBriefPos() const { return mBriefPos; }
  SoundHandle GetSoundHandle() const { return m_handle; }

 private:
  void StopPageSound();
  void PlayPageSound();

  std::vector<std::string> m_Sounds;  // per page slot; empty: no sound
  std::vector<size_t> m_SoundLengths;  // name lengths
  bool m_playSounds = true;
  SoundHandle m_handle = 0;
  long mBriefPos = 0;
};
