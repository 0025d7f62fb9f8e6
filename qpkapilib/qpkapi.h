// The resource archive library: every data file of both programs is found through it.
//
// A name is resolved against a process-wide set of logged containers: directories of loose
// files and QPK libraries (one file holding many members, magic "QPK2"). A caller loads the
// whole file into a heap buffer (FLOAD) or gets a stdio stream at its first byte (FOPEN).
//
// Two builds come from the same sources (compile definition QPKAPI_FRONT_END):
// - the front end's: names holding a slash or backslash are opened directly as paths, wildcard
//   matching is case-sensitive, and internal conditions are checked as assertions;
// - the mission program's: every name is looked up in the containers, wildcard matching
//   ignores case, no assertions.
#pragma once
#include <cstdint>
#include <cstdio>

// One file of a logged container.
struct LoggedEntry {
  char* FName;           // owned long name (the name lookups search)
  char ShortName[13];    // 8.3 name, NUL-terminated; empty for loose files
  uint32_t Offset;       // data offset inside the library; 0 for loose files
  uint32_t Size;         // length in bytes
};

// One logged library; the slot is in use exactly when File is set.
struct LoggedLib {
  char* LibName;         // owned copy of the path it was logged under
  FILE* File;            // shared by every member opened from this library
  int NumEntries;
  LoggedEntry* Entries;  // owned, sorted by FName under the name comparison
  long CurBase;          // data offset of the member opened last: base of FSEEK and FTELL
};

// One logged directory listing; the slot is in use exactly when Path is set.
struct LoggedDir {
  char* Path;            // owned copy of the directory path
  int NumEntries;
  LoggedEntry* Entries;  // owned, sorted by FName under the name comparison
};

class QPKAPI {
 public:
  // The last-error codes. Failing calls return -1, 0 or null and store one of these.
  enum Error : int {
    ERR_NONE = 0,
    ERR_LOAD_NO_MEMORY = -1,   // no memory for the load buffer (FLOAD)
    ERR_SHORT_READ = -2,       // short read of header, directory, pool or loaded file; or a
                               // library whose ranges lie outside the file
    ERR_NOT_FOUND = -3,        // name not found, or the file could not be opened
    ERR_SEEK = -4,             // seek failed
    ERR_NO_CURRENT_DIR = -5,   // the current directory could not be read
    ERR_LIB_TABLE_FULL = -6,
    ERR_DIR_TABLE_FULL = -7,
    ERR_DIR_EMPTY = -8,        // the directory listing holds no items
    ERR_NO_TABLE = -9,         // a table could not be allocated (Init)
    ERR_LIB_OPEN = -10,        // the library file could not be opened
    ERR_NOT_QPK = -11,         // magic is not "QPK2", or the library holds no member
    ERR_NO_MEMORY = -12,
    ERR_BAD_SLOT = -13,        // slot outside the table
    ERR_LIB_LOGGED = -14,      // this library path is logged already
    ERR_DIR_LOGGED = -15,      // this directory path is logged already
  };

  // Walks every entry of every logged directory (slots ascending, entries sorted), then every
  // entry of every logged library. All three fields -1 is the before-start position, which is
  // also where the walk ends.
  class FileIterator {
   public:
    FileIterator() = default;
    FileIterator(const FileIterator&) = default;
    FileIterator& operator=(const FileIterator&) = default;
    ~FileIterator() = default;

    static FileIterator First();
    static FileIterator Last();

    FileIterator& operator++();
    FileIterator operator++(int);
    FileIterator& operator--();
    FileIterator operator--(int);

    // The current entry's short name (shortName) or long name; null at before-start.
    const char* GetName(bool shortName) const;
    // WildcardMatch of pattern against the current entry's long name.
    bool Matches(const char* pattern) const;

    // The first directory slot in use with entries, from start stepping up (forward) or down;
    // start -1 means the last slot. -1 when the walk leaves the table.
    static int NextLoggedDir(int start, bool forward);
    // The same over library slots in use.
    static int NextLoggedLib(int start, bool forward);

    int mCurLogDir = -1;
    int mCurLogLib = -1;
    int mCurFileIndex = -1;
  };

  // Allocates and zero-fills both tables (maxDirs below 1: no directory table). Returns 1, or 0
  // with ERR_NO_TABLE. A second call releases everything logged and the old tables first.
  static int Init(int maxLibs, int maxDirs);

  static int LogLib(const char* path);
  static int UnlogLib(int slot);
  static void UnlogAllLibs();
  static int LogCurrentDir();
  static int LogDir(const char* path);
  static int UnlogDir(int slot);

  static FILE* FOPEN(const char* name, int* size);
  static void* FLOAD(const char* name, int* size);
  static void FCLOSE(FILE* stream);
  static LoggedLib* FindLibByHandle(FILE* stream);
  static int FSEEK(FILE* stream, long offset);
  static long FTELL(FILE* stream);
  static int GetError();

  static FILE* OpenFromDirs(const char* name, int* size);
  static FILE* OpenFromLibs(const char* name, int* size);

  // Case-insensitive byte order (A-Z folded to a-z, bytes unsigned, a prefix sorts first).
  static int CompareEntryNames(const char* a, const char* b);

  static LoggedLib* m_LoggedLibs;
  static LoggedDir* m_LoggedDirs;
  static int m_MaxLoggedLibs;
  static int m_MaxLoggedDirs;

 private:
  static void SetError(int code);
  static int m_LastError;
};

// '*' (any run) and '?' (one character) matching of pattern against text. Case-sensitive in
// the front end's build, case-insensitive in the mission program's.
bool WildcardMatch(const char* pattern, const char* text);
