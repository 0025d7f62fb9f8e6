// Whole-file loading with the compressed variant of a name tried first.
#pragma once

// Reads a whole file (loose file or archive member) into a heap buffer that the caller frees
// with free(); its length through size. With flag set the compressed variant of the name would
// be tried first. Null when the file is missing.
char* CmpLoadFile(const char* name, int* size, int flag);
