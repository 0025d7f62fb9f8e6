// The walk over every logged entry, and the wildcard match used to filter it.
#include "qpkapilib/qpkapi.h"
#include "qpkapilib/qpkapi_assert.h"

using FileIterator = QPKAPI::FileIterator;

namespace {

// An empty listing is passed over like a free slot, so file index 0 is valid in whichever
// directory slot the walk enters.
bool DirHasEntries(int slot) {
  const LoggedDir& d = QPKAPI::m_LoggedDirs[slot];
  return d.Path && d.NumEntries > 0;
}

// No entry count is needed here: LogLib refuses a library without members, so a slot with File set
// has at least one entry.
bool LibInUse(int slot) { return QPKAPI::m_LoggedLibs[slot].File != nullptr; }

// From start (-1: the last slot) step by +1 or -1 to the first slot that qualifies.
int NextSlot(int start, bool forward, int max, bool (*qualifies)(int)) {
  // A table of no slots has to end here, before a start of -1 is turned into an index.
  if (max <= 0) return -1;
  // Only -1 is translated. With four slots it becomes 3, while a start of 4, which a forward step
  // from slot 3 passes, fails the loop test at once and gives -1.
  int slot = start == -1 ? max - 1 : start;
  for (; slot >= 0 && slot < max; slot += forward ? 1 : -1) {
    if (qualifies(slot)) return slot;
  }
  return -1;
}

int LastIndexOfDir(int slot) { return QPKAPI::m_LoggedDirs[slot].NumEntries - 1; }
int LastIndexOfLib(int slot) { return QPKAPI::m_LoggedLibs[slot].NumEntries - 1; }

}  // namespace

int FileIterator::NextLoggedDir(int start, bool forward) {
  // Init leaves the table null when it is asked for no directories, and the walk then goes
  // straight to the libraries.
  if (!QPKAPI::m_LoggedDirs) return -1;
  return NextSlot(start, forward, QPKAPI::m_MaxLoggedDirs, DirHasEntries);
}

int FileIterator::NextLoggedLib(int start, bool forward) {
  if (!QPKAPI::m_LoggedLibs) return -1;
  return NextSlot(start, forward, QPKAPI::m_MaxLoggedLibs, LibInUse);
}

// Steps once from before-start, so with nothing logged the result is still the before-start
// position.
FileIterator FileIterator::First() {
  FileIterator it;
  return ++it;
}

FileIterator FileIterator::Last() {
  FileIterator it;
  return --it;
}

// Moves within the current slot while entries remain, else to the next slot that qualifies.
// Directories run out before the first library is tried, and a library never leads back to a
// directory.
FileIterator& FileIterator::operator++() {
  int dir = -1;
  int lib = -1;
  if (mCurLogDir < 0 && mCurLogLib < 0) {
    dir = NextLoggedDir(0, true);
    if (dir < 0) lib = NextLoggedLib(0, true);
    mCurFileIndex = 0;
  } else if (mCurLogDir >= 0) {
    if (mCurFileIndex + 1 <= LastIndexOfDir(mCurLogDir)) {
      ++mCurFileIndex;
      return *this;
    }
    mCurFileIndex = 0;
    dir = NextLoggedDir(mCurLogDir + 1, true);
    if (dir < 0) lib = NextLoggedLib(0, true);
  } else {
    if (mCurFileIndex + 1 <= LastIndexOfLib(mCurLogLib)) {
      ++mCurFileIndex;
      return *this;
    }
    mCurFileIndex = 0;
    lib = NextLoggedLib(mCurLogLib + 1, true);
  }
  // Both fields are written together, so at most one of them names a slot; the other methods
  // choose directory or library by that.
  mCurLogDir = dir;
  mCurLogLib = lib;
  // The index was set to 0 before a slot was known to exist; this restores the full before-start
  // position.
  if (dir < 0 && lib < 0) mCurFileIndex = -1;
  return *this;
}

