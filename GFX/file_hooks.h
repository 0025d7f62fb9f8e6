// The replaceable file hooks every file access of the library goes through, and the search for
// the library's files: as named, under the library path, under GFX_ROOT.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

struct GFX_fileHooks {
  FILE* (*open)(const char* name, const char* mode);
  int (*close)(FILE* file);
  int (*seek)(FILE* file, long offset, int origin);
  long (*tell)(FILE* file);
  size_t (*read)(void* buffer, size_t size, size_t count, FILE* file);
  size_t (*write)(const void* buffer, size_t size, size_t count, FILE* file);
};

// Copies the caller's six hooks; null restores the defaults (game-path open, stdio for the rest).
void GFX_setFileHooks(const GFX_fileHooks* hooks);

FILE* GFX_fopen(const char* name, const char* mode);
int GFX_fclose(FILE* file);
int GFX_fseek(FILE* file, long offset, int origin);
long GFX_ftell(FILE* file);
size_t GFX_fread(void* buffer, size_t size, size_t count, FILE* file);
size_t GFX_fwrite(const void* buffer, size_t size, size_t count, FILE* file);

// Size of an open file; the file position is left where it was.
long GFX_fileSize(FILE* file);

// Looks for name as given, then as <library path>\<directory><name>, then as
// <GFX_ROOT>\<directory><name> (directory such as "BITMAPS\"); returns 1 with the first path
// that opens with the mode, or 0.
int GFX_findFile(std::string& path, const char* directory, const char* name, const char* mode);

// GFX_findFile, then opens the found path; null when nothing was found.
FILE* GFX_openFile(const char* directory, const char* name, const char* mode);