// Mirrors the forward walk: libraries from the last slot down, then directories. From before-start
// it goes to the last entry, so stepping back past the first entry and once more wraps round.
FileIterator& FileIterator::operator--() {
  // Slot 0 has no previous slot (a start of -1 would mean the last slot).
  auto previousDir = [](int slot) { return slot > 0 ? NextLoggedDir(slot - 1, false) : -1; };
  auto previousLib = [](int slot) { return slot > 0 ? NextLoggedLib(slot - 1, false) : -1; };
  int dir = -1;
  int lib = -1;
  if (mCurLogDir < 0 && mCurLogLib < 0) {
    lib = NextLoggedLib(-1, false);
    if (lib < 0) dir = NextLoggedDir(-1, false);
  } else if (mCurLogLib >= 0) {
    if (mCurFileIndex > 0) {
      --mCurFileIndex;
      return *this;
    }
    lib = previousLib(mCurLogLib);
    if (lib < 0) dir = NextLoggedDir(-1, false);
  } else {
    if (mCurFileIndex > 0) {
      --mCurFileIndex;
      return *this;
    }
    dir = previousDir(mCurLogDir);
  }
  mCurLogDir = dir;
  mCurLogLib = lib;
  // A slot entered backwards starts at its last entry, which is known only once the slot is
  // chosen.
  if (lib >= 0)
    mCurFileIndex = LastIndexOfLib(lib);
  else if (dir >= 0)
    mCurFileIndex = LastIndexOfDir(dir);
  else
    mCurFileIndex = -1;
  return *this;
}

FileIterator FileIterator::operator++(int) {
  FileIterator before = *this;
  ++*this;
  return before;
}

FileIterator FileIterator::operator--(int) {
  FileIterator before = *this;
  --*this;
  return before;
}

// The position is a slot and an index, not a pointer, so it can outlive an unlogged slot. The
// range checks then return null, though the front end's build stops at the assertion first. The
// returned text belongs to the entry and lasts until its slot is released.
const char* FileIterator::GetName(bool shortName) const {
  const LoggedEntry* entry = nullptr;
  if (mCurLogDir >= 0) {
    QPK_ASSERT(mCurLogDir < QPKAPI::m_MaxLoggedDirs);
    if (mCurLogDir >= QPKAPI::m_MaxLoggedDirs) return nullptr;
    const LoggedDir* curDir = &QPKAPI::m_LoggedDirs[mCurLogDir];
    QPK_ASSERT(curDir != NULL && mCurFileIndex < curDir->NumEntries);
    if (mCurFileIndex < 0 || mCurFileIndex >= curDir->NumEntries) return nullptr;
    entry = &curDir->Entries[mCurFileIndex];
  } else if (mCurLogLib >= 0) {
    QPK_ASSERT(mCurLogLib < QPKAPI::m_MaxLoggedLibs);
    if (mCurLogLib >= QPKAPI::m_MaxLoggedLibs) return nullptr;
    const LoggedLib* curLib = &QPKAPI::m_LoggedLibs[mCurLogLib];
    QPK_ASSERT(curLib != NULL && mCurFileIndex < curLib->NumEntries);
    if (mCurFileIndex < 0 || mCurFileIndex >= curLib->NumEntries) return nullptr;
    entry = &curLib->Entries[mCurFileIndex];
  } else {
    return nullptr;
  }
  if (shortName || !entry->FName) return entry->ShortName;
  return entry->FName;
}

bool FileIterator::Matches(const char* pattern) const {
  const char* name = GetName(false);
  // Before-start has no name, so even the pattern "*" does not match there.
  return name && WildcardMatch(pattern, name);
}

namespace {

bool SameChar(char p, char t) {
#if defined(QPKAPI_FRONT_END)
  return p == t;
#else
  // Folds ASCII letters only, so the result does not depend on the locale.
  auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
  return upper(p) == upper(t);
#endif
}

}  // namespace

// Both strings must be used up together. For "a*c" and "abc", a matches, the star first tries "c"
// against "bc" and fails, takes b, then "c" matches "c".
bool WildcardMatch(const char* pattern, const char* text) {
  for (;;) {
    while (pattern[0] == '*' && pattern[1] == '*') ++pattern;  // a run of stars is one star
    // At the end of the text only an empty pattern or one last star will do: "a*" matches "a", but
    // "a?" does not.
    if (*text == '\0') return *pattern == '\0' || (pattern[0] == '*' && pattern[1] == '\0');
    if (*pattern == '\0') return false;
    if (*pattern == '?') {
      ++pattern;
      ++text;
    } else if (*pattern == '*') {
      // The star first stands for nothing; if the rest fails here, it takes one more character and
      // stays in the pattern.
      if (WildcardMatch(pattern + 1, text)) return true;
      ++text;
    } else {
      if (!SameChar(*pattern, *text)) return false;
      ++pattern;
      ++text;
    }
  }
}
